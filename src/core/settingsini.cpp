/*
 * Holds an INI text as a list of lines, looks entries up, changes them, and moves the text between
 * memory and disk. Parse sorts each line by kind and keeps its original text beside the name and
 * value taken from it; Get searches those, Set edits or inserts lines, and Text joins the stored
 * texts again. ReadIniFile feeds Parse from a file of limited size, and WriteIniFile puts Text
 * into a temporary file that then replaces the target.
 */
#include "settingsini.h"

#include <cstring>

#include "../base/paths.h"
#include "../base/replacefile.h"

namespace {
bool IsBlankChar(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string Trim(const char* begin, const char* end) {
    while (begin < end && IsBlankChar(*begin)) ++begin;
    while (end > begin && IsBlankChar(end[-1])) --end;
    return std::string(begin, static_cast<size_t>(end - begin));
}

// Takes off one matching pair only. The length test keeps a lone quote character, which would
// otherwise count as both ends of a pair.
std::string Unquote(const std::string& value) {
    size_t n = value.size();
    if (n >= 2 && (value[0] == '"' || value[0] == '\'') && value[n - 1] == value[0]) return value.substr(1, n - 2);
    return value;
}

bool SameName(const std::string& a, const char* b) { return EqualNoCase(a.c_str(), b); }

bool HasLineBreak(const char* text) { return strchr(text, '\n') || strchr(text, '\r'); }

// The value as written after "name=": quoted when reading would otherwise trim
// its blanks or take its own quotes away, so that it reads back unchanged.
std::string Written(const char* value) {
    size_t n = strlen(value);
    // A value "a" that has its own quotes is written as ""a"", and Unquote then takes off just the
    // outer pair.
    bool quote = n > 0 && (IsBlankChar(value[0]) || IsBlankChar(value[n - 1]) ||
                           (n >= 2 && (value[0] == '"' || value[0] == '\'') && value[n - 1] == value[0]));
    return quote ? std::string("\"") + value + "\"" : std::string(value);
}
}

void CKWIniDocument::Parse(const char* text, size_t length) {
    lines_.clear();
    const char* end = text + length;
    for (const char* p = text; p < end;) {
        const char* stop = static_cast<const char*>(memchr(p, '\n', static_cast<size_t>(end - p)));
        // The last line may lack its line feed; it then runs to the end of the text.
        if (!stop) stop = end;
        Line line;
        line.kind = LINE_OTHER;
        line.text.assign(p, static_cast<size_t>(stop - p));
        // Text adds CR LF to each line, so a CR kept here would be doubled by a rewrite.
        if (!line.text.empty() && line.text.back() == '\r') line.text.pop_back();
        p = stop < end ? stop + 1 : end;

        std::string trimmed = Trim(line.text.data(), line.text.data() + line.text.size());
        if (!trimmed.empty() && trimmed[0] == '[') {
            size_t close = trimmed.find(']');
            // Without a closing bracket the rest of the line is the name: "[Window" opens the
            // section Window.
            if (close == std::string::npos) close = trimmed.size();
            line.kind = LINE_SECTION;
            line.name = Trim(trimmed.data() + 1, trimmed.data() + close);
        } else if (!trimmed.empty() && trimmed[0] != ';') {
            // The first equals sign divides the line: "a=b=c" gives the name a and the value b=c.
            size_t equals = trimmed.find('=');
            if (equals != std::string::npos) {
                line.name = Trim(trimmed.data(), trimmed.data() + equals);
                line.value = Unquote(Trim(trimmed.data() + equals + 1, trimmed.data() + trimmed.size()));
                // A line such as "=x" has no name to look up, so it stays LINE_OTHER and is only
                // carried along.
                if (!line.name.empty()) line.kind = LINE_ENTRY;
            }
        }
        lines_.push_back(line);
    }
}

// Get and Set both start here, so entries under a repeated header of the same name are out of
// reach for both.
long CKWIniDocument::FindSection(const char* section) const {
    for (size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].kind == LINE_SECTION && SameName(lines_[i].name, section)) return static_cast<long>(i);
    return -1;
}

bool CKWIniDocument::Get(const char* section, const char* name, std::string* value) const {
    long start = FindSection(section);
    if (start < 0) return false;
    for (size_t i = static_cast<size_t>(start) + 1; i < lines_.size() && lines_[i].kind != LINE_SECTION; ++i) {
        if (lines_[i].kind == LINE_ENTRY && SameName(lines_[i].name, name)) {
            *value = lines_[i].value;
            return true;
        }
    }
    return false;
}

void CKWIniDocument::Set(const char* section, const char* name, const char* value) {
    // A line break inside a name or value would split the entry into lines of its own.
    if (HasLineBreak(section) || HasLineBreak(name) || HasLineBreak(value)) return;
    Line entry = {LINE_ENTRY, std::string(name) + "=" + Written(value), name, value};
    long start = FindSection(section);
    if (start < 0) {
        // Sets the new section off with an empty line, unless the text is empty or already ends in
        // a blank one.
        if (!lines_.empty() && !Trim(lines_.back().text.data(), lines_.back().text.data() + lines_.back().text.size()).empty())
            lines_.push_back(Line{LINE_OTHER, std::string(), std::string(), std::string()});
        lines_.push_back(Line{LINE_SECTION, std::string("[") + section + "]", section, std::string()});
        lines_.push_back(entry);
        return;
    }
    // insertAt follows the last entry seen, so a new one lands ahead of comments or blank lines
    // that close the section. With the header, an entry and a comment at 0, 1 and 2, it ends as 2
    // and the comment moves to 3.
    size_t insertAt = static_cast<size_t>(start) + 1;
    for (size_t i = insertAt; i < lines_.size() && lines_[i].kind != LINE_SECTION; ++i) {
        if (lines_[i].kind != LINE_ENTRY) continue;
        if (SameName(lines_[i].name, name)) {
            // The match ignores letter case, so the name keeps the spelling found in the file.
            // Text and value must change together: Text() writes the one, Get answers the other.
            lines_[i].text = lines_[i].name + "=" + Written(value);
            lines_[i].value = value;
            return;
        }
        insertAt = i + 1;
    }
    lines_.insert(lines_.begin() + static_cast<long>(insertAt), entry);
}

std::string CKWIniDocument::Text() const {
    std::string text;
    for (const Line& line : lines_) {
        text += line.text;
        text += "\r\n";
    }
    return text;
}

ErrCode ReadIniFile(const char* path, CKWIniDocument* document) {
    PlatFile file = PLAT_NO_FILE;
    ErrCode err = PlatOpenFile(path, PLAT_ACCESS_READ, PLAT_SHARE_EXCLUSIVE, PLAT_OPEN_EXISTING, &file);
    if (err) return err;
    int64_t size = 0;
    err = PlatSeekFile(file, 0, PLAT_SEEK_END, &size);
    // Checked before the buffer is sized, which bounds the allocation and lets the byte counts
    // below fit in 32 bits.
    if (!err && (size < 0 || static_cast<uint64_t>(size) > INI_MAX_FILE_SIZE)) err = ERR_INVALID_DATA;
    if (!err) err = PlatSeekFile(file, 0, PLAT_SEEK_SET, nullptr);
    std::string text;
    if (!err) {
        text.resize(static_cast<size_t>(size));
        size_t filled = 0;
        while (!err && filled < text.size()) {
            uint32_t done = 0;
            err = PlatReadFile(file, &text[filled], static_cast<uint32_t>(text.size() - filled), &done);
            // No progress means the file ended before the size found above, or an error; the loop
            // would not end otherwise.
            if (done == 0) break;
            filled += done;
        }
        text.resize(filled);
    }
    PlatCloseFile(file);
    if (err) return err;
    document->Parse(text.data(), text.size());
    return 0;
}

ErrCode WriteIniFile(const char* path, const CKWIniDocument& document) {
    CKWString folder = PathDirectory(path);
    // An empty directory part stands for the current directory, where such a path resolves as
    // well, so the temporary file still lies beside its target.
    if (folder.IsEmpty()) folder = ".";
    std::string temp;
    ErrCode err = PlatGetTempFileName(folder, PathBaseName(path), &temp);
    if (err) return err;
    PlatFile file = PLAT_NO_FILE;
    err = PlatOpenFile(temp.c_str(), PLAT_ACCESS_WRITE, PLAT_SHARE_EXCLUSIVE, PLAT_CREATE_ALWAYS, &file);
    if (!err) {
        std::string text = document.Text();
        size_t written = 0;
        while (!err && written < text.size()) {
            uint32_t done = 0;
            err = PlatWriteFile(file, text.data() + written, static_cast<uint32_t>(text.size() - written), &done);
            // A write that succeeds with zero bytes would be repeated for ever, so it is reported
            // as a full disk.
            if (!err && done == 0) err = ERR_DISK_FULL;
            written += done;
        }
        // Flush and close errors count as write errors, so the old file is replaced only after
        // both have succeeded. The first error is the one kept.
        if (!err) err = PlatFlushFile(file);
        ErrCode closeErr = PlatCloseFile(file);
        if (!err) err = closeErr;
    }
    if (!err) err = ReplaceFile(path, temp.c_str());
    if (err) PlatDeleteFile(temp.c_str());
    return err;
}
