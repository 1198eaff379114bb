#include "enginefixture.h"

#include <fstream>

#include "base/paths.h"

namespace {
// A document path on a volume mounted inside another one (POSIX), whose
// drive type differs from that of the root of the path; empty where there is none.
std::string DocumentOnAMountOfItsOwnType(int* type, int* rootType) {
#if defined(_WIN32)
    (void)type;
    (void)rootType;
    return std::string();
#else
    std::ifstream mounts("/proc/self/mountinfo");
    std::string line;
    while (std::getline(mounts, line)) {
        // The fifth field is the mount point.
        size_t at = 0;
        for (int field = 0; field < 4 && at != std::string::npos; ++field) at = line.find(' ', at + 1);
        if (at == std::string::npos) continue;
        std::string point = line.substr(at + 1, line.find(' ', at + 1) - at - 1);
        if (point == "/" || point.find('\\') != std::string::npos) continue;
        std::string doc = point + "/kw-document-that-is-not-there.txt";
        CKWString volume, pathRoot;
        GetVolumeRoot(doc.c_str(), &volume);
        GetPathRoot(doc.c_str(), &pathRoot);
        if (volume == pathRoot) continue;
        *type = PlatGetDriveType(volume);
        *rootType = PlatGetDriveType(pathRoot);
        if (*type != *rootType) return doc;
    }
    return std::string();
#endif
}
}

TEST(SecondsBetween, TruncatesEachTimeAndClamps) {
    struct Case { FileTime a, b; int32_t expected; };
    const Case cases[] = {
        {25 * kSecond, 10 * kSecond, 15},
        {10 * kSecond, 25 * kSecond, -15},
        {3 * kSecond, kSecond + kSecond / 2, 2},        // 1.5 s apart across two whole seconds
        {kSecond * 3 - 1, kSecond + kSecond / 2, 1},    // 1.5 s apart within
        {133000000000000000ULL, 0, 2147483647},          // never stored lies far back
        {0, 133000000000000000ULL, -2147483647},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(c.expected, SecondsBetween(c.a, c.b));
    }
}

class VolumeCacheTest : public FsTest {
protected:
    VolumeCacheTest() { policy.SetDefaultDrivePolicy(); }
    // A document path on a volume whose root is the root of the path, so that
    // the record's drive type is taken as it stands (the file need not exist).
    std::string OnPathRootVolume(const std::string& name) {
        CKWString volume, pathRoot;
        GetVolumeRoot((dir / name).c_str(), &volume);
        GetPathRoot((dir / name).c_str(), &pathRoot);
        return volume == pathRoot ? dir / name : std::string(pathRoot.Get()) + "kw-not-there-" + name;
    }
    DrivePolicyTable policy;
    ManualClock clock;
};

TEST_F(VolumeCacheTest, NetworkVolumeIsTestedOncePerIntervalAndTrustedBetween) {
    CKWVolumeCache cache(policy, clock);
    std::string doc = OnPathRootVolume("a.txt");
    EXPECT_EQ(VOLUME_TESTED, cache.VolumeTest(doc.c_str(), PLAT_DRIVE_REMOTE, true));
    EXPECT_EQ(VOLUME_TESTED, cache.VolumeTest(doc.c_str(), PLAT_DRIVE_REMOTE, true));  // same pass
    ASSERT_EQ(1u, cache.Count());

    cache.BeginPass();
    clock.now += 10 * kSecond;
    EXPECT_EQ(VOLUME_TRUSTED, cache.VolumeTest(doc.c_str(), PLAT_DRIVE_REMOTE, true));
    cache.BeginPass();
    clock.now += 10 * kSecond;  // 20 s since the test: due again
    EXPECT_EQ(VOLUME_TESTED, cache.VolumeTest(doc.c_str(), PLAT_DRIVE_REMOTE, true));

    cache.BeginPass();
    cache.ForgetTestTimes();
    FileTime before = cache.Entry(0).lastTestTime;
    EXPECT_EQ(VOLUME_TESTED, cache.VolumeTest(doc.c_str(), PLAT_DRIVE_REMOTE, true));
    EXPECT_NE(before, cache.Entry(0).lastTestTime);
}

TEST_F(VolumeCacheTest, DocumentsOfOneVolumeShareOneEntryAndFixedDisksAreTestedEveryPass) {
    CKWVolumeCache cache(policy, clock);
    std::string a = dir / "a.txt", b = dir / "b.txt";
    cache.VolumeTest(a.c_str(), PLAT_DRIVE_FIXED, true);
    cache.VolumeTest(b.c_str(), PLAT_DRIVE_FIXED, true);
    EXPECT_EQ(1u, cache.Count());
    cache.BeginPass();
    EXPECT_EQ(VOLUME_TESTED, cache.VolumeTest(a.c_str(), PLAT_DRIVE_FIXED, true));
}

// The record's drive type comes from the root of its path; for a document on
// a volume mounted further down, the volume's own type counts.
TEST_F(VolumeCacheTest, AMountedVolumeHasItsOwnDriveType) {
    int type = 0, rootType = 0;
    const std::string doc = DocumentOnAMountOfItsOwnType(&type, &rootType);
    if (doc.empty()) GTEST_SKIP() << "no volume mounted below the root with a type of its own";
    CKWVolumeCache cache(policy, clock);
    cache.VolumeTest(doc.c_str(), static_cast<uint32_t>(rootType), true);
    ASSERT_EQ(1u, cache.Count());
    EXPECT_EQ(type, cache.Entry(0).driveType) << doc;
    int32_t reachable = -1, unreachable = -1;
    policy.GetDrivePolicy(type, &reachable, &unreachable);
    EXPECT_EQ(reachable, cache.Entry(0).reachableInterval);

    // Where the volume is the root of the path, the record's type stands.
    cache.VolumeTest(OnPathRootVolume("a.txt").c_str(), PLAT_DRIVE_REMOTE, true);
    ASSERT_EQ(2u, cache.Count());
    EXPECT_EQ(PLAT_DRIVE_REMOTE, cache.Entry(1).driveType);
}

// A mounted network volume keeps to the network policy: tested once per
// interval, not at every pass.
TEST_F(VolumeCacheTest, TheDrivePolicyAppliesToTheMountedVolume) {
    int type = 0, rootType = 0;
    const std::string doc = DocumentOnAMountOfItsOwnType(&type, &rootType);
    if (doc.empty()) GTEST_SKIP() << "no volume mounted below the root with a type of its own";
    DrivePolicyTable own;
    own.SetDrivePolicy(type, 60, 600);
    CKWVolumeCache cache(own, clock);
    EXPECT_EQ(VOLUME_TESTED, cache.VolumeTest(doc.c_str(), static_cast<uint32_t>(rootType), true));
    cache.BeginPass();
    clock.now += 10 * kSecond;
    EXPECT_EQ(VOLUME_TRUSTED, cache.VolumeTest(doc.c_str(), static_cast<uint32_t>(rootType), true));
}
