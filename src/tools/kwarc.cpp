#include "kwarc.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kwarc_help.h"

namespace {
struct CommandEntry {
    const char* name;
    KWCommand run;
};

const CommandEntry kCommands[] = {
    {"store", CmdStore},     {"list", CmdList},       {"extract", CmdExtract}, {"export", CmdExport},
    {"diff", CmdDiff},       {"info", CmdInfo},       {"verify", CmdVerify},   {"delete", CmdDelete},
    {"track", CmdTrack},     {"scan", CmdScan},       {"catalog", CmdCatalog}, {"untrack", CmdUntrack},
};

// The command being run, for its usage line. Process-wide: one command runs
// at a time, and its handlers call Usage from deep in their argument parsing.
const KWCommandHelp* g_running = nullptr;

bool IsHelpOption(const char* text) { return strcmp(text, "--help") == 0 || strcmp(text, "-h") == 0; }

int UnknownCommand(const char* name) {
    fprintf(stderr, "kwarc: unknown %s \"%s\"\n", name[0] == '-' ? "option" : "command", name);
    PrintProgramUsage(stderr);
    return KWARC_EXIT_USAGE;
}

// kwarc help [COMMAND]
int Help(int argc, char** argv) {
    if (argc == 0) {
        PrintProgramHelp(stdout);
        return 0;
    }
    if (argc > 1) {
        fprintf(stderr, "usage: kwarc help [COMMAND]\n");
        return KWARC_EXIT_USAGE;
    }
    const KWCommandHelp* help = FindCommandHelp(argv[0]);
    if (!help) return UnknownCommand(argv[0]);
    PrintCommandHelp(*help, stdout);
    return 0;
}
}

int Usage() {
    if (g_running)
        PrintUsageLine(*g_running, stderr);
    else
        PrintProgramUsage(stderr);
    return KWARC_EXIT_USAGE;
}

int UsageError(const char* argument, const std::string& cause) {
    fprintf(stderr, "kwarc: %s: %s\n", argument, cause.c_str());
    return Usage();
}

int Fail(const char* file, ErrCode error) { return FailText(file, PlatErrorText(error)); }

int FailText(const char* file, const std::string& cause) {
    fprintf(stderr, "kwarc: %s: %s\n", file, cause.c_str());
    return KWARC_EXIT_FAILED;
}

std::string FullPath(const char* path) {
    std::string full;
    return PlatGetFullPath(path, &full) == 0 ? full : std::string(path);
}

long ParseIndex(const char* text) {
    if (!text || !*text || strlen(text) > 6) return -1;
    for (const char* p = text; *p; ++p)
        if (*p < '0' || *p > '9') return -1;
    return strtol(text, nullptr, 10);
}

std::string IsoTime(FileTime time) {
    int64_t secs = static_cast<int64_t>(time / 10000000ULL) - 11644473600LL;
    int64_t days = secs >= 0 ? secs / 86400 : (secs - 86399) / 86400;
    int64_t rest = secs - days * 86400;
    // Days since 1970-01-01 to a civil date.
    int64_t z = days + 719468;
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t y = yoe + era * 400;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    int64_t d = doy - (153 * mp + 2) / 5 + 1;
    int64_t m = mp < 10 ? mp + 3 : mp - 9;
    if (m <= 2) ++y;
    char buf[128];
    snprintf(buf, sizeof buf, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lldZ", static_cast<long long>(y),
             static_cast<long long>(m), static_cast<long long>(d), static_cast<long long>(rest / 3600),
             static_cast<long long>(rest / 60 % 60), static_cast<long long>(rest % 60));
    return buf;
}

int RunKwarc(int argc, char** argv) {
    PlatSuppressErrorBoxes();
    if (argc < 2) return Usage();
    const char* name = argv[1];
    if (strcmp(name, "help") == 0 || IsHelpOption(name)) return Help(argc - 2, argv + 2);
    if (strcmp(name, "--version") == 0) {
        if (argc != 2) return Usage();
        PrintVersion(stdout);
        return 0;
    }
    for (const CommandEntry& c : kCommands) {
        if (strcmp(name, c.name) != 0) continue;
        g_running = FindCommandHelp(c.name);
        if (argc == 3 && IsHelpOption(argv[2])) {
            PrintCommandHelp(*g_running, stdout);
            return 0;
        }
        return c.run(argc - 2, argv + 2);
    }
    return UnknownCommand(name);
}
