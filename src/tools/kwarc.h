// kwarc: the archive store and the tracking engine from the command line.
#pragma once
#include <string>

#include "../archive/itemsettings.h"
#include "../base/errcode.h"

// The whole tool: argv[0] is the program, argv[1] the command.
int RunKwarc(int argc, char** argv);

// The process exit codes besides 0.
enum : int {
    KWARC_EXIT_FAILED = 1,  // the command failed; one line said why
    KWARC_EXIT_USAGE = 2,   // a wrong or missing argument
};

// A command's arguments after its name; answers the process exit code.
typedef int (*KWCommand)(int argc, char** argv);

int CmdStore(int argc, char** argv);
int CmdList(int argc, char** argv);
int CmdExtract(int argc, char** argv);
int CmdInfo(int argc, char** argv);
int CmdVerify(int argc, char** argv);
int CmdDelete(int argc, char** argv);
int CmdTrack(int argc, char** argv);
int CmdScan(int argc, char** argv);
int CmdCatalog(int argc, char** argv);
int CmdUntrack(int argc, char** argv);
int CmdExport(int argc, char** argv);
int CmdDiff(int argc, char** argv);

// One line on stderr naming the file and the cause; answers KWARC_EXIT_FAILED.
int Fail(const char* file, ErrCode error);
int FailText(const char* file, const std::string& cause);
// The running command's usage line on stderr; answers KWARC_EXIT_USAGE.
int Usage();
// A wrong argument: one line naming it and the cause, then the usage line;
// KWARC_EXIT_USAGE.
int UsageError(const char* argument, const std::string& cause);
// The full path of a path given on the command line.
std::string FullPath(const char* path);
// Whole non-negative number, or -1.
long ParseIndex(const char* text);
// UTC, ISO 8601 with seconds ("2026-12-18T08:13:00Z").
std::string IsoTime(FileTime time);
// "trigger saved, maximum 50, interval 0d 0h 0m"
std::string SettingsText(const ItemSettings& s);
