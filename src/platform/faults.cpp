#include "platform.h"

namespace {
struct ArmedFault {
    PlatFaultOp op = PLAT_FAULT_NONE;
    int remaining = 0;
    ErrCode code = 0;
    std::string pathPart;
};

struct ArmedHook {
    PlatFaultOp op = PLAT_FAULT_NONE;
    std::string pathPart;
    void (*hook)(void*) = nullptr;
    void* context = nullptr;
};

// What a test armed. Process-wide: the platform calls that check it are
// reached from every layer, far below anything a test could hand it to.
struct ArmedFaults {
    ArmedFault fault;
    ArmedHook hook;
};
ArmedFaults g_armed;

bool Matches(const std::string& part, const char* path) {
    return part.empty() || (path && std::string(path).find(part) != std::string::npos);
}

void RunHook(PlatFaultOp op, const char* path) {
    ArmedHook& armed = g_armed.hook;
    if (armed.op == PLAT_FAULT_NONE || armed.op != op || !Matches(armed.pathPart, path)) return;
    ArmedHook fired = armed;
    armed = ArmedHook();  // the hook may call the platform itself
    fired.hook(fired.context);
}
}

void PlatArmHook(PlatFaultOp op, const char* pathPart, void (*hook)(void*), void* context) {
    ArmedHook& armed = g_armed.hook;
    armed.op = hook ? op : PLAT_FAULT_NONE;
    armed.pathPart = pathPart ? pathPart : "";
    armed.hook = hook;
    armed.context = context;
}

void PlatArmFault(PlatFaultOp op, int nth, ErrCode code, const char* pathPart) {
    ArmedFault& armed = g_armed.fault;
    armed.op = op;
    armed.remaining = nth;
    armed.code = code;
    armed.pathPart = pathPart ? pathPart : "";
}

void PlatDisarmFault() { g_armed = ArmedFaults(); }

ErrCode PlatFaultCheck(PlatFaultOp op, const char* path) {
    RunHook(op, path);
    ArmedFault& armed = g_armed.fault;
    if (armed.op == PLAT_FAULT_NONE || armed.op != op) return 0;
    if (!Matches(armed.pathPart, path)) return 0;
    if (armed.remaining <= 0) return armed.code;  // armed for every call
    if (--armed.remaining > 0) return 0;
    ErrCode code = armed.code;
    armed = ArmedFault();
    return code;
}
