#include "textdiff.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "dtl.hpp"

namespace {
// Lines of the older text come first in the table, then those of the newer.
struct Line {
    uint32_t offset;  // in its text
    uint32_t length;  // the end of line included
    uint32_t hash;
};

struct LineTable {
    std::vector<Line> lines;
    size_t olderCount = 0;
    const char* older = nullptr;
    const char* newer = nullptr;
    const char* Text(size_t i) const { return (i < olderCount ? older : newer) + lines[i].offset; }
};

enum : int8_t { OP_DELETE = -1, OP_COMMON = 0, OP_ADD = 1 };

size_t CountLines(const std::string& text) {
    size_t count = 0;
    for (const char* p = text.data(); (p = static_cast<const char*>(memchr(p, '\n', text.data() + text.size() - p)));
         ++p)
        ++count;
    return count + (!text.empty() && text.back() != '\n');
}

void SplitLines(const std::string& text, std::vector<Line>* lines) {
    const char* start = text.data();
    const char* p = start;
    const char* end = p + text.size();
    while (p < end) {
        const char* stop = static_cast<const char*>(memchr(p, '\n', static_cast<size_t>(end - p)));
        stop = stop ? stop + 1 : end;
        uint32_t hash = 2166136261u;  // FNV-1a
        for (const char* c = p; c < stop; ++c) hash = (hash ^ static_cast<unsigned char>(*c)) * 16777619u;
        lines->push_back(Line{static_cast<uint32_t>(p - start), static_cast<uint32_t>(stop - p), hash});
        p = stop;
    }
}

bool SameLine(const LineTable& table, size_t a, size_t b) {
    const Line& x = table.lines[a];
    const Line& y = table.lines[b];
    return x.hash == y.hash && x.length == y.length && memcmp(table.Text(a), table.Text(b), x.length) == 0;
}

// The sequences hold positions in one table of lines.
class LineEqual : public dtl::Compare<uint32_t> {
public:
    LineEqual() = default;
    explicit LineEqual(const LineTable* table) : table(table) {}
    bool impl(const uint32_t& a, const uint32_t& b) const override { return SameLine(*table, a, b); }

private:
    const LineTable* table = nullptr;
};

// Appends the edit script of older lines [a, aEnd) against newer lines [b, bEnd).
// A line whose text occurs nowhere on the other side is certainly removed or
// added, so only the others go through the difference algorithm: unrelated
// texts cost next to nothing.
void DiffRange(const LineTable& table, size_t a, size_t aEnd, size_t b, size_t bEnd, std::vector<int8_t>* ops) {
    std::vector<uint32_t> older, newer;
    {
        // A bit per hash value, folded to about eight bits a line: a false
        // match only keeps a line in.
        uint32_t bits = 64;
        while (bits < (1u << 24) && bits < 8 * (aEnd - a + bEnd - b)) bits *= 2;
        const uint32_t mask = bits - 1;
        std::vector<uint64_t> inOlder(bits / 64), inNewer(bits / 64);
        for (size_t i = a; i < aEnd; ++i) inOlder[(table.lines[i].hash & mask) >> 6] |= 1ULL << (table.lines[i].hash & 63);
        for (size_t i = b; i < bEnd; ++i) inNewer[(table.lines[i].hash & mask) >> 6] |= 1ULL << (table.lines[i].hash & 63);
        auto in = [&](const std::vector<uint64_t>& set, size_t i) {
            return (set[(table.lines[i].hash & mask) >> 6] >> (table.lines[i].hash & 63)) & 1;
        };
        for (size_t i = a; i < aEnd; ++i)
            if (in(inNewer, i)) older.push_back(static_cast<uint32_t>(i));
        for (size_t i = b; i < bEnd; ++i)
            if (in(inOlder, i)) newer.push_back(static_cast<uint32_t>(i));
    }
    std::vector<int8_t> matched;  // the script of the lines kept
    if (older.empty() || newer.empty()) {
        matched.assign(older.size(), OP_DELETE);
        matched.insert(matched.end(), newer.size(), OP_ADD);
    } else {
        // dtl hands its edit script out only by copy: the difference object goes
        // before the script is unpacked, so at most two copies live at once.
        dtl::Ses<uint32_t> script;
        {
            dtl::Diff<uint32_t, std::vector<uint32_t>, LineEqual> diff(older, newer, LineEqual(&table));
            diff.compose();
            script = diff.getSes();
        }
        for (const auto& edit : script.getSequence())
            matched.push_back(edit.second.type == dtl::SES_DELETE ? OP_DELETE
                                                                   : edit.second.type == dtl::SES_ADD ? OP_ADD : OP_COMMON);
    }
    // The lines left out go back in where they stand.
    size_t i = a, j = b, k = 0, l = 0;  // next line of each text; next kept line of each
    for (int8_t op : matched) {
        if (op != OP_ADD) {
            for (; i < older[k]; ++i) ops->push_back(OP_DELETE);
            ++k, ++i;
        }
        if (op != OP_DELETE) {
            for (; j < newer[l]; ++j) ops->push_back(OP_ADD);
            ++l, ++j;
        }
        ops->push_back(op);
    }
    ops->insert(ops->end(), aEnd - i, OP_DELETE);
    ops->insert(ops->end(), bEnd - j, OP_ADD);
}

// Long texts are compared a window of lines at a time, so the difference
// algorithm's memory stays bounded: each window's script is kept up to its
// last common line, and the next window starts there.
void DiffWindowed(const LineTable& table, size_t a, size_t aEnd, size_t b, size_t bEnd, size_t window,
                  std::vector<int8_t>* ops) {
    for (;;) {
        size_t olderLeft = aEnd - a, newerLeft = bEnd - b;
        if (olderLeft <= window && newerLeft <= window) return DiffRange(table, a, aEnd, b, bEnd, ops);
        size_t wa = std::min(olderLeft, window), wb = std::min(newerLeft, window);
        std::vector<int8_t> part;
        DiffRange(table, a, a + wa, b, b + wb, &part);
        size_t keep = 0, usedA = 0, usedB = 0;
        for (size_t i = 0, ca = 0, cb = 0; i < part.size(); ++i) {
            ca += part[i] != OP_ADD;
            cb += part[i] != OP_DELETE;
            if (part[i] == OP_COMMON) keep = i + 1, usedA = ca, usedB = cb;
        }
        if (keep == 0) {
            // Nothing in common: what the window holds of a text that goes on
            // beyond it is taken as changed, the other text waits.
            part.assign(wa < olderLeft ? wa : 0, OP_DELETE);
            part.insert(part.end(), wb < newerLeft ? wb : 0, OP_ADD);
            usedA = wa < olderLeft ? wa : 0;
            usedB = wb < newerLeft ? wb : 0;
            keep = part.size();
        } else if (usedA + usedB < (wa + wb) / 4) {
            // Too little in front of the last common line: take the whole window.
            keep = part.size();
            usedA = wa;
            usedB = wb;
        }
        ops->insert(ops->end(), part.begin(), part.begin() + static_cast<std::ptrdiff_t>(keep));
        a += usedA;
        b += usedB;
    }
}

// One edit per line of either text, in order: the common prefix and suffix
// are taken off before the difference algorithm sees the rest.
std::vector<int8_t> EditScript(const LineTable& table, size_t window) {
    const std::vector<Line>& lines = table.lines;
    size_t olderCount = table.olderCount;
    size_t newerCount = lines.size() - olderCount;
    size_t prefix = 0;
    while (prefix < olderCount && prefix < newerCount && SameLine(table, prefix, olderCount + prefix)) ++prefix;
    size_t suffix = 0;
    while (suffix < olderCount - prefix && suffix < newerCount - prefix &&
           SameLine(table, olderCount - 1 - suffix, lines.size() - 1 - suffix))
        ++suffix;
    std::vector<int8_t> ops;
    ops.reserve(lines.size());
    ops.assign(prefix, OP_COMMON);
    DiffWindowed(table, prefix, olderCount - suffix, olderCount + prefix, lines.size() - suffix, window, &ops);
    ops.insert(ops.end(), suffix, OP_COMMON);
    return ops;
}

void Put(const DiffWriter& out, const std::string& text);

void WriteLine(char mark, const LineTable& table, size_t i, const DiffWriter& out) {
    const char* text = table.Text(i);
    uint32_t length = table.lines[i].length;
    out(&mark, 1);
    out(text, length);
    if (length == 0 || text[length - 1] != '\n') Put(out, "\n\\ No newline at end of file\n");
}

void Put(const DiffWriter& out, const std::string& text) { out(text.data(), text.size()); }

// "-3,4": the first line and the count; an empty range names the line before it.
std::string Range(size_t start, size_t count) {
    std::string text = std::to_string(count ? start + 1 : start);
    if (count != 1) text += "," + std::to_string(count);
    return text;
}
}

bool WriteUnifiedDiff(const std::string& older, const std::string& newer, const std::string& olderLabel,
                      const std::string& newerLabel, long context, const DiffWriter& out, size_t window) {
    LineTable table;
    table.older = older.data();
    table.newer = newer.data();
    table.lines.reserve(CountLines(older) + CountLines(newer));
    SplitLines(older, &table.lines);
    table.olderCount = table.lines.size();
    SplitLines(newer, &table.lines);
    size_t olderCount = table.olderCount;
    std::vector<int8_t> ops = EditScript(table, window ? window : 1);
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
            Put(out, "--- " + olderLabel + "\n+++ " + newerLabel + "\n");
            headed = true;
        }
        Put(out, "@@ -" + Range(a, olderLines) + " +" + Range(b, newerLines) + " @@\n");
        // Within a run of changes, the removed lines come before the added ones.
        while (at < end) {
            if (ops[at] == OP_COMMON) {
                WriteLine(' ', table, a, out);
                ++a, ++b, ++at;
                continue;
            }
            size_t runEnd = at, removed = 0;
            while (runEnd < end && ops[runEnd] != OP_COMMON) removed += ops[runEnd++] == OP_DELETE;
            for (size_t i = 0; i < removed; ++i) WriteLine('-', table, a + i, out);
            for (size_t i = 0; i < runEnd - at - removed; ++i) WriteLine('+', table, olderCount + b + i, out);
            a += removed;
            b += runEnd - at - removed;
            at = runEnd;
        }
    }
    return headed;
}
