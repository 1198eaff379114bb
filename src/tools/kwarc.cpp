/*
 * Picks the command named on the command line, runs it and supplies the helpers that the commands
 * share for messages, paths, numbers and times. RunKwarc answers help and version requests itself;
 * for other names it searches kCommands, notes the command's help entry in g_running and calls the
 * handler with the arguments after the name. The error helpers print to stderr and answer an exit
 * code, so a handler can return their result directly. Usage depends on g_running: until a command
 * has been found it prints the whole program's usage instead.
 */
#include "kwarc.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "../catalog/catalogtext.h"
#include "kwarc_help.h"

namespace {
struct CommandEntry {
    const char* name;
    KWCommand run;
};

// Each name here also needs an entry that FindCommandHelp can find, because RunKwarc dereferences
// that result for --help. The name "help" is not listed, since RunKwarc handles it before it
// searches this table.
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
    // The first character picks the wording: "--foo" is reported as an unknown option, "foo" as an
    // unknown command.
    fprintf(stderr, "kwarc: unknown %s \"%s\"\n", name[0] == '-' ? "option" : "command", name);
    PrintProgramUsage(stderr);
    return KWARC_EXIT_USAGE;
}

// kwarc help [COMMAND]
int Help(int argc, char** argv) {
    // The count starts after the word help, so "kwarc help" and "kwarc --help" both arrive here
    // with 0.
    if (argc == 0) {
        PrintProgramHelp(stdout);
        return 0;
    }
    if (argc > 1) {
        fprintf(stderr, "usage: kwarc help [COMMAND]\n");
        return KWARC_EXIT_USAGE;
    }
    if (strcmp(argv[0], "help") == 0) {
        printf("usage: kwarc help [COMMAND]\n\nPrints kwarc's help, or the help of one command.\n");
        return 0;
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
    // When the full path cannot be found, the path is passed on as typed and no error is reported
    // here.
    return PlatGetFullPath(path, &full) == 0 ? full : std::string(path);
}

long ParseIndex(const char* text) {
    const size_t MAX_DIGITS = 6;  // far beyond any index or context, and no overflow
    // The limit counts characters, so leading zeros use it up: "0000012" gives -1. Signs and
    // spaces are refused by the loop below, which leaves -1 free to mean "not a number".
    if (!text || !*text || strlen(text) > MAX_DIGITS) return -1;
    for (const char* p = text; *p; ++p)
        if (*p < '0' || *p > '9') return -1;
    return strtol(text, nullptr, 10);
}

std::string IsoTime(FileTime time) {
    PlatLocalTime utc = {};
    // Both values are cut to whole seconds and made signed before the subtraction, so a time
    // before 1970 becomes a negative count instead of a huge unsigned one.
    CivilFields(static_cast<int64_t>(time / FILETIME_TICKS_PER_SECOND) -
                    static_cast<int64_t>(FILETIME_UNIX_EPOCH / FILETIME_TICKS_PER_SECOND),
                &utc);
    char buf[128];
    snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02dZ", utc.year, utc.month, utc.day, utc.hour, utc.minute,
             utc.second);
    return buf;
}

std::string SettingsText(const ItemSettings& s) {
    char buf[160];
    snprintf(buf, sizeof buf, "trigger %s, maximum %d, interval %dd %dh %dm", s.saveTrigger ? "closed" : "saved",
             s.maxVersions, s.intervalDays, s.intervalHours, s.intervalMinutes);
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
        // Help is given only when the option is the sole argument; in a longer command line it
        // goes to the handler like other arguments.
        if (argc == 3 && IsHelpOption(argv[2])) {
            PrintCommandHelp(*g_running, stdout);
            return 0;
        }
        // "--" ends the options, as in other tools: what follows are names,
        // even those that start with "-".
        std::vector<char*> args(argv + 2, argv + argc);
        for (size_t i = 0; i < args.size(); ++i)
            if (strcmp(args[i], "--") == 0) {
                args.erase(args.begin() + static_cast<long>(i));
                break;
            }
        // Keeps the argv convention of a null pointer after the last argument. The count passed to
        // the handler leaves it out, so a command without arguments gets 0 and a valid array.
        args.push_back(nullptr);
        return c.run(static_cast<int>(args.size() - 1), args.data());
    }
    return UnknownCommand(name);
}
