#include "enginefixture.h"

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
    DrivePolicyTable policy;
    ManualClock clock;
};

TEST_F(VolumeCacheTest, NetworkVolumeIsTestedOncePerIntervalAndTrustedBetween) {
    CKWVolumeCache cache(policy, clock);
    std::string doc = dir / "a.txt";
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
