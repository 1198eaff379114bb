#include "platform.h"

namespace {
struct ArmedFault {
    PlatFaultOp op = PLAT_FAULT_NONE;
    int remaining = 0;
    ErrCode code = 0;
    std::string pathPart;
};
ArmedFault g_fault;
}

void PlatArmFault(PlatFaultOp op, int nth, ErrCode code, const char* pathPart) {
    g_fault.op = op;
    g_fault.remaining = nth;
    g_fault.code = code;
    g_fault.pathPart = pathPart ? pathPart : "";
}

void PlatDisarmFault() { g_fault = ArmedFault(); }

ErrCode PlatFaultCheck(PlatFaultOp op, const char* path) {
    if (g_fault.op == PLAT_FAULT_NONE || g_fault.op != op) return 0;
    if (!g_fault.pathPart.empty() && (!path || std::string(path).find(g_fault.pathPart) == std::string::npos))
        return 0;
    if (g_fault.remaining <= 0) return g_fault.code;  // armed for every call
    if (--g_fault.remaining > 0) return 0;
    ErrCode code = g_fault.code;
    g_fault = ArmedFault();
    return code;
}
