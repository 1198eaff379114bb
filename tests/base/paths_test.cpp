/*
 * Runs tables of paths through the functions that take path text apart, join it, shorten it and
 * tell what a path leads to. Functions that read a path must accept both slashes, while joining
 * adds only the platform's own, which is why some tables spell separators out and others build
 * them from S. Those that cut or search text run again over NarrowSamples, because a step by bytes
 * could split a character or mistake part of one for a separator. Only ClassifyPathTest needs
 * files on disk; the other tests work on text alone.
 */
#include <string>

#include "base/paths.h"
#include "support/fsfixture.h"
#include "support/narrowtext.h"

namespace {
const std::string S(1, PLAT_PATH_SEPARATOR);
const std::string OtherSeparator(1, PLAT_PATH_SEPARATOR == '\\' ? '/' : '\\');

std::string RootOf(const std::string& path) {
    // The old text shows that GetPathRoot replaces what the string held, also when the root is
    // empty.
    CKWString root("stale");
    GetPathRoot(path.c_str(), &root);
    return root.Get();
}

// True when `text` is a sequence of whole characters of the narrow code page.
bool WholeCharacters(const std::string& text) {
    const char* p = text.c_str();
    while (*p) p = PlatCharNext(p);
    return p == text.c_str() + text.size();
}
}

TEST(Paths, EqualNoCase) {
    struct Case { const char* a; const char* b; bool equal; };
    const Case cases[] = {
        {".KWD", ".kwd", true}, {"Report.LNK", "report.lnk", true}, {"", "", true},
        {".kwd", ".kwl", false}, {".kw", ".kwd", false}, {"a", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(c.equal, EqualNoCase(c.a, c.b));
        // The answer must not depend on the order, above all where one text is the beginning of
        // the other, as with ".kw" and ".kwd".
        EXPECT_EQ(c.equal, EqualNoCase(c.b, c.a));
    }
    EXPECT_TRUE(EqualNoCase(nullptr, ""));
}

TEST(Paths, SeparatorsAreBothSlashes) {
    EXPECT_TRUE(IsPathSeparator('\\'));
    EXPECT_TRUE(IsPathSeparator('/'));
    // The terminator is among these so that a scan reaching the end of a text does not take it for
    // one more separator.
    for (char c : {':', '.', 'a', '\0', ' '}) EXPECT_FALSE(IsPathSeparator(c)) << c;
}

TEST(Paths, GetPathRoot) {
    struct Case { const char* path; const char* root; };
    // The root runs up to and including the first separator, so "/home/user/a.txt" gives "/".
    // After two leading separators it takes in server and share: "\\srv\vol\Docs\a.txt" gives
    // "\\srv\vol\". Where the closing separator is missing, the whole text is the root, as with
    // "C:" or "a.txt". Slashes come back as they were written.
    const Case cases[] = {
        {"C:\\Docs\\a.txt", "C:\\"},
        {"\\\\srv\\vol\\Docs\\a.txt", "\\\\srv\\vol\\"},
        {"\\\\srv", "\\\\srv"},
        {"\\\\srv\\", "\\\\srv\\"},
        {"\\\\srv\\vol", "\\\\srv\\vol"},
        {"\\\\srv\\vol\\", "\\\\srv\\vol\\"},
        {"//srv/vol/a", "//srv/vol/"},
        {"\\\\", "\\\\"},
        {"a.txt", "a.txt"},
        {"C:", "C:"},
        {"C:\\", "C:\\"},
        {"C:/Docs/a.txt", "C:/"},
        {"/home/user/a.txt", "/"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(c.root, RootOf(c.path));
    }
    CKWString root("stale");
    GetPathRoot(nullptr, &root);
    EXPECT_STREQ("", root.Get());
}

TEST(Paths, GetPathRootOfOverlongPathsStaysWithinTheLimit) {
    // One less than KW_MAX_PATH leaves room for the terminator in a buffer of that size.
    const size_t limit = KW_MAX_PATH - 1;
    struct Case { const char* what; std::string path; size_t rootLength; };
    // Only the root is limited, not the path: a drive with 600 characters behind it still gives
    // the 3 of "C:\". In the last row the separator stands at index `limit`, so root and separator
    // together would be one too long, and the separator is dropped.
    const Case cases[] = {
        {"no separator", std::string(600, 'a'), limit},
        {"network, no share", "\\\\" + std::string(600, 's'), limit},
        {"network, long share", "\\\\srv\\" + std::string(600, 'v'), limit},
        {"drive, long rest", "C:\\" + std::string(600, 'd'), 3},
        {"separator just past the limit", std::string(limit, 'x') + "\\rest", limit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string root = RootOf(c.path);
        EXPECT_EQ(c.rootLength, root.size());
        EXPECT_EQ(c.path.substr(0, root.size()), root);
    }
}

TEST(Paths, GetPathRootKeepsWholeCharacters) {
    for (const NarrowChar& c : NarrowSamples()) {
        SCOPED_TRACE(c.name);
        std::string longName;
        while (longName.size() < 2 * KW_MAX_PATH) longName += c.bytes;
        std::string root = RootOf(longName);
        EXPECT_LE(root.size(), KW_MAX_PATH - 1);
        // Together with the check above, this asks for the longest root that fits. With a limit of
        // 10 and characters of 3 bytes, 9 passes, since 9 + 3 is over 10; 6 would fail, since
        // another character had room.
        EXPECT_GT(root.size() + c.bytes.size(), KW_MAX_PATH - 1);
        EXPECT_TRUE(WholeCharacters(root));
        // The name repeats a single character, so a remainder would mean that the cut went through
        // the middle of one.
        EXPECT_EQ(0u, root.size() % c.bytes.size());

        // In some double-byte code pages the second byte of a character can equal the backslash.
        // Such a byte in a server or share name must not end the root early.
        std::string server = "\\\\" + c.bytes + "srv\\" + c.bytes + "vol\\";
        EXPECT_EQ(server, RootOf(server + c.bytes + "\\" + c.bytes + ".txt"));
        EXPECT_EQ("C:\\", RootOf("C:\\" + c.bytes + "\\a.txt"));
    }
}

TEST(Paths, AppendPathComponentLooksAtTheLastWholeCharacter) {
    for (const NarrowChar& c : NarrowSamples()) {
        SCOPED_TRACE(c.name);
        // If the last byte of the sample happens to equal the separator, a look at that byte alone
        // would leave the separator out.
        CKWString path(("C:" + S + c.bytes).c_str());
        AppendPathComponent(&path, "a.txt");
        EXPECT_EQ("C:" + S + c.bytes + S + "a.txt", path.Get());
    }
}

TEST(Paths, AppendPathComponent) {
    struct Case { std::string path; const char* name; std::string expected; };
    // An empty path gets no separator, so the name stays relative: "a.txt", not "\a.txt". An empty
    // name still adds one to a path that lacks it. The 600 characters show that joining, unlike
    // GetPathRoot, does not cut at KW_MAX_PATH.
    const Case cases[] = {
        {"C:" + S + "Docs", "a.txt", "C:" + S + "Docs" + S + "a.txt"},
        {"C:" + S + "Docs" + S, "a.txt", "C:" + S + "Docs" + S + "a.txt"},
        {"", "a.txt", "a.txt"},
        {"C:" + S + "Docs", "", "C:" + S + "Docs" + S},
        {"", "", ""},
        // Only the platform's own separator counts as an ending one.
        {"C:" + S + "Docs" + OtherSeparator, "a.txt", "C:" + S + "Docs" + OtherSeparator + S + "a.txt"},
        {std::string(600, 'p'), "n", std::string(600, 'p') + S + "n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " + " + c.name);
        CKWString path(c.path.c_str());
        AppendPathComponent(&path, c.name);
        EXPECT_EQ(c.expected, path.Get());
        EXPECT_EQ(c.expected.size(), path.Length());
    }
}

TEST(Paths, AppendLimited) {
    struct Case { const char* text; const char* suffix; size_t limit; const char* expected; };
    // The suffix is kept whole and the text gives way: "Quarterly" with "1" within 8 keeps 8 - 1 =
    // 7 characters and becomes "Quarter1". A suffix of 8 leaves nothing of the text. The limit
    // holds without a suffix too, so "Quarterly" alone is cut to "Quarterl". In no row is the
    // suffix longer than the limit.
    const Case cases[] = {
        {"Quarterly", "1", 8, "Quarter1"},
        {"Plan", "12", 8, "Plan12"},
        {"Plan123", "4", 8, "Plan1234"},
        {"Planning", "", 8, "Planning"},
        {"Quarterly", "", 8, "Quarterl"},
        {"", "1", 8, "1"},
        {"Quarterly", "12345678", 8, "12345678"},
        {"abc", "", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " + " + c.suffix + " within " + std::to_string(c.limit));
        CKWString text(c.text);
        AppendLimited(&text, c.suffix, c.limit);
        EXPECT_STREQ(c.expected, text.Get());
        EXPECT_LE(text.Length(), c.limit);
    }
}

TEST(Paths, AppendLimitedNeverCutsACharacter) {
    for (const NarrowChar& c : NarrowSamples()) {
        const size_t width = c.bytes.size();
        const std::string text = "ab" + c.bytes + c.bytes;
        // The limits run from 3, just enough for "ab" and the suffix, to the length at which
        // nothing is cut. With 3-byte characters the text has 8 bytes. A limit of 7 leaves 7 - 1 -
        // 2 = 4 bytes after "ab", which hold one character, so the result has 6 bytes and one
        // stays unused. A limit of 9 keeps all.
        for (size_t limit = 3; limit <= text.size() + 1; ++limit) {
            SCOPED_TRACE(std::string(c.name) + " within " + std::to_string(limit));
            // "ab", then as many whole characters as fit before the suffix.
            size_t kept = limit - 1 >= text.size() ? 2 : (limit - 1 - 2) / width;
            std::string expected = "ab";
            for (size_t i = 0; i < kept && i < 2; ++i) expected += c.bytes;
            expected += "1";
            CKWString s(text.c_str());
            AppendLimited(&s, "1", limit);
            EXPECT_EQ(expected, s.Get());
            EXPECT_LE(s.Length(), limit);
            EXPECT_TRUE(WholeCharacters(s.Get()));
        }
    }
}

TEST(Paths, FileNameExtensionBaseAndDirectory) {
    struct Case { std::string path; const char* name; const char* extension; const char* base; std::string directory; };
    // Directory, base name and extension joined give the path again in each row. The directory
    // keeps its final separator. The last dot starts the extension, but only within the file name,
    // so "Docs.old" does not count. A name that begins with its only dot is all extension, and a
    // dot at the end is an extension of its own.
    const Case cases[] = {
        {"C:\\Docs\\Report.doc", "Report.doc", ".doc", "Report", "C:\\Docs\\"},
        {"/home/u/Report.doc", "Report.doc", ".doc", "Report", "/home/u/"},
        {"C:\\Docs.old\\Report", "Report", "", "Report", "C:\\Docs.old\\"},
        {"a.b.txt", "a.b.txt", ".txt", "a.b", ""},
        {"C:\\Docs\\", "", "", "", "C:\\Docs\\"},
        {"C:\\Docs\\.kwl", ".kwl", ".kwl", "", "C:\\Docs\\"},
        {"name.", "name.", ".", "name", ""},
        {"", "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_STREQ(c.name, PathFileName(c.path.c_str()));
        EXPECT_STREQ(c.extension, PathExtension(c.path.c_str()));
        EXPECT_STREQ(c.base, PathBaseName(c.path.c_str()).Get());
        // PathDirectory and PathBaseName return strings of their own, which live until the end of
        // the check, so Get() may be used within it but not kept.
        EXPECT_EQ(c.directory, PathDirectory(c.path.c_str()).Get());
    }
}

TEST(Paths, FileNameStepsByWholeCharacters) {
    for (const NarrowChar& c : NarrowSamples()) {
        SCOPED_TRACE(c.name);
        const std::string name = c.bytes + c.bytes + "." + c.bytes;
        // The sample stands in the folder, the base name and the extension, so each search has to
        // step over it.
        const std::string path = "C:\\" + c.bytes + "\\" + name;
        EXPECT_EQ(name, PathFileName(path.c_str()));
        EXPECT_EQ("." + c.bytes, PathExtension(path.c_str()));
        EXPECT_EQ(c.bytes + c.bytes, PathBaseName(path.c_str()).Get());
    }
}

class ClassifyPathTest : public FsTest {};

TEST_F(ClassifyPathTest, KindsOfExistingAndMissingPaths) {
    // Folders named like an archive and a shortcut show that being a folder counts before the
    // extension.
    ASSERT_EQ(0, PlatCreateDirectory((dir / "folder.kwd").c_str()));
    ASSERT_EQ(0, PlatCreateDirectory((dir / "links.lnk").c_str()));
    const char* files[] = {"Report.LNK", "Keepwrt.kwl", "Old.KWL", "tool.exe", "TOOL.COM", "doc.kwd",
                           "notes.txt", "noext", "archive.kwd.bak", "trailing."};
    for (const char* f : files) WriteWholeFile(dir / f, "x");
    // The slash binds tighter than the plus: dir is joined with "links.lnk" first, and the rest is
    // appended as plain text.
    WriteWholeFile(dir / "links.lnk" + S + "readme", "x");

    struct Case { std::string path; PathKind kind; };
    // Existence comes first, then folder or file, and only then the extension, whose case does not
    // matter. So "gone.kwd" is missing and not an archive, and "archive.kwd.bak" goes by ".bak".
    // The file in "links.lnk" goes by its own name, not its folder's. A name of 600 characters,
    // more than common file systems allow, also counts as missing.
    const Case cases[] = {
        {dir / "Report.LNK", PATH_SHORTCUT},
        {dir / "Keepwrt.kwl", PATH_CATALOG},
        {dir / "Old.KWL", PATH_CATALOG},
        {dir / "tool.exe", PATH_PROGRAM},
        {dir / "TOOL.COM", PATH_PROGRAM},
        {dir / "doc.kwd", PATH_ARCHIVE},
        {dir / "notes.txt", PATH_OTHER},
        {dir / "noext", PATH_OTHER},
        {dir / "archive.kwd.bak", PATH_OTHER},
        {dir / "trailing.", PATH_OTHER},
        {dir / "folder.kwd", PATH_DIRECTORY},
        {dir / "folder.kwd" + S, PATH_DIRECTORY},
        {dir.Path(), PATH_DIRECTORY},
        {dir / "links.lnk" + S + "readme", PATH_OTHER},
        {dir / "gone.kwd", PATH_MISSING},
        {dir / "gone.lnk", PATH_MISSING},
        {dir / "gone", PATH_MISSING},
        {dir / "no folder" + S + "doc.kwd", PATH_MISSING},
        {dir / std::string(600, 'n') + ".kwd", PATH_MISSING},
        {"", PATH_MISSING},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(c.kind, ClassifyPath(c.path.c_str()));
    }
    EXPECT_EQ(PATH_MISSING, ClassifyPath(nullptr));
}
