#include "platform.h"

namespace {
struct ArmedFault {
    PlatFaultOp op = PLAT_FAULT_NONE;
    int remaining = 0;
    ErrCode code = 0;
    std::string pathPart;
};
ArmedFault g_fault;

struct ArmedHook {
    PlatFaultOp op = PLAT_FAULT_NONE;
    std::string pathPart;
    void (*hook)(void*) = nullptr;
    void* context = nullptr;
};
ArmedHook g_hook;

bool Matches(const std::string& part, const char* path) {
    return part.empty() || (path && std::string(path).find(part) != std::string::npos);
}

void RunHook(PlatFaultOp op, const char* path) {
    if (g_hook.op == PLAT_FAULT_NONE || g_hook.op != op || !Matches(g_hook.pathPart, path)) return;
    ArmedHook fired = g_hook;
    g_hook = ArmedHook();  // the hook may call the platform itself
    fired.hook(fired.context);
}
}

void PlatArmHook(PlatFaultOp op, const char* pathPart, void (*hook)(void*), void* context) {
    g_hook.op = hook ? op : PLAT_FAULT_NONE;
    g_hook.pathPart = pathPart ? pathPart : "";
    g_hook.hook = hook;
    g_hook.context = context;
}

void PlatArmFault(PlatFaultOp op, int nth, ErrCode code, const char* pathPart) {
    g_fault.op = op;
    g_fault.remaining = nth;
    g_fault.code = code;
    g_fault.pathPart = pathPart ? pathPart : "";
}

void PlatDisarmFault() {
    g_fault = ArmedFault();
    g_hook = ArmedHook();
}

ErrCode PlatFaultCheck(PlatFaultOp op, const char* path) {
    RunHook(op, path);
    if (g_fault.op == PLAT_FAULT_NONE || g_fault.op != op) return 0;
    if (!Matches(g_fault.pathPart, path)) return 0;
    if (g_fault.remaining <= 0) return g_fault.code;  // armed for every call
    if (--g_fault.remaining > 0) return 0;
    ErrCode code = g_fault.code;
    g_fault = ArmedFault();
    return code;
}
