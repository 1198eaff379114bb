// Names proposed for rebuilt versions.
#include "archive/versionname.h"

#include "archivetest.h"

namespace archivetest {
namespace {

// Pins down how the file name for a rebuilt version is chosen, from the parts up to the whole. A
// generator seeded from a name and a time draws the numbers for short names, and a namer hands out
// candidates one by one, long ones first where they fit. A separate function reduces a stored name
// to a plain file name or falls back to the document's own. ProposeTest then checks the whole
// choice against real folders, where the check mode decides whether a file already there is
// accepted or passed over.
std::string In(const std::string& folder, const std::string& name) { return folder + PLAT_PATH_SEPARATOR + name; }

// The expected values fit state = (state * 7141 + 54773) % 259200 and draw = state * 99 / 259200,
// rounded down. The seed 636 is the sum of the character codes of "Report"; the first state is
// then 4596449 % 259200 = 190049 and the draw 72. Each draw builds on the last, so the order of
// the rows matters.
TEST(ShortNameGenerator, DrawsTheDocumentedSequence) {
    CKWShortNameGenerator generator("Report", 0);
    EXPECT_EQ(636u, generator.State());
    struct DrawCase {
        uint32_t draw;
        uint32_t state;
    };
    int drawn = 0;
    for (DrawCase c : {DrawCase{72, 190049}, DrawCase{8, 23482}, DrawCase{14, 37335}}) {
        SCOPED_TRACE("draw " + std::to_string(++drawn));
        EXPECT_EQ(c.draw, generator.Draw());
        EXPECT_EQ(c.state, generator.State());
    }
}

TEST(ShortNameGenerator, SeedsWithSignedCharactersAndTheTimesLowPart) {
    // 0xE9 counts as -23: 636 - 23 wraps below zero and back into range.
    CKWShortNameGenerator accented("\xE9", 0);
    // The wrap is that of 32 bits: 0u - 23u is 4294967273, which leaves 23273, not 259200 - 23.
    EXPECT_EQ((0u - 23u) % 259200u, accented.State());
    CKWShortNameGenerator timed("", 0x1234567800000005ULL);
    EXPECT_EQ(5u, timed.State());
}

TEST(VersionNamer, ShortNamesDrawThenCount) {
    CKWVersionNamer namer("D", "Report.doc", " 12-25-98 10.30 AM", 8, 0);
    std::vector<std::string> names;
    for (int i = 0; i < 102; ++i) {
        CKWString path;
        ASSERT_EQ(0, namer.Next(&path));
        names.push_back(path.Get());
    }
    // The suffixes 72, 8 and 14 are the generator's first three draws for "Report" and time 0.
    EXPECT_EQ(In("D", "Report72.doc"), names[0]);
    EXPECT_EQ(In("D", "Report8.doc"), names[1]);
    EXPECT_EQ(In("D", "Report14.doc"), names[2]);
    // "Report100" would have nine characters, so the stem gives up its last letter to stay within
    // the limit of 8.
    EXPECT_EQ(In("D", "Repor100.doc"), names[100]);
    EXPECT_EQ(In("D", "Repor101.doc"), names[101]);
}

TEST(VersionNamer, LongNamesThenNumberedOnes) {
    CKWVersionNamer namer("D", "Report.doc", " 12-25-98 10.30 AM", 255, 0);
    CKWString path;
    ASSERT_EQ(0, namer.Next(&path));
    EXPECT_EQ(In("D", "Report 12-25-98 10.30 AM.doc"), path.Get());
    ASSERT_EQ(0, namer.Next(&path));
    EXPECT_EQ(In("D", "Report 12-25-98 10.30 AM (2).doc"), path.Get());
    ASSERT_EQ(0, namer.Next(&path));
    EXPECT_EQ(In("D", "Report 12-25-98 10.30 AM (3).doc"), path.Get());
}

TEST(VersionNamer, LongNamesOverTheLimitGiveWayToShortOnes) {
    // "Report 12-25-98 10.30 AM.doc" is 28 bytes: too long for 27.
    CKWVersionNamer tight("D", "Report.doc", " 12-25-98 10.30 AM", 27, 0);
    CKWString path;
    ASSERT_EQ(0, tight.Next(&path));
    EXPECT_EQ(In("D", "Report72.doc"), path.Get());

    // Room for the long name but not for " (2)".
    CKWVersionNamer numbered("D", "Report.doc", " 12-25-98 10.30 AM", 30, 0);
    ASSERT_EQ(0, numbered.Next(&path));
    ASSERT_EQ(0, numbered.Next(&path));
    // The numbered name would take 28 + 4 = 32 bytes against a limit of 30. The short names still
    // begin at the first draw, although a long name was handed out before.
    EXPECT_EQ(In("D", "Report72.doc"), path.Get());
}

// The folder's 250 characters, a separator and the 12 of "Report72.doc" make 263, and even
// "Report8.doc" makes 262. The names themselves are within the limit of 255, so it is the length
// of the whole path that rules them out.
TEST(VersionNamer, PathsBeyond259CharactersEndTheShortStages) {
    std::string folder(250, 'f');
    CKWVersionNamer namer(folder.c_str(), "Report.doc", " 12-25-98 10.30 AM", 255, 0);
    CKWString path;
    EXPECT_EQ(KW_FAILED, namer.Next(&path));
}

// Both kinds of slash separate components on any platform. Letter.txt, from the document's path,
// steps in when the last component is empty or only dots, holds a colon or a control character, or
// is the share of a bare network root: "\\srv\share\z" gives z, but "\\srv\share" does not give
// share.
TEST(VersionFileNames, OnlyTheLastComponentOfAStoredNameIsUsed) {
    struct Case {
        const char* stored;
        const char* used;
    } cases[] = {
        {"Report.doc", "Report.doc"},
        {"..\\..\\evil.txt", "evil.txt"},
        {"C:\\x\\y.txt", "y.txt"},
        {"\\\\srv\\share\\z", "z"},
        {"/etc/passwd", "passwd"},
        {"..", "Letter.txt"},
        {".", "Letter.txt"},
        {"...", "Letter.txt"},
        {"C:", "Letter.txt"},
        {"C:evil.txt", "Letter.txt"},
        {"name.txt:stream", "Letter.txt"},
        {"\\\\srv\\share", "Letter.txt"},
        {"\\\\srv\\share\\", "Letter.txt"},
        {"dir\\", "Letter.txt"},
        {"", "Letter.txt"},
        {"a\x01b", "Letter.txt"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.used, SafeVersionFileName(c.stored, "C:\\docs\\Letter.txt").Get()) << c.stored;
    // The fallback has to pass the same check, so two unusable names give an empty string.
    EXPECT_STREQ("", SafeVersionFileName("..", "C:\\docs\\..").Get());
}

// Windows reserves COM and LPT followed by one digit, superscripts included, in either case and
// with any extension, and drops dots and spaces at the end of a name. The last rows mark where the
// refusal stops: COM10 has two digits, CON takes none, and the space in "My Report .doc" is not at
// the end.
TEST(VersionFileNames, DeviceNamesAndNamesWindowsWouldShortenAreNotUsed) {
    // The superscript digits in the narrow code page's own bytes.
    const std::string one = PlatWideToNarrow(u"\u00B9", 1), two = PlatWideToNarrow(u"\u00B2", 1),
                      three = PlatWideToNarrow(u"\u00B3", 1);
    struct Case {
        std::string stored;
        std::string used;
    } cases[] = {
        {"COM" + one + ".txt", "Letter.txt"},
        {"com" + two, "Letter.txt"},
        {"LPT" + three + ".doc", "Letter.txt"},
        {"Lpt" + one + " .doc", "Letter.txt"},
        {"COM1.txt", "Letter.txt"},
        {"com0", "Letter.txt"},
        {"LPT9.x.y", "Letter.txt"},
        {"con .txt", "Letter.txt"},
        {"NUL", "Letter.txt"},
        {"CONOUT$", "Letter.txt"},
        {"Report.", "Letter.txt"},
        {"Report ", "Letter.txt"},
        {"Report.doc.", "Letter.txt"},
        {"Report.doc ", "Letter.txt"},
        {"..\\Report .", "Letter.txt"},
        {"COM10.txt", "COM10.txt"},
        {"COM" + one + one + ".txt", "COM" + one + one + ".txt"},
        {"CON" + one + ".txt", "CON" + one + ".txt"},
        {"Computer.txt", "Computer.txt"},
        {"My Report .doc", "My Report .doc"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.used, std::string(SafeVersionFileName(c.stored.c_str(), "C:\\docs\\Letter.txt").Get()))
            << c.stored;
    // When the document's own name will not do either, there is none.
    EXPECT_STREQ("", SafeVersionFileName(("COM" + two).c_str(), ("C:\\docs\\LPT" + one + ".txt").c_str()).Get());
    EXPECT_STREQ("", SafeVersionFileName("Report.", "C:\\docs\\Letter.").Get());
}

TEST(VersionCheckMode, FollowsThePlatformFamily) {
    int family = 0, major = 0;
    PlatGetVersion(&family, &major);
    // The mapping is spelled out for all families, but a run checks only the branch of its own
    // platform.
    int expected = family == PLAT_FAMILY_NT      ? VERSION_CHECK_NONE
                   : family == PLAT_FAMILY_WIN95 ? VERSION_CHECK_TIME
                                                 : VERSION_CHECK_TIME_STRICT;
    EXPECT_EQ(expected, VersionCheckModeForPlatform());
}

class ProposeTest : public ArchiveTest {
protected:
    void SetUp() override {
        ArchiveTest::SetUp();
        WriteArchive("Report.doc");
        out = dir.Path();
    }
    void WriteArchive(const std::string& versionName) {
        WriteWholeFile(Arc("r.kwd"), BuildArchiveBytes("C:\\docs\\Report.doc",
                                                       {{SEGMENT_NEWEST, versionName, "content", versionTime, 0}}));
    }
    // The path is copied out on failure too, so check the error first. Start exists at -1 to see
    // whether the call set it.
    ErrCode Propose(int mode, std::string* path, int* exists) {
        CKWString proposed;
        ErrCode err = archives.ProposeVersionFileName("r.kwd", 0, mode, out.c_str(), &proposed, exists);
        *path = proposed.Get();
        return err;
    }
    const FileTime versionTime = kTime0 + 1234 * kSecond;
    std::string out;
};

TEST_F(ProposeTest, FirstCandidateIsTheLongNameInTheGivenFolder) {
    std::string path;
    int exists = -1;
    ASSERT_EQ(0, Propose(VERSION_CHECK_NONE, &path, &exists));
    EXPECT_EQ(0, exists);
    EXPECT_EQ(out + PLAT_PATH_SEPARATOR, std::string(PathDirectory(path.c_str()).Get()));
    std::string name = PathFileName(path.c_str());
    EXPECT_EQ(0u, name.find("Report "));
    EXPECT_EQ(name.size() - 4, name.rfind(".doc"));
    EXPECT_EQ(std::string::npos, name.find_first_of("/:\\"));
    std::string again;
    ASSERT_EQ(0, Propose(VERSION_CHECK_NONE, &again, &exists));
    EXPECT_EQ(path, again);
    // Proposing creates nothing, which is why the second call could give the same path.
    EXPECT_TRUE(ListFolder(out).empty());
}

TEST_F(ProposeTest, CheckModesDecideWhetherAFileThereIsTheCopy) {
    std::string first, path;
    int exists = -1;
    ASSERT_EQ(0, Propose(VERSION_CHECK_NONE, &first, &exists));
    WriteDoc(first, "other", versionTime + kSecond);

    ASSERT_EQ(0, Propose(VERSION_CHECK_NONE, &path, &exists));
    EXPECT_EQ(first, path);
    EXPECT_EQ(1, exists);

    for (int mode : {VERSION_CHECK_TIME, VERSION_CHECK_TIME_STRICT}) {
        ASSERT_EQ(0, Propose(mode, &path, &exists));
        EXPECT_EQ(first.substr(0, first.size() - 4) + " (2).doc", path) << mode;
        EXPECT_EQ(0, exists);
    }

    // Only the time changes: the file still holds "other" where the version holds "content", so
    // the strict mode accepts it without comparing contents or length.
    SetLastWriteTime(first, versionTime);
    ASSERT_EQ(0, Propose(VERSION_CHECK_TIME_STRICT, &path, &exists));
    EXPECT_EQ(first, path);
    EXPECT_EQ(1, exists);

    // Even the copy of this very version is passed over when only a free name will do.
    ASSERT_EQ(0, Propose(VERSION_CHECK_FREE, &path, &exists));
    EXPECT_EQ(first.substr(0, first.size() - 4) + " (2).doc", path);
    EXPECT_EQ(0, exists);
}

TEST_F(ProposeTest, ADirectoryOfTheNameIsPassedOver) {
    std::string first, path;
    int exists = -1;
    ASSERT_EQ(0, Propose(VERSION_CHECK_NONE, &first, &exists));
    ASSERT_EQ(0, PlatCreateDirectory(first.c_str()));
    // This mode accepts an existing file of the name, but not a directory.
    ASSERT_EQ(0, Propose(VERSION_CHECK_NONE, &path, &exists));
    EXPECT_EQ(first.substr(0, first.size() - 4) + " (2).doc", path);
}

TEST_F(ProposeTest, CraftedVersionNamesStayInTheChosenFolder) {
    for (const char* crafted : {"..\\..\\evil.txt", "C:\\x\\y.txt", "\\\\srv\\share\\z", "/etc/passwd", "..",
                                "../..", "C:", "\\\\srv\\share"}) {
        WriteArchive(crafted);
        std::string path;
        int exists = -1;
        ASSERT_EQ(0, Propose(VERSION_CHECK_NONE, &path, &exists)) << crafted;
        EXPECT_EQ(out + PLAT_PATH_SEPARATOR, std::string(PathDirectory(path.c_str()).Get())) << crafted;
        std::string name = PathFileName(path.c_str());
        EXPECT_EQ(std::string::npos, name.find("..")) << crafted;
        EXPECT_EQ(std::string::npos, name.find(':')) << crafted;
    }
}

TEST_F(ProposeTest, WithoutAFolderTheStoredDocumentsFolderIsUsed) {
    // The fixture's archive names C:\docs, so it is written anew with a document in the test's own
    // folder.
    WriteWholeFile(Arc("r.kwd"), BuildArchiveBytes(Doc("Report.doc"),
                                                   {{SEGMENT_NEWEST, "Report.doc", "x", versionTime, 0}}));
    CKWString path;
    int exists = -1;
    ASSERT_EQ(0, archives.ProposeVersionFileName("r.kwd", 0, VERSION_CHECK_NONE, nullptr, &path, &exists));
    EXPECT_EQ(docs.Path() + PLAT_PATH_SEPARATOR, std::string(PathDirectory(path).Get()));
}

TEST_F(ProposeTest, FailuresOfTheArchive) {
    CKWString path;
    int exists = -1;
    EXPECT_EQ(ERR_FILE_NOT_FOUND, archives.ProposeVersionFileName("none.kwd", 0, 0, out.c_str(), &path, &exists));
    // The archive holds one version, index 0, so index 1 is just past the end.
    EXPECT_EQ(ERR_HANDLE_EOF, archives.ProposeVersionFileName("r.kwd", 1, 0, out.c_str(), &path, &exists));
    EXPECT_EQ(-1, exists);
}

TEST_F(ProposeTest, AMissingFolderEndsAfterAThousandCandidates) {
    CKWString path;
    int exists = -1;
    // Neither folder exists, so no candidate is usable and the search has to give up by itself.
    std::string missing = (dir / "missing") + PLAT_PATH_SEPARATOR + "deeper";
    EXPECT_EQ(KW_FAILED, archives.ProposeVersionFileName("r.kwd", 0, 0, missing.c_str(), &path, &exists));
}

}  // namespace
}  // namespace archivetest
