/*
 * Checks the registry back-end of the settings record, on Windows builds alone. The fixture gives
 * a test its own registry key and folder: Fresh points a record at both, Loaded also reads it, and
 * Stored and Store reach the raw values past the settings code. Tests therefore compare what
 * SaveSettings wrote with the stored text, or plant text and see what LoadSettings makes of it.
 * The folder is there to show that no INI file is written or read.
 */
#include "core/settings.h"

#include "support/fsfixture.h"

#if defined(_WIN32)

namespace {
// Each run works under its own key below the current user's Software key and
// removes it afterwards.
class RegistrySettingsTest : public FsTest {
protected:
    void SetUp() override {
        // Named after the test's own folder, which no other process holds.
        testKey = "Software\\Keepwrite Test " + dir.Path().substr(dir.Path().find_last_of(PLAT_PATH_SEPARATOR) + 1);
        // Clears what an interrupted run may have left. The result is ignored, since normally
        // there is no such key yet.
        PlatRegDeleteKeyTree(PlatRegCurrentUser(), testKey.c_str());
        keyPath = testKey + "\\Tallow Systems\\Keepwrite\\1.1";
    }
    void TearDown() override {
        // Removes the key with its subkeys before the base class cleans up the folder whose name
        // the key carries.
        EXPECT_EQ(0, PlatRegDeleteKeyTree(PlatRegCurrentUser(), testKey.c_str()));
        FsTest::TearDown();
    }
    SettingsRecord Fresh() const {
        SettingsRecord s;
        s.SetProgramDirectory((dir.Path() + PLAT_PATH_SEPARATOR).c_str());
        // Without this call the record would stay on the INI file below the program directory.
        s.UseRegistry(PlatRegCurrentUser(), keyPath.c_str());
        return s;
    }
    SettingsRecord Loaded() const {
        SettingsRecord s = Fresh();
        LoadSettings(&s);
        return s;
    }
    // The stored text of one value, or "<missing>".
    std::string Stored(const char* group, const char* name, int* kind = nullptr) const {
        std::string path = keyPath + "\\" + group;
        PlatRegKey key = PLAT_NO_KEY;
        // Opened without creating, so that looking for a value does not itself make the group. On
        // this path kind is left unset.
        if (PlatRegOpenKey(PlatRegCurrentUser(), path.c_str(), false, &key) != 0) return "<missing>";
        std::string value;
        int k = 0;
        // The handle is closed before the error is looked at, so a missing value does not leak it.
        ErrCode err = PlatRegQueryValue(key, name, 1024, &value, &k);
        PlatRegCloseKey(key);
        if (kind) *kind = k;
        return err ? "<missing>" : value;
    }
    void Store(const char* group, const char* name, const std::string& value) const {
        std::string path = keyPath + "\\" + group;
        PlatRegKey key = PLAT_NO_KEY;
        // Here true creates the group if needed. A failed ASSERT leaves this helper only; the
        // calling test goes on.
        ASSERT_EQ(0, PlatRegOpenKey(PlatRegCurrentUser(), path.c_str(), true, &key));
        EXPECT_EQ(0, PlatRegSetString(key, name, value.c_str()));
        PlatRegCloseKey(key);
    }

    std::string testKey;
    std::string keyPath;
};

TEST_F(RegistrySettingsTest, FirstRunWritesTheFourGroupsAsStrings) {
    SettingsRecord s = Loaded();
    EXPECT_EQ(dir.Path() + PLAT_PATH_SEPARATOR + "Archive", std::string(s.archivePath));
    EXPECT_FALSE(s.minimized);
    EXPECT_EQ(2, s.drivePolicy.count);
    ASSERT_EQ(0, SaveSettings(s, true));

    int kind = 0;
    EXPECT_EQ("1", Stored("Keepwrite", "Version", &kind));
    EXPECT_EQ(PLAT_REG_STRING, kind);
    // The configured path is stored, not the default derived from the program directory, so it
    // stays empty although archivePath is filled.
    EXPECT_EQ("", Stored("Settings", "ArchivePath"));
    // Left, top, right, bottom, then the minimized flag.
    EXPECT_EQ("10 10 500 500 0", Stored("MainWindow", "Window"));
    EXPECT_EQ("60 600", Stored("DrivePolicy", "2"));
    EXPECT_EQ("15 600", Stored("DrivePolicy", "4"));
    // The registry alone holds the settings: no INI file appears.
    EXPECT_TRUE(ListFolder(dir.Path()).empty());
}

TEST_F(RegistrySettingsTest, EverySettingRoundTrips) {
    SettingsRecord s = Fresh();
    s.SetArchivePath("D:\\Old Versions");
    // Negative and largest values show that the numbers survive the trip through text.
    s.normalRect = SettingsRect{-32000, -32000, -31000, INT32_MAX};
    s.minimized = true;
    // Type 3 is not among the defaults and adds an entry, while type 4 replaces one: 2 + 1 = 3
    // entries.
    s.drivePolicy.SetDrivePolicy(3, 5, 30);
    s.drivePolicy.SetDrivePolicy(4, 1, 2);
    ASSERT_EQ(0, SaveSettings(s, true));

    SettingsRecord r = Loaded();
    EXPECT_EQ("D:\\Old Versions", std::string(r.archivePath));
    EXPECT_EQ(-32000, r.normalRect.left);
    EXPECT_EQ(-32000, r.normalRect.top);
    EXPECT_EQ(-31000, r.normalRect.right);
    EXPECT_EQ(INT32_MAX, r.normalRect.bottom);
    EXPECT_TRUE(r.minimized);
    ASSERT_EQ(3, r.drivePolicy.count);
    int32_t reachable = 0, unreachable = 0;
    r.drivePolicy.GetDrivePolicy(3, &reachable, &unreachable);
    EXPECT_EQ(5, reachable);
    EXPECT_EQ(30, unreachable);
    r.drivePolicy.GetDrivePolicy(4, &reachable, &unreachable);
    EXPECT_EQ(1, reachable);
    EXPECT_EQ(2, unreachable);
}

TEST_F(RegistrySettingsTest, MissingKeyAndUnusableValuesKeepDefaults) {
    // An INI file beside the program is never consulted on the registry back-end.
    WriteWholeFile(dir / "Keepwrt.ini", "[Settings]\r\nArchivePath=C:\\FromIni\r\n");
    // Loads while the key does not exist yet; that must give defaults and not pick up the INI
    // path.
    SettingsRecord s = Loaded();
    EXPECT_EQ("", std::string(s.configuredArchivePath));

    // One unusable value per rule: a path that is too long, four window numbers instead of five,
    // one interval instead of two, and a drive type that is not accepted.
    Store("Settings", "ArchivePath", std::string(300, 'x'));
    Store("MainWindow", "Window", "1 2 3 4");
    Store("DrivePolicy", "2", "5");
    Store("DrivePolicy", "7", "1 2");
    s = Fresh();
    // Set against the default, so the check below proves that loading resets the flag.
    s.minimized = true;
    LoadSettings(&s);
    EXPECT_EQ("", std::string(s.configuredArchivePath));
    EXPECT_EQ(10, s.normalRect.left);
    EXPECT_EQ(500, s.normalRect.bottom);
    EXPECT_FALSE(s.minimized);
    // The refused type 7 adds no entry, and the damaged entry for type 2 keeps its 60.
    ASSERT_EQ(2, s.drivePolicy.count);
    EXPECT_EQ(60, s.drivePolicy.entries[0].reachableInterval);
}

TEST_F(RegistrySettingsTest, SaveArchivePathWritesOnlyThePath) {
    ASSERT_EQ(0, SaveArchivePath("F:\\New", (dir.Path() + PLAT_PATH_SEPARATOR).c_str(), PlatRegCurrentUser(),
                                 keyPath.c_str()));
    EXPECT_EQ("F:\\New", Stored("Settings", "ArchivePath"));
    // A version value would mean that the other groups had been written as well.
    EXPECT_EQ("<missing>", Stored("Keepwrite", "Version"));
    EXPECT_EQ("F:\\New", std::string(Loaded().archivePath));
    EXPECT_TRUE(ListFolder(dir.Path()).empty());
}
}
#endif
