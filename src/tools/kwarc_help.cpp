/*
 * Holds the help texts of kwarc in one constant table and prints them to whichever stream the
 * caller passes. A lookup by command name gives a pointer to a table row, and the printers for a
 * usage line or a whole command help take that row, so a caller has to deal with an unknown name
 * before printing. The program help walks the same table, which keeps the command list and the
 * help of single commands in step. Nothing here changes state, so the functions can be called in
 * any order.
 */
#include "kwarc_help.h"

#include <cstring>
#include <string>

#include "version.h"

namespace {
// Rows are filled by position, in the field order of KWCommandHelp, and their order here is the
// order of the command list. In the arguments, square brackets mark what may be left out and three
// dots what may be repeated; --yes of untrack has no brackets because CmdUntrack insists on it.
// Each details text ends with its own newline, since PrintCommandHelp adds none. Figures in the
// texts are plain copies: the 3 seconds under scan repeat PASS_INTERVAL_MS in kwarc_tracker.cpp,
// so a change there needs one here.
const KWCommandHelp kHelp[] = {
    {"store", "ARCHIVE_DIR DOCUMENT [ARCHIVE_NAME]", "make an archive, or store a new version",
     "Without ARCHIVE_NAME, makes a new archive for DOCUMENT in ARCHIVE_DIR (made\n"
     "when missing) and prints its file name. With ARCHIVE_NAME, stores DOCUMENT as\n"
     "a new version in that archive and prints \"stored\", or \"unchanged\" when it is\n"
     "the same as the newest version.\n"
     "\n"
     "Arguments:\n"
     "  ARCHIVE_DIR   the archive folder\n"
     "  DOCUMENT      the document to keep versions of\n"
     "  ARCHIVE_NAME  the file name of its archive in ARCHIVE_DIR (no folder)\n"},
    {"list", "ARCHIVE", "list the kept versions, oldest first",
     "Prints one line per kept version, oldest first: its index, its file name and\n"
     "its last-write time (UTC). The indexes are the ones the other commands take.\n"
     "\n"
     "Arguments:\n"
     "  ARCHIVE  an archive file (.kwd)\n"},
    {"extract", "ARCHIVE INDEX OUTPUT", "rebuild one version into a file",
     "Rebuilds version INDEX into OUTPUT, with the version's times. OUTPUT must not\n"
     "exist; on failure nothing is left there.\n"
     "\n"
     "Arguments:\n"
     "  ARCHIVE  an archive file (.kwd)\n"
     "  INDEX    a version index, as \"kwarc list\" shows it\n"
     "  OUTPUT   the file to make\n"},
    {"export", "ARCHIVE FOLDER", "rebuild every kept version into a folder",
     "Rebuilds every kept version into FOLDER (made when missing), newest first,\n"
     "each under the name the program proposes for a copy of it (the version's\n"
     "file name with its date and time) and with its last-write time. A file that\n"
     "is there already is never overwritten: the next free name is taken. Prints\n"
     "one line per file: the version's index and the file's path.\n"
     "\n"
     "From a damaged archive, every version that can still be rebuilt is written;\n"
     "each one that cannot is named on stderr, and the exit status is 1.\n"
     "\n"
     "Arguments:\n"
     "  ARCHIVE  an archive file (.kwd)\n"
     "  FOLDER   the folder to write into\n"},
    {"diff", "ARCHIVE [I [J]] [--context N]", "show the changes between two versions",
     "Compares version I with version J and prints a unified diff: the headers name\n"
     "each version and its last-write time (UTC). Without J, J is the newest\n"
     "version; without I too, I is the one before the newest. Identical texts print\n"
     "nothing. Versions that are not text (a NUL byte in the first 8 KiB, or bytes\n"
     "that are no text in the system's encoding) and versions over 64 MiB are\n"
     "compared as a whole: one line says whether they differ, with their sizes.\n"
     "\n"
     "Arguments:\n"
     "  ARCHIVE  an archive file (.kwd)\n"
     "  I, J     version indexes, as \"kwarc list\" shows them\n"
     "\n"
     "Options:\n"
     "  -U N, --context N  show N lines of context around each change (default 3)\n"},
    {"info", "ARCHIVE", "show the document path, rules, segments",
     "Prints the document path and the save rules kept in the archive's header,\n"
     "then one line per segment of the chain, deleted ones included.\n"
     "\n"
     "Arguments:\n"
     "  ARCHIVE  an archive file (.kwd)\n"},
    {"verify", "ARCHIVE", "check the chain, rebuild every version",
     "Checks the header and the segment chain, and rebuilds every kept version in\n"
     "the temporary folder, leaving nothing behind. Prints \"ok\" and the counts, or\n"
     "what is wrong and where.\n"
     "\n"
     "Arguments:\n"
     "  ARCHIVE  an archive file (.kwd)\n"},
    {"delete", "ARCHIVE INDEX", "mark a version deleted (not the newest)",
     "Marks version INDEX deleted. Its data stays in the chain, because older\n"
     "versions are rebuilt through it. The newest version cannot be deleted.\n"
     "\n"
     "Arguments:\n"
     "  ARCHIVE  an archive file (.kwd)\n"
     "  INDEX    a version index, as \"kwarc list\" shows it\n"},
    {"track", "ARCHIVE_DIR PATH...", "track documents, import archive files",
     "Adds each PATH to the catalog in ARCHIVE_DIR: documents become tracked,\n"
     "archive files are imported with their versions, anything else is skipped.\n"
     "Prints one line per PATH.\n"
     "\n"
     "Arguments:\n"
     "  ARCHIVE_DIR  the archive folder, which holds the catalog file Keepwrt.kwl\n"
     "  PATH         a document or an archive file\n"},
    {"scan", "ARCHIVE_DIR [--watch]", "store the versions that are due",
     "Runs the tracking engine over the catalog until one pass is over, storing a\n"
     "version of every tracked document that changed.\n"
     "\n"
     "Arguments:\n"
     "  ARCHIVE_DIR  the archive folder, which holds the catalog file Keepwrt.kwl\n"
     "\n"
     "Options:\n"
     "  --watch  keep running, a pass at least every 3 seconds, until Ctrl+C\n"},
    {"catalog", "ARCHIVE_DIR", "print the catalog",
     "Prints the default save rules, then every category with its documents and\n"
     "their versions, as the catalog file in ARCHIVE_DIR holds them.\n"
     "\n"
     "Arguments:\n"
     "  ARCHIVE_DIR  the archive folder, which holds the catalog file Keepwrt.kwl\n"},
    {"untrack", "ARCHIVE_DIR PATH --yes", "delete a document and all its versions",
     "Removes the tracked document PATH from the catalog and deletes its archive\n"
     "with all its versions. The document itself is left alone.\n"
     "\n"
     "Arguments:\n"
     "  ARCHIVE_DIR  the archive folder, which holds the catalog file Keepwrt.kwl\n"
     "  PATH         the tracked document\n"
     "\n"
     "Options:\n"
     "  --yes  confirms the deletion; without it nothing is deleted\n"},
};

// Width in characters of the synopsis column, including the two-space indent and the gap before
// the summary. It is an int because the * width in a printf format takes an int.
const int kSummaryColumn = 38;
}

// The match is exact and case-sensitive, so "List" does not find "list". The name must not be
// null, as strcmp reads it. The result points into the constant table: it stays valid for the
// whole run and must not be freed.
const KWCommandHelp* FindCommandHelp(const char* name) {
    for (const KWCommandHelp& h : kHelp)
        if (strcmp(h.name, name) == 0) return &h;
    return nullptr;
}

// Kept apart from the full help so that a wrong call can print these lines alone, while
// PrintProgramHelp opens with the same text.
void PrintProgramUsage(FILE* out) {
    fprintf(out,
            "usage: kwarc COMMAND [ARGUMENT...]\n"
            "       kwarc help [COMMAND]\n"
            "       kwarc --help | --version\n");
}

// Prints the usage lines, then one entry per table row, then the general options, all to the same
// stream so that the parts stay in order.
void PrintProgramHelp(FILE* out) {
    PrintProgramUsage(out);
    // This text is itself the format string, here and in the closing block below; a percent sign
    // added to either must be doubled.
    fprintf(out,
            "\n"
            "Keeps versions of documents in Keepwrite archive files and gives them back,\n"
            "without the program's window.\n"
            "\n"
            "Commands:\n");
    // Walking the table means a new row shows up in the list without any change here.
    for (const KWCommandHelp& h : kHelp) {
        std::string synopsis = std::string("  ") + h.name + " " + h.arguments;
        // The summary shares the line only if at least two spaces remain before its column. The
        // diff synopsis is 36 characters long, and 36 + 2 is exactly 38, so it still fits; the
        // store synopsis has 43, so its summary goes on the next line, where the empty string
        // padded to 38 supplies the indent.
        if (synopsis.size() + 2 > static_cast<size_t>(kSummaryColumn))
            fprintf(out, "%s\n%*s%s\n", synopsis.c_str(), kSummaryColumn, "", h.summary);
        else
            fprintf(out, "%-*s%s\n", kSummaryColumn, synopsis.c_str(), h.summary);
    }
    // The exit statuses are spelled out as plain numbers, so they have to be kept equal to what
    // the commands return.
    fprintf(out,
            "\n"
            "Options:\n"
            "  -h, --help  print this help; after a command, that command's help\n"
            "  --version   print the version\n"
            "\n"
            "\"kwarc help COMMAND\" tells the arguments and options of one command.\n"
            "Exit status: 0 done, 1 failed (one line on stderr names the file and the\n"
            "cause), 2 a wrong or missing argument.\n");
}

// Takes a row rather than a name, so it cannot meet an unknown command; it ends the line itself.
void PrintUsageLine(const KWCommandHelp& command, FILE* out) {
    fprintf(out, "usage: kwarc %s %s\n", command.name, command.arguments);
}

// The blank line between usage and details comes from the newline that starts the second format.
void PrintCommandHelp(const KWCommandHelp& command, FILE* out) {
    PrintUsageLine(command, out);
    // Passed as an argument and not as the format, so a percent sign in a details text prints as
    // it stands.
    fprintf(out, "\n%s", command.details);
}

void PrintVersion(FILE* out) { fprintf(out, "kwarc (Keepwrite) %s\n", KW_VERSION_TEXT); }
