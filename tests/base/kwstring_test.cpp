/*
 * Checks that a CKWString keeps its text, length and terminator in step through construction,
 * copying, moving, appending and comparing. Most results go through ExpectText, which looks at all
 * of these together, so a right text with a stale length still fails. The harder cases are the
 * empty string, which must read the same however it was made, and the string that serves as its
 * own source.
 */
#include <cstring>
#include <utility>

#include "base/kwstring.h"
#include "support/fsfixture.h"

namespace {
// The value and the exact length together, with the terminator in place.
void ExpectText(const CKWString& s, const char* text) {
    // strlen stops at the first zero byte, so this helper suits only texts without an embedded
    // one.
    size_t n = strlen(text);
    EXPECT_STREQ(text, s.Get());
    EXPECT_EQ(n, s.Length());
    EXPECT_EQ('\0', s.Get()[s.Length()]);
    EXPECT_EQ(n == 0, s.IsEmpty());
    // An empty string has no last character, and Last() must then answer '\0' instead of reading
    // before the text.
    EXPECT_EQ(n ? text[n - 1] : '\0', s.Last());
}
}

TEST(KWString, NullAndEmptyReadTheSame) {
    const CKWString fresh;
    const CKWString fromNull(static_cast<const char*>(nullptr));
    const CKWString fromEmpty("");
    const CKWString fromCountedNull(nullptr, 0);
    struct Made {
        const char* how;
        const CKWString* text;
    };
    for (Made m : {Made{"fresh", &fresh}, Made{"from null", &fromNull}, Made{"from empty", &fromEmpty},
                   Made{"from counted null", &fromCountedNull}}) {
        SCOPED_TRACE(m.how);
        ExpectText(*m.text, "");
        // Reading alike is not enough: they must also compare equal, so that no caller can tell
        // how an empty string came about.
        EXPECT_TRUE(*m.text == fresh);
    }
    CKWString cleared("text");
    cleared.Clear();
    ExpectText(cleared, "");
    CKWString assignedNull("text");
    assignedNull = static_cast<const char*>(nullptr);
    ExpectText(assignedNull, "");
}

TEST(KWString, ConstructsFromTextAndCountedText) {
    ExpectText(CKWString("Report.doc"), "Report.doc");
    ExpectText(CKWString("Report.doc", 6), "Report");
    // A counted text stops at the count even where the source goes on.
    const char raw[] = {'a', 'b', 'c', 'd'};
    // The array has no terminator, so looking for one would run past its end; the count alone must
    // bound the read.
    ExpectText(CKWString(raw, 3), "abc");
}

TEST(KWString, CopyIsIndependent) {
    CKWString original("first");
    CKWString copy(original);
    // Separate buffers are what keep the append below from showing through in the copy.
    EXPECT_NE(original.Get(), copy.Get());
    original.Append("-changed");
    ExpectText(copy, "first");
    CKWString assigned;
    assigned = original;
    original = "other";
    ExpectText(assigned, "first-changed");
}

TEST(KWString, AssignAndAppend) {
    struct Case { const char* start; const char* appended; const char* expected; };
    const Case cases[] = {
        {"", "", ""}, {"", "abc", "abc"}, {"abc", "", "abc"}, {"C:\\Docs", "\\a.txt", "C:\\Docs\\a.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " + " + c.appended);
        CKWString s(c.start);
        EXPECT_TRUE(s.Append(c.appended));
        ExpectText(s, c.expected);
        CKWString viaOperator(c.start);
        viaOperator += c.appended;
        ExpectText(viaOperator, c.expected);
        CKWString viaString(c.start);
        // The right-hand string is a temporary that is gone after this statement, so its text must
        // have been copied by then.
        viaString += CKWString(c.appended);
        ExpectText(viaString, c.expected);
    }
    CKWString s("abc");
    EXPECT_TRUE(s.Append("defgh", 2));
    ExpectText(s, "abcde");
    // A null source counts as nothing to add: the call succeeds and the text stays.
    EXPECT_TRUE(s.Append(static_cast<const char*>(nullptr)));
    ExpectText(s, "abcde");
    EXPECT_TRUE(s.Assign("xyz", 1));
    ExpectText(s, "x");
}

TEST(KWString, SelfAssignAndSelfAppend) {
    CKWString s("loop");
    CKWString& alias = s;
    s = alias;
    ExpectText(s, "loop");
    // Its own text as the source: the old buffer must outlive the copy.
    s = s.Get();
    ExpectText(s, "loop");
    // The source grows along with the target, so its length of 4 must be settled first; the result
    // is 8 characters, not an endless chase.
    s.Append(s);
    ExpectText(s, "looploop");
    // The pointer leads into the string's own buffer. If growing to 12 characters moves the text,
    // the old buffer has to stay until these 4 are copied.
    s.Append(s.Get(), 4);
    ExpectText(s, "looplooploop");
    // The source starts in the middle of the buffer that is being overwritten, at offset 4 of
    // "looplooploop".
    s.Assign(s.Get() + 4, 4);
    ExpectText(s, "loop");
}

TEST(KWString, MoveLeavesSourceUsable) {
    CKWString source("moved text");
    const char* buffer = source.Get();
    CKWString target(std::move(source));
    // The same address shows that the buffer was handed over and not copied.
    EXPECT_EQ(buffer, target.Get());
    ExpectText(target, "moved text");
    ExpectText(source, "");  // NOLINT: a moved-from string reads empty
    source = "again";
    ExpectText(source, "again");

    CKWString other("other");
    other = std::move(target);
    ExpectText(other, "moved text");
    CKWString& alias = other;
    // A move that let go of the target's buffer before taking the source's would lose the text
    // here, since both are one object.
    other = std::move(alias);
    ExpectText(other, "moved text");
}

TEST(KWString, Equality) {
    struct Case { const char* a; const char* b; bool equal; };
    const Case cases[] = {
        {"", "", true}, {"abc", "abc", true}, {"abc", "ABC", false}, {"abc", "abcd", false}, {"", "a", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(c.equal, CKWString(c.a) == CKWString(c.b));
        EXPECT_EQ(!c.equal, CKWString(c.a) != CKWString(c.b));
    }
    // Bytes after an embedded terminator still count.
    EXPECT_FALSE(CKWString("a\0b", 3) == CKWString("a\0c", 3));
}
