// The unified diff writer: whatever the texts and the window, applying the
// diff to the older text gives the newer one.
#include "tools/textdiff.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {
// Gathers the pieces that the writer hands to its callback into one string. The labels "old" and
// "new" are fixed here because Apply checks for exactly those two header lines.
std::string Diff(const std::string& older, const std::string& newer, long context, size_t window) {
    std::string out;
    WriteUnifiedDiff(older, newer, "old", "new", context, [&](const char* d, size_t n) { out.append(d, n); },
                     window);
    return out;
}

// Each line keeps its line feed, so joining the lines gives the text back: "a\nb" becomes "a\n"
// and "b". Only the last line can lack one, and an empty text has no lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(at, end - at));
        at = end;
    }
    return lines;
}

// Applies the diff as patch would, checking every context and removed line
// and the counts in each hunk header.
std::string Apply(const std::string& older, const std::string& diff) {
    std::vector<std::string> base = Lines(older), out = Lines(diff), result;
    // Equal texts give an empty diff without even the two header lines, so nothing is to be
    // applied.
    if (out.empty()) return older;
    EXPECT_EQ("--- old\n", out[0]);
    EXPECT_EQ("+++ new\n", out[1]);
    size_t pos = 0;
    for (size_t k = 2; k < out.size();) {
        // A header leaves out a count of one, so both counts start at 1 and are overwritten only
        // when the header gives them.
        long s = 0, c = 1, t = 0, d = 1;
        // "@@ -2 +2 @@" has no comma after the first number, so the first pattern stops there and
        // the second one reads it.
        if (sscanf(out[k].c_str(), "@@ -%ld,%ld +%ld", &s, &c, &t) != 3 && sscanf(out[k].c_str(), "@@ -%ld +%ld", &s, &t) != 2) {
            ADD_FAILURE() << "no hunk header: " << out[k];
            return "";
        }
        // The newer count is looked for only after the plus, so that the comma in "-0,0 +1" is not
        // taken for it.
        size_t plus = out[k].find('+');
        if (out[k].find(',', plus) != std::string::npos) sscanf(out[k].c_str() + plus, "+%ld,%ld", &t, &d);
        // Line numbers count from 1, but with a count of zero the number names the line before the
        // hunk. So "-2" starts at index 1, and "-0,0" at index 0.
        size_t start = c ? static_cast<size_t>(s - 1) : static_cast<size_t>(s);
        // Hunks must come in order and not overlap: pos already stands after the older lines used
        // so far.
        EXPECT_LE(pos, start);
        for (; pos < start && pos < base.size(); ++pos) result.push_back(base[pos]);
        std::vector<std::pair<char, std::string>> body;
        for (++k; k < out.size() && out[k].compare(0, 2, "@@") != 0; ++k) {
            if (out[k][0] == '\\') {
                EXPECT_EQ("\\ No newline at end of file\n", out[k]);
                // The marker speaks of the line just before it, whose line feed belongs to the
                // diff and not to the text. Removed, "b\n" becomes "b" and can match the base.
                if (!body.empty() && !body.back().second.empty()) body.back().second.pop_back();
                continue;
            }
            body.emplace_back(out[k][0], out[k].substr(1));
        }
        long olderCount = 0, newerCount = 0;
        for (const auto& line : body) {
            // Context and removed lines use up the older text; context and added lines make up the
            // newer one.
            if (line.first != '+') {
                ++olderCount;
                EXPECT_LT(pos, base.size());
                if (pos < base.size()) {
                    EXPECT_EQ(base[pos], line.second);
                }
                ++pos;
            }
            if (line.first != '-') ++newerCount, result.push_back(line.second);
        }
        EXPECT_EQ(c, olderCount);
        EXPECT_EQ(d, newerCount);
    }
    for (; pos < base.size(); ++pos) result.push_back(base[pos]);
    std::string text;
    for (const std::string& line : result) text += line;
    return text;
}

// Only six different letters occur, so equal lines are frequent and can be matched in many ways.
// About a third of the non-empty texts lose their final line feed.
std::string RandomText(std::mt19937& random, size_t lines) {
    std::string text;
    for (size_t i = 0; i < lines; ++i) text += std::string(1, static_cast<char>('a' + random() % 6)) + "\n";
    if (lines && random() % 3 == 0) text.pop_back();
    return text;
}

// A few edits of `text`: lines changed, removed, inserted, and the end of line at the end.
std::string Edited(std::mt19937& random, const std::string& text) {
    std::vector<std::string> lines = Lines(text);
    int edits = static_cast<int>(random() % 6);
    for (int e = 0; e < edits; ++e) {
        size_t at = lines.empty() ? 0 : random() % lines.size();
        switch (random() % 3) {
        case 0: if (!lines.empty()) lines[at] = "changed\n"; break;
        case 1: if (!lines.empty()) lines.erase(lines.begin() + static_cast<long>(at)); break;
        // Inserting goes before an existing line, so an unterminated last line stays last and is
        // never joined to another.
        default: lines.insert(lines.begin() + static_cast<long>(at), "inserted\n"); break;
        }
    }
    std::string out;
    for (const std::string& line : lines) out += line;
    if (!out.empty() && random() % 4 == 0) out.back() == '\n' ? out.pop_back() : out.push_back('\n');
    return out;
}
}

TEST(TextDiff, EqualTextsWriteNothing) {
    EXPECT_EQ("", Diff("", "", 3, TEXT_DIFF_WINDOW));
    EXPECT_EQ("", Diff("a\nb", "a\nb", 3, TEXT_DIFF_WINDOW));
}

// The last two cases show when hunks merge at context 1: three unchanged lines between changes (3,
// 4, 5) give two hunks, while two (3, 4) are all context and give one.
TEST(TextDiff, FormatOfHunks) {
    struct Case {
        const char* older;
        const char* newer;
        long context;
        const char* hunks;
    } cases[] = {
        {"", "x\n", 3, "@@ -0,0 +1 @@\n+x\n"},
        {"x\n", "", 3, "@@ -1 +0,0 @@\n-x\n"},
        {"a\nb\nc\n", "a\nB\nc\n", 0, "@@ -2 +2 @@\n-b\n+B\n"},
        {"a\nb\nc\n", "a\nB\nc\n", 1, "@@ -1,3 +1,3 @@\n a\n-b\n+B\n c\n"},
        {"a\nb", "a\nb\n", 3, "@@ -1,2 +1,2 @@\n a\n-b\n\\ No newline at end of file\n+b\n"},
        {"1\n2\n3\n4\n5\n6\n", "1\nX\n3\n4\n5\nY\n", 1, "@@ -1,3 +1,3 @@\n 1\n-2\n+X\n 3\n@@ -5,2 +5,2 @@\n 5\n-6\n+Y\n"},
        {"1\n2\n3\n4\n5\n", "1\nX\n3\n4\nY\n", 1, "@@ -1,5 +1,5 @@\n 1\n-2\n+X\n 3\n 4\n-5\n+Y\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string("--- old\n+++ new\n") + c.hunks, Diff(c.older, c.newer, c.context, TEXT_DIFF_WINDOW))
            << c.older << " -> " << c.newer;
}

TEST(TextDiff, AppliesBackWhateverTheWindow) {
    // A fixed seed makes each run use the same texts, so a failure can be repeated.
    std::mt19937 random(20261218);
    const size_t windows[] = {1, 2, 3, 7, 16, TEXT_DIFF_WINDOW};
    for (int round = 0; round < 300; ++round) {
        std::string older = RandomText(random, random() % 60);
        // Every fifth round compares unrelated texts. The others make up to five edits, possibly
        // none, so equal texts turn up too and must give an empty diff.
        std::string newer = round % 5 == 0 ? RandomText(random, random() % 60) : Edited(random, older);
        long context = static_cast<long>(random() % 4);
        std::string whole = Diff(older, newer, context, TEXT_DIFF_WINDOW);
        for (size_t window : windows) {
            std::string diff = Diff(older, newer, context, window);
            EXPECT_EQ(newer, Apply(older, diff)) << "window " << window << "\n" << diff;
            EXPECT_EQ(older == newer, diff.empty());
        }
        EXPECT_EQ(older == newer, whole.empty());
    }
}
