/*
 * Turns a help page into plain text in one pass, without building a tree of the page. HtmlReader
 * walks the bytes from start to end and hands characters, blanks and line breaks to a TextBuilder,
 * which decides what separators really appear. Tags and character references are read at the
 * current position, and each handler must move that position forward, or the loop in Read would
 * not end. Malformed markup does not stop the reading: what is not recognised is dropped as a tag
 * or kept as text.
 */
#include "core/helptext.h"

#include <cstring>
#include <initializer_list>
#include <string>

namespace {
// Longer tag names are cut here; the names looked for are all shorter, so a cut name matches none
// of them.
const size_t MAX_NAME = 16;
const size_t MAX_REFERENCE = 10;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }
bool IsNameChar(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool Among(const std::string& name, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (name == n) return true;
    return false;
}

// Separators are only remembered until the next character arrives. Blanks and breaks at the start
// or end of the page therefore leave no trace, and a pending break takes the place of a pending
// blank.
class TextBuilder {
public:
    void Space() { space_ = true; }
    // The larger request wins instead of adding up: a closing paragraph followed by an opening one
    // asks for 2 twice and gives one blank line, not three.
    void Break(int lines) { if (lines > breaks_) breaks_ = lines; }
    void Put(char c) {
        if (!out_.empty()) {
            if (breaks_) {
                for (int i = 0; i < breaks_; ++i) out_ += "\r\n";
            } else if (space_) {
                out_ += ' ';
            }
        }
        breaks_ = 0;
        space_ = false;
        out_ += c;
    }
    const std::string& Text() const { return out_; }

private:
    std::string out_;
    int breaks_ = 0;
    bool space_ = false;
};

class HtmlReader {
public:
    HtmlReader(const char* html, size_t length) : p_(html), end_(html + length) {}

    CKWString Read() {
        while (p_ < end_) {
            char c = *p_;
            if (c == '<') Tag();
            else if (c == '&') Reference();
            else if (IsSpace(c)) { text_.Space(); ++p_; }
            else { text_.Put(c); ++p_; }
        }
        return CKWString(text_.Text().c_str(), text_.Text().size());
    }

private:
    // Past the next occurrence of `what`, or to the end.
    void SkipPast(const char* what) {
        size_t n = std::strlen(what);
        for (; p_ < end_; ++p_) {
            if (static_cast<size_t>(end_ - p_) >= n && std::memcmp(p_, what, n) == 0) { p_ += n; return; }
        }
    }

    // Past the closing tag `</name ...>`, matched without regard to case.
    void SkipElement(const std::string& name) {
        // Other closing tags inside the element are passed over. An element that is never closed
        // takes the rest of the page with it.
        while (p_ < end_) {
            SkipPast("</");
            std::string closing;
            while (p_ < end_ && IsNameChar(*p_) && closing.size() < MAX_NAME) closing += Lower(*p_++);
            if (closing == name) { SkipPast(">"); return; }
        }
    }

    void Tag() {
        if (end_ - p_ >= 4 && std::memcmp(p_, "<!--", 4) == 0) { p_ += 4; SkipPast("-->"); return; }
        ++p_;
        bool closing = p_ < end_ && *p_ == '/';
        if (closing) ++p_;
        std::string name;
        while (p_ < end_ && IsNameChar(*p_) && name.size() < MAX_NAME) name += Lower(*p_++);
        SkipPast(">");
        if (!closing && Among(name, {"head", "title", "script", "style"})) { SkipElement(name); return; }
        if (Among(name, {"p", "div", "h1", "h2", "h3", "h4", "h5", "h6", "ul", "ol", "dl", "table", "blockquote"})) {
            text_.Break(2);
        } else if (Among(name, {"br", "tr", "dt", "dd"})) {
            text_.Break(1);
        } else if (name == "li") {
            text_.Break(1);
            // Put writes the pending line break before the dash, and the blank waits for the
            // item's text. Two items One and Two become "- One" and "- Two" on lines of their own.
            if (!closing) { text_.Put('-'); text_.Space(); }
        }
    }

    void Reference() {
        const char* start = p_ + 1;
        const char* semicolon = start;
        while (semicolon < end_ && *semicolon != ';' && static_cast<size_t>(semicolon - start) < MAX_REFERENCE) ++semicolon;
        // No semicolon within ten characters means a plain ampersand, as in "R&D". Only the
        // ampersand is consumed, so what follows is read as usual.
        if (semicolon >= end_ || *semicolon != ';') { text_.Put('&'); ++p_; return; }
        std::string name(start, semicolon);
        long code = -1;
        if (name == "amp") code = '&';
        else if (name == "lt") code = '<';
        else if (name == "gt") code = '>';
        else if (name == "quot") code = '"';
        else if (name == "apos") code = '\'';
        else if (name == "nbsp") code = 0xA0;
        else if (name.size() > 1 && name[0] == '#') code = Number(name.c_str() + 1);
        // An unknown name stays in the text as it was written, semicolon included.
        if (code < 0) { text_.Put('&'); ++p_; return; }
        p_ = semicolon + 1;
        // A no-break space, by name or by number, is treated as ordinary white space and merges
        // with its neighbours.
        if (code == 0xA0) text_.Space();
        else text_.Put(code > 0 && code < 256 ? static_cast<char>(code) : '?');
    }

    // A decimal or x-prefixed hexadecimal number; -1 when it is none.
    static long Number(const char* digits) {
        int base = 10;
        if (*digits == 'x' || *digits == 'X') { base = 16; ++digits; }
        if (!*digits) return -1;
        long value = 0;
        for (; *digits; ++digits) {
            char c = Lower(*digits);
            int d = c >= '0' && c <= '9' ? c - '0' : (base == 16 && c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1);
            if (d < 0) return -1;
            // Growth stops once the value reaches 0x110000, so a long row of digits cannot
            // overflow; the later digits are still checked. Such a value ends as '?'.
            if (value < 0x110000) value = value * base + d;
        }
        return value;
    }

    const char* p_;
    const char* end_;
    TextBuilder text_;
};
}

CKWString HelpPopupText(const char* html, size_t length) {
    return HtmlReader(html, length).Read();
}
