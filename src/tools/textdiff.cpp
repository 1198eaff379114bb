#include "textdiff.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "dtl.hpp"

namespace {
struct Line {
    const char* text;
    uint32_t length;  // the end of line included
    uint64_t hash;
};

enum : int8_t { OP_DELETE = -1, OP_COMMON = 0, OP_ADD = 1 };

void SplitLines(const std::string& text, std::vector<Line>* lines) {
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        const char* stop = static_cast<const char*>(memchr(p, '\n', static_cast<size_t>(end - p)));
        stop = stop ? stop + 1 : end;
        uint64_t hash = 1469598103934665603ULL;  // FNV-1a
        for (const char* c = p; c < stop; ++c) hash = (hash ^ static_cast<unsigned char>(*c)) * 1099511628211ULL;
        lines->push_back(Line{p, static_cast<uint32_t>(stop - p), hash});
        p = stop;
    }
}

bool SameLine(const Line& a, const Line& b) {
    return a.hash == b.hash && a.length == b.length && memcmp(a.text, b.text, a.length) == 0;
}

// The sequences hold positions in one table of lines.
class LineEqual : public dtl::Compare<uint32_t> {
public:
    LineEqual() = default;
    explicit LineEqual(const std::vector<Line>* lines) : lines(lines) {}
    bool impl(const uint32_t& a, const uint32_t& b) const override { return SameLine((*lines)[a], (*lines)[b]); }

private:
    const std::vector<Line>* lines = nullptr;
};

// One edit per line of either text, in order: the common prefix and suffix
// are taken off before the difference algorithm sees the rest.
std::vector<int8_t> EditScript(const std::vector<Line>& lines, size_t olderCount) {
    size_t newerCount = lines.size() - olderCount;
    size_t prefix = 0;
    while (prefix < olderCount && prefix < newerCount && SameLine(lines[prefix], lines[olderCount + prefix])) ++prefix;
    size_t suffix = 0;
    while (suffix < olderCount - prefix && suffix < newerCount - prefix &&
           SameLine(lines[olderCount - 1 - suffix], lines[lines.size() - 1 - suffix]))
        ++suffix;
    std::vector<int8_t> ops(prefix, OP_COMMON);
    std::vector<uint32_t> a, b;
    for (size_t i = prefix; i < olderCount - suffix; ++i) a.push_back(static_cast<uint32_t>(i));
    for (size_t i = olderCount + prefix; i < lines.size() - suffix; ++i) b.push_back(static_cast<uint32_t>(i));
    if (a.empty() || b.empty()) {
        ops.insert(ops.end(), a.size(), OP_DELETE);
        ops.insert(ops.end(), b.size(), OP_ADD);
    } else {
        dtl::Diff<uint32_t, std::vector<uint32_t>, LineEqual> diff(a, b, LineEqual(&lines));
        a = std::vector<uint32_t>();
        b = std::vector<uint32_t>();
        diff.compose();
        for (const auto& edit : diff.getSes().getSequence())
            ops.push_back(edit.second.type == dtl::SES_DELETE ? OP_DELETE
                                                               : edit.second.type == dtl::SES_ADD ? OP_ADD : OP_COMMON);
    }
    ops.insert(ops.end(), suffix, OP_COMMON);
    return ops;
}

void WriteLine(char mark, const Line& line, FILE* out) {
    fputc(mark, out);
    fwrite(line.text, 1, line.length, out);
    if (line.length == 0 || line.text[line.length - 1] != '\n') fputs("\n\\ No newline at end of file\n", out);
}

// "-3,4": the first line and the count; an empty range names the line before it.
std::string Range(size_t start, size_t count) {
    std::string text = std::to_string(count ? start + 1 : start);
    if (count != 1) text += "," + std::to_string(count);
    return text;
}
}

bool WriteUnifiedDiff(const std::string& older, const std::string& newer, const std::string& olderLabel,
                      const std::string& newerLabel, long context, FILE* out) {
    std::vector<Line> lines;
    SplitLines(older, &lines);
    size_t olderCount = lines.size();
    SplitLines(newer, &lines);
    std::vector<int8_t> ops = EditScript(lines, olderCount);
    size_t n = ops.size();
    size_t reach = context < 0 ? 0 : static_cast<size_t>(context);

    bool headed = false;
    size_t at = 0, a = 0, b = 0;  // position in ops, and the lines of each text before it
    while (at < n) {
        size_t change = at;
        while (change < n && ops[change] == OP_COMMON) ++change;
        if (change == n) break;
        // The hunk starts `reach` common lines before its first change, and
        // takes in the next change while the common lines between are at most twice that.
        size_t start = change - std::min(reach, change - at);
        size_t end = change;
        for (;;) {
            while (end < n && ops[end] != OP_COMMON) ++end;
            size_t next = end;
            while (next < n && ops[next] == OP_COMMON) ++next;
            if (next < n && next - end <= 2 * reach) {
                end = next;
                continue;
            }
            end = std::min(n, end + reach);
            break;
        }
        for (; at < start; ++at) {
            if (ops[at] != OP_ADD) ++a;
            if (ops[at] != OP_DELETE) ++b;
        }
        size_t olderLines = 0, newerLines = 0;
        for (size_t i = start; i < end; ++i) {
            if (ops[i] != OP_ADD) ++olderLines;
            if (ops[i] != OP_DELETE) ++newerLines;
        }
        if (!headed) {
            fprintf(out, "--- %s\n+++ %s\n", olderLabel.c_str(), newerLabel.c_str());
            headed = true;
        }
        fprintf(out, "@@ -%s +%s @@\n", Range(a, olderLines).c_str(), Range(b, newerLines).c_str());
        // Within a run of changes, the removed lines come before the added ones.
        while (at < end) {
            if (ops[at] == OP_COMMON) {
                WriteLine(' ', lines[a], out);
                ++a, ++b, ++at;
                continue;
            }
            size_t runEnd = at, removed = 0;
            while (runEnd < end && ops[runEnd] != OP_COMMON) removed += ops[runEnd++] == OP_DELETE;
            for (size_t i = 0; i < removed; ++i) WriteLine('-', lines[a + i], out);
            for (size_t i = 0; i < runEnd - at - removed; ++i) WriteLine('+', lines[olderCount + b + i], out);
            a += removed;
            b += runEnd - at - removed;
            at = runEnd;
        }
    }
    return headed;
}
