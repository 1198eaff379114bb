// What kwarc and each of its commands say about themselves.
#pragma once
#include <cstdio>

struct KWCommandHelp {
    const char* name;
    const char* arguments;  // after the name, as in the usage line
    const char* summary;    // one line for the command list
    const char* details;    // what it does, its arguments and options
};

// Null for a name that is no command.
const KWCommandHelp* FindCommandHelp(const char* name);
void PrintProgramHelp(FILE* out);
// The short synopsis of the whole program, for a call without a command.
void PrintProgramUsage(FILE* out);
void PrintCommandHelp(const KWCommandHelp& command, FILE* out);
void PrintUsageLine(const KWCommandHelp& command, FILE* out);
void PrintVersion(FILE* out);
