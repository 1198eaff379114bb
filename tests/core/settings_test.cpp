/*
 * Checks the INI back-end of the settings record, the choice between INI file and registry, and
 * the number parser behind the stored values. Most tests write a file or save a record in the
 * fixture's folder, load a new record from it, and compare fields or the file text byte for byte.
 * Setting the program directory comes first, because the INI path and the default archive path
 * derive from it. Damaged input must end in defaults, and a failed save must leave the old file as
 * it was.
 */
#include "core/settings.h"

#include <climits>

#include "core/settingsini.h"

#include "support/fsfixture.h"

namespace {
// Compared byte for byte, so group order, CRLF line ends and the blank lines between groups are
// part of the expectation.
const char* const FIRST_RUN_TEXT =
    "[Keepwrite]\r\nVersion=1\r\n\r\n"
    "[Settings]\r\nArchivePath=\r\n\r\n"
    "[MainWindow]\r\nWindow=10 10 500 500 0\r\n\r\n"
    "[DrivePolicy]\r\n2=60 600\r\n4=15 600\r\n";

struct Policy {
    int32_t type, reachable, unreachable;
    // Needed by EXPECT_EQ, which compares whole vectors of policies.
    bool operator==(const Policy& o) const {
        return type == o.type && reachable == o.reachable && unreachable == o.unreachable;
    }
};

// Copies just the used entries and keeps their table order, so a comparison also catches a changed
// order.
std::vector<Policy> PoliciesOf(const SettingsRecord& s) {
    std::vector<Policy> policies;
    for (int i = 0; i < s.drivePolicy.count; ++i) {
        const DrivePolicy& e = s.drivePolicy.entries[i];
        policies.push_back(Policy{e.driveType, e.reachableInterval, e.unreachableInterval});
    }
    return policies;
}

std::vector<int32_t> RectOf(const SettingsRecord& s) {
    return {s.normalRect.left, s.normalRect.top, s.normalRect.right, s.normalRect.bottom};
}

// Drive type, interval while reachable, interval while unreachable.
const std::vector<Policy> DEFAULT_POLICIES = {{2, 60, 600}, {4, 15, 600}};

class SettingsTest : public FsTest {
protected:
    // The separator at the end is needed, because the file and folder names are appended to this
    // text directly.
    std::string ProgramDirectory() const { return dir.Path() + PLAT_PATH_SEPARATOR; }
    std::string IniFile() const { return dir / "Keepwrt.ini"; }
    // A fresh record on the INI back-end, as the main window object starts.
    SettingsRecord Fresh() const {
        SettingsRecord s;
        s.SetProgramDirectory(ProgramDirectory().c_str());
        return s;
    }
    SettingsRecord Loaded() const {
        SettingsRecord s = Fresh();
        LoadSettings(&s);
        return s;
    }
    // The configured path stays empty while the effective path falls back to "Archive" in the
    // program directory; the two are checked apart.
    void ExpectDefaults(const SettingsRecord& s) const {
        EXPECT_EQ("", std::string(s.configuredArchivePath));
        EXPECT_EQ(ProgramDirectory() + "Archive", std::string(s.archivePath));
        EXPECT_EQ((std::vector<int32_t>{10, 10, 500, 500}), RectOf(s));
        EXPECT_FALSE(s.minimized);
        EXPECT_EQ(DEFAULT_POLICIES, PoliciesOf(s));
    }
};

TEST_F(SettingsTest, ArchivePathRule) {
    SettingsRecord s = Fresh();
    EXPECT_EQ(IniFile(), std::string(s.iniPath));
    EXPECT_EQ(ProgramDirectory() + "Archive", std::string(s.archivePath));
    s.SetArchivePath("E:\\Kept");
    EXPECT_EQ("E:\\Kept", std::string(s.archivePath));
    EXPECT_EQ("E:\\Kept", std::string(s.GetConfiguredArchivePath()));
    // An empty path means "not configured" and brings the default back, rather than leaving
    // E:\Kept in force.
    s.SetArchivePath("");
    EXPECT_EQ(ProgramDirectory() + "Archive", std::string(s.archivePath));

    SettingsRecord bare;
    // Without a program directory there is no INI path at all, and the default archive path
    // becomes relative.
    bare.SetProgramDirectory("");
    EXPECT_EQ("", std::string(bare.iniPath));
    EXPECT_EQ("Archive", std::string(bare.archivePath));
}

TEST_F(SettingsTest, FirstRunUsesDefaultsAndWritesAllFourGroups) {
    SettingsRecord s = Loaded();
    ExpectDefaults(s);
    // Loading alone must not create the file; the save below does.
    EXPECT_FALSE(FileExists(IniFile()));
    ASSERT_EQ(0, SaveSettings(s, true));
    EXPECT_EQ(FIRST_RUN_TEXT, ReadWholeFile(IniFile()));
    // The INI file is the one entry in the folder, so the save left no helper file behind.
    EXPECT_EQ(std::vector<std::string>{"Keepwrt.ini"}, ListFolder(dir.Path()));
}

TEST_F(SettingsTest, EverySettingRoundTrips) {
    SettingsRecord s = Fresh();
    s.SetArchivePath("D:\\Documents\\Old Versions");
    // The record does not check that the rectangle makes sense: a bottom far above the top is
    // stored and read back as it is.
    s.normalRect = SettingsRect{-32000, -5, INT32_MAX, INT32_MIN};
    s.minimized = true;
    s.drivePolicy.SetDrivePolicy(2, 1, 2);
    s.drivePolicy.SetDrivePolicy(3, 5, 30);
    // A negative interval and a zero must survive too.
    s.drivePolicy.SetDrivePolicy(6, -1, 0);
    ASSERT_EQ(0, SaveSettings(s, true));

    SettingsRecord r = Loaded();
    EXPECT_EQ("D:\\Documents\\Old Versions", std::string(r.configuredArchivePath));
    EXPECT_EQ("D:\\Documents\\Old Versions", std::string(r.archivePath));
    EXPECT_EQ((std::vector<int32_t>{-32000, -5, INT32_MAX, INT32_MIN}), RectOf(r));
    EXPECT_TRUE(r.minimized);
    // Type 2 is replaced in its place, while 3 and 6 are appended in the order they were set.
    EXPECT_EQ((std::vector<Policy>{{2, 1, 2}, {4, 15, 600}, {3, 5, 30}, {6, -1, 0}}), PoliciesOf(r));

    // A second save of what was loaded gives the same text.
    std::string first = ReadWholeFile(IniFile());
    ASSERT_EQ(0, SaveSettings(r, true));
    EXPECT_EQ(first, ReadWholeFile(IniFile()));
}

TEST_F(SettingsTest, DamagedFilesGiveDefaults) {
    std::string garbage;
    // A fixed sequence, so a failure can be repeated. As 131 is odd, 256 steps run through all
    // byte values, including zero bytes and line ends.
    for (int i = 0; i < 2000; ++i) garbage += static_cast<char>((i * 131 + 7) & 0xFF);
    // A value counts as a whole or not at all: "1 2 3 4" lacks the fifth number, commas end the
    // parsing after the first one, and five good numbers followed by 300 spaces make the value too
    // long. The string with zero bytes needs its length of 4 + 10 = 14 given, or it would end at
    // the first byte.
    const std::string cases[] = {
        "",
        garbage,
        std::string("\0\0\0\0[Settings]", 14),
        "[Settings]\r\nArchivePath=\r\n[MainWindow]\r\nWindow=\r\n",
        "[MainWindow]\r\nWindow=1 2 3 4\r\n",
        "[MainWindow]\r\nWindow=a b c d e\r\n",
        "[MainWindow]\r\nWindow=1,2,3,4,5\r\n",
        "[Settings]\r\nArchivePath=" + std::string(300, 'x') + "\r\n",
        "[DrivePolicy]\r\n2=5\r\n4=\r\n7=1 2\r\n-1=1 2\r\n",
        "[MainWindow]\nWindow=1 2 3 4 5" + std::string(300, ' ') + "6\n",
    };
    // The case without a file. The flag is set beforehand so that a load which leaves it alone
    // would be noticed.
    SettingsRecord none = Fresh();
    none.minimized = true;
    LoadSettings(&none);
    ExpectDefaults(none);
    for (const std::string& text : cases) {
        WriteWholeFile(IniFile(), text);
        SettingsRecord s = Fresh();
        s.minimized = true;
        LoadSettings(&s);
        // Shortened so that the long cases do not flood the failure message.
        SCOPED_TRACE(text.substr(0, 60));
        ExpectDefaults(s);
    }
}

struct ValueCase {
    const char* text;
    std::vector<int32_t> rect;
    bool minimized;
    std::vector<Policy> policies;
};

// Parsing goes from number to number and ignores what follows the last one needed. A sign starts a
// new number, so "+1-2" gives 1 and -2; numbers out of range are clamped to the int32_t limits; a
// flag of 7 counts as minimized. Policies replace a default in its place or go to the end, which
// is why type 0 comes after 2 and 4 although the file names it before 2.
TEST_F(SettingsTest, ValuesAreParsedAsDecimalNumbers) {
    const ValueCase cases[] = {
        {"[MainWindow]\r\nWindow=  20\t30 400 300 7 trailing\r\n", {20, 30, 400, 300}, true, DEFAULT_POLICIES},
        {"[MainWindow]\r\nWindow=+1-2 3 4 0\r\n", {1, -2, 3, 4}, false, DEFAULT_POLICIES},
        {"[MainWindow]\r\nWindow=99999999999 -99999999999 0 0 0\r\n", {INT32_MAX, INT32_MIN, 0, 0}, false,
         DEFAULT_POLICIES},
        {"[DrivePolicy]\r\n3=5 30\r\n", {10, 10, 500, 500}, false, {{2, 60, 600}, {4, 15, 600}, {3, 5, 30}}},
        {"[DrivePolicy]\r\n4=1 2\r\n0=3 4\r\n2=7 8 9\r\n", {10, 10, 500, 500}, false,
         {{2, 7, 8}, {4, 1, 2}, {0, 3, 4}}},
        {"[drivepolicy]\r\n6 = 9 99\r\n", {10, 10, 500, 500}, false, {{2, 60, 600}, {4, 15, 600}, {6, 9, 99}}},
    };
    for (const ValueCase& c : cases) {
        WriteWholeFile(IniFile(), c.text);
        SettingsRecord s = Loaded();
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.rect, RectOf(s));
        EXPECT_EQ(c.minimized, s.minimized);
        EXPECT_EQ(c.policies, PoliciesOf(s));
    }
}

TEST_F(SettingsTest, LoadedPolicyIsWrittenBackInTableOrder) {
    // Type 7 is not accepted as a policy but has to survive the save as text.
    WriteWholeFile(IniFile(), "[DrivePolicy]\r\n3=5 30\r\n7=1 2\r\n");
    SettingsRecord s = Loaded();
    ASSERT_EQ(0, SaveSettings(s, true));
    // Unknown entries of the file stay where they were, as the profile calls leave them.
    EXPECT_EQ("[DrivePolicy]\r\n3=5 30\r\n7=1 2\r\n2=60 600\r\n4=15 600\r\n"
              "\r\n[Keepwrite]\r\nVersion=1\r\n"
              "\r\n[Settings]\r\nArchivePath=\r\n"
              "\r\n[MainWindow]\r\nWindow=10 10 500 500 0\r\n",
              ReadWholeFile(IniFile()));
    // The loaded table starts with the defaults, so type 3 comes last although the file lists it
    // first.
    EXPECT_EQ((std::vector<Policy>{{2, 60, 600}, {4, 15, 600}, {3, 5, 30}}), PoliciesOf(Loaded()));
}

TEST_F(SettingsTest, WindowIsWrittenOnlyWhileTheWindowExists) {
    SettingsRecord s = Fresh();
    s.normalRect = SettingsRect{1, 2, 3, 4};
    // With false the window group is left out, and the changed rectangle is not stored; the other
    // groups are still written.
    ASSERT_EQ(0, SaveSettings(s, false));
    std::string text = ReadWholeFile(IniFile());
    EXPECT_EQ(std::string::npos, text.find("MainWindow"));
    EXPECT_NE(std::string::npos, text.find("[DrivePolicy]"));
}

TEST_F(SettingsTest, FailedSaveKeepsTheOldFile) {
    SettingsRecord s = Fresh();
    s.SetArchivePath("C:\\First");
    ASSERT_EQ(0, SaveSettings(s, true));
    const std::string before = ReadWholeFile(IniFile());
    s.SetArchivePath("C:\\Second");
    // Makes the first write fail, and the save has to hand that error on unchanged.
    PlatArmFault(PLAT_FAULT_WRITE, 1, ERR_DISK_FULL);
    EXPECT_EQ(ERR_DISK_FULL, SaveSettings(s, true));
    EXPECT_EQ(before, ReadWholeFile(IniFile()));
    // Nothing half-written may stay beside the old file.
    EXPECT_EQ(std::vector<std::string>{"Keepwrt.ini"}, ListFolder(dir.Path()));
    EXPECT_EQ("C:\\First", std::string(Loaded().archivePath));
}

TEST_F(SettingsTest, UnreadableFileIsNotOverwritten) {
    // The filler alone reaches the size limit, so the text before it pushes the file over. The
    // valid path in the first lines must not be used.
    const std::string huge = "[Settings]\r\nArchivePath=C:\\Mine\r\n" + std::string(INI_MAX_FILE_SIZE, ';');
    WriteWholeFile(IniFile(), huge);
    SettingsRecord s = Loaded();
    ExpectDefaults(s);
    // Saving over a file that could not be read would lose its contents, so the save has to fail
    // instead.
    EXPECT_NE(0, SaveSettings(s, true));
    EXPECT_EQ(huge, ReadWholeFile(IniFile()));
}

TEST_F(SettingsTest, MissingProgramFolderStoresNothing) {
    const std::string gone = dir / "gone" + PLAT_PATH_SEPARATOR;
    SettingsRecord s;
    s.SetProgramDirectory(gone.c_str());
    s.SetArchivePath("C:\\Lost");
    // The missing folder is not created for the sake of the save.
    EXPECT_NE(0, SaveSettings(s, true));
    EXPECT_TRUE(ListFolder(dir.Path()).empty());
    SettingsRecord next;
    next.SetProgramDirectory(gone.c_str());
    // Loading reports nothing; the path set on the first record is gone and the default applies.
    LoadSettings(&next);
    EXPECT_EQ(gone + "Archive", std::string(next.archivePath));
}

TEST_F(SettingsTest, SaveArchivePathWritesOnlyThePath) {
    // No registry root and an empty key path select the INI file.
    ASSERT_EQ(0, SaveArchivePath("F:\\New", ProgramDirectory().c_str(), PLAT_NO_KEY, ""));
    EXPECT_EQ("[Settings]\r\nArchivePath=F:\\New\r\n", ReadWholeFile(IniFile()));

    WriteWholeFile(IniFile(), FIRST_RUN_TEXT);
    ASSERT_EQ(0, SaveArchivePath("G:\\Newer", ProgramDirectory().c_str(), PLAT_NO_KEY, ""));
    std::string expected = FIRST_RUN_TEXT;
    // The 12 skips "ArchivePath=", so the path goes in right behind the equals sign and the rest
    // of the text has to stay the same.
    expected.replace(expected.find("ArchivePath=") + 12, 0, "G:\\Newer");
    EXPECT_EQ(expected, ReadWholeFile(IniFile()));
    EXPECT_EQ("G:\\Newer", std::string(Loaded().archivePath));

    // An empty program directory leaves no file to write to, which must be reported as an error.
    EXPECT_NE(0, SaveArchivePath("H:\\Nowhere", "", PLAT_NO_KEY, ""));
}

struct ChoiceCase {
    int family;
    bool registryAvailable;
    bool usesRegistry;
};

// Family 0 stays on the INI file even when the registry is available; 1 and 2 use the registry,
// but fall back to the INI file when it is not.
TEST(SettingsBackendChoice, PlatformFamilyChoosesTheStore) {
    const ChoiceCase cases[] = {
        {0, true, false}, {0, false, false}, {1, true, true}, {2, true, true}, {1, false, false}, {2, false, false},
    };
    for (const ChoiceCase& c : cases) {
        SettingsRecord s;
        SelectSettingsBackend(&s, c.family, c.registryAvailable);
        SCOPED_TRACE(c.family);
        EXPECT_EQ(c.usesRegistry ? KW_REGISTRY_PATH : "", std::string(s.registryPath));
        EXPECT_EQ(c.usesRegistry ? PlatRegCurrentUser() : PLAT_NO_KEY, s.registryRoot);
    }
    SettingsRecord here;
    // Called without family and availability, the function decides for the running platform.
    SelectSettingsBackend(&here);
#if defined(_WIN32)
    EXPECT_EQ(KW_REGISTRY_PATH, std::string(here.registryPath));
#else
    EXPECT_EQ("", std::string(here.registryPath));
#endif
}

TEST(SettingsNumbers, ParsesLikeScanf) {
    int32_t v[3] = {};
    EXPECT_EQ(0, ParseSettingsNumbers("", v, 3));
    EXPECT_EQ(0, ParseSettingsNumbers("-", v, 3));
    // Decimal digits only: the 0 is read and the x ends the parsing, so one number comes back.
    EXPECT_EQ(1, ParseSettingsNumbers("0x10", v, 3));
    EXPECT_EQ(0, v[0]);
    EXPECT_EQ(1, ParseSettingsNumbers("12 -", v, 3));
    // Line breaks separate like spaces, and the fourth number is left alone because the array has
    // room for three.
    EXPECT_EQ(3, ParseSettingsNumbers("\n1\n2\n3\n4", v, 3));
    EXPECT_EQ((std::vector<int32_t>{1, 2, 3}), std::vector<int32_t>(v, v + 3));
    EXPECT_EQ(1, ParseSettingsNumbers("-2147483648", v, 1));
    EXPECT_EQ(INT32_MIN, v[0]);
    // Leading zeros must not be taken for an overflow, however many digits there are.
    EXPECT_EQ(1, ParseSettingsNumbers("000000000000000000000000042", v, 1));
    EXPECT_EQ(42, v[0]);
}
}
