/*
 * Lets tests make chosen platform calls fail, run code at a chosen call, and log the order of file
 * operations. The platform functions call PlatFaultCheck first, which runs a matching hook and
 * then answers the armed error or 0. The PlatRecord functions do nothing until recording is
 * switched on; from then on they map open handles to paths, so that writes and flushes can be
 * logged by name.
 */
#include "platform.h"

#include <map>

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

// What the durability tests record. Process-wide for the same reason.
struct FileCallRecord {
    bool on = false;
    std::map<PlatFile, std::string> open;
    std::vector<std::string> calls;
};
FileCallRecord g_record;

bool Matches(const std::string& part, const char* path) {
    // A null path matches only an empty part, so a fault armed with a path part never hits a call
    // that passes no path.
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
    // A null hook disarms, since RunHook calls the pointer without testing it.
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

// Clears the armed hook along with the fault.
void PlatDisarmFault() { g_armed = ArmedFaults(); }

ErrCode PlatFaultCheck(PlatFaultOp op, const char* path) {
    // The hook runs before the fault is looked at, so a fault it arms can already hit this same
    // call.
    RunHook(op, path);
    ArmedFault& armed = g_armed.fault;
    if (armed.op == PLAT_FAULT_NONE || armed.op != op) return 0;
    if (!Matches(armed.pathPart, path)) return 0;
    if (armed.remaining <= 0) return armed.code;  // armed for every call
    // Only matching calls count. With nth 3 the first two bring the count to 2 and 1 and pass; the
    // third brings it to 0, fails and disarms the fault.
    if (--armed.remaining > 0) return 0;
    ErrCode code = armed.code;
    armed = ArmedFault();
    return code;
}

// Switching either way drops the log and the known handles, so a file opened earlier is logged as
// "?".
void PlatRecordFileCalls(bool on) { g_record = FileCallRecord(); g_record.on = on; }

std::vector<std::string> PlatRecordedFileCalls() {
    std::vector<std::string> calls;
    // Only the log is emptied; recording goes on and the open files keep their names.
    calls.swap(g_record.calls);
    return calls;
}

void PlatRecordOpen(PlatFile f, const char* path) {
    if (g_record.on) g_record.open[f] = path ? path : "";
}

void PlatRecordClose(PlatFile f) {
    if (g_record.on) g_record.open.erase(f);
}

void PlatRecordFlush(PlatFile f) {
    if (!g_record.on) return;
    auto found = g_record.open.find(f);
    PlatRecordFileCall("flush", found == g_record.open.end() ? "?" : found->second.c_str());
}

void PlatRecordWrite(PlatFile f) {
    if (!g_record.on) return;
    auto found = g_record.open.find(f);
    std::string call = "write " + (found == g_record.open.end() ? std::string("?") : found->second);
    // Only the last entry is compared, so a flush or a write to another file in between starts a
    // new write entry.
    if (g_record.calls.empty() || g_record.calls.back() != call) g_record.calls.push_back(call);
}

void PlatRecordFileCall(const char* what, const char* path, const char* other) {
    if (!g_record.on) return;
    std::string call = std::string(what) + " " + (path ? path : "");
    if (other) call += std::string(" ") + other;
    g_record.calls.push_back(call);
}
