// A private-profile (INI) text in memory: sections "[name]" holding entries
// "name=value". Names compare without regard to letter case and the first of
// equal names counts, as with the Windows profile calls. Every other line
// (comments, stray text) is kept as it was, so rewriting a file loses nothing.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "../base/errcode.h"

// A larger file is not taken for settings: it is read as unusable and left alone.
const size_t INI_MAX_FILE_SIZE = 1024 * 1024;

class CKWIniDocument {
public:
    void Parse(const char* text, size_t length);
    // The value of `name` in `section`, trimmed and without enclosing quotes.
    bool Get(const char* section, const char* name, std::string* value) const;
    // Replaces the value of the first entry `name`, or adds the entry at the
    // end of the section, or the section at the end of the text.
    void Set(const char* section, const char* name, const char* value);
    // The whole text, each line ended by CR LF.
    std::string Text() const;

private:
    enum LineKind { LINE_OTHER, LINE_SECTION, LINE_ENTRY };
    struct Line {
        LineKind kind;
        std::string text;   // as written in the file
        std::string name;   // section or entry name
        std::string value;  // entries only
    };
    // Index of the section's header line, or -1.
    long FindSection(const char* section) const;

    std::vector<Line> lines_;
};

// ERR_FILE_NOT_FOUND or ERR_PATH_NOT_FOUND when there is no file; ERR_INVALID_DATA when it is too large.
ErrCode ReadIniFile(const char* path, CKWIniDocument* document);
// Writes a complete new file beside `path` and puts it in place, so that a
// failure leaves the old file as it was.
ErrCode WriteIniFile(const char* path, const CKWIniDocument& document);
