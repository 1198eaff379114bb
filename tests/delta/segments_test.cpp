/*
 * Walks the segment chain of small archives built in memory and written to disk, looking segments
 * up by newest flag, by version index and by the offset of their successor. The main fixture lays
 * out three segments with a deleted one in the middle and works out their offsets; the other tests
 * use damaged or unopenable files. A failed lookup in a damaged chain must leave the caller's
 * offset alone, and walks that opened the file must close it again.
 */
#include "delta/segments.h"

#include "deltafiles.h"
#include "support/fsfixture.h"

namespace {
// Segments A (kept), B (deleted), C (kept, newest) after the archive header.
class SegmentChainTest : public FsTest {
protected:
    void SetUp() override {
        std::string a = SegmentBytes(SEGMENT_HEADER_SIZE + 100, SEGMENT_WRITTEN, std::string(100, 'a'));
        std::string b = SegmentBytes(SEGMENT_HEADER_SIZE + 7, SEGMENT_WRITTEN | SEGMENT_DELETED, std::string(7, 'b'));
        // The first segment starts right behind the archive header, and each later one where its
        // predecessor ends, so the offsets are running sums of the segment sizes.
        offsetB = ARCHIVE_HEADER_SIZE + static_cast<uint32_t>(a.size());
        offsetC = offsetB + static_cast<uint32_t>(b.size());
        WriteWholeFile(path, ArchiveWith("ccc", a + b));
    }

    // The walk closed the file: an exclusive open succeeds again.
    void ExpectClosed(const std::string& file) {
        HeldFile held(file, PLAT_SHARE_EXCLUSIVE);
        EXPECT_EQ(0, held.Result());
    }

    const std::string path = dir / "Report.kwd";
    uint32_t offsetB = 0, offsetC = 0;
};

TEST_F(SegmentChainTest, NewestIsTheFlaggedSegment) {
    SegmentHeader header;
    uint32_t offset = 0;
    ASSERT_EQ(0, FindNewestSegment(path.c_str(), &header, &offset));
    EXPECT_EQ(offsetC, offset);
    // The length covers the segment's header as well as its content, here the 3 bytes of "ccc".
    EXPECT_EQ(SEGMENT_HEADER_SIZE + 3, header.length);
    EXPECT_EQ(SEGMENT_NEWEST | SEGMENT_WRITTEN, header.flags);
    ExpectClosed(path);
}

TEST_F(SegmentChainTest, VersionIndexPassesOverDeletedSegments) {
    struct Case {
        int16_t index;
        ErrCode result;
        // Index 1 gives C, not B, because deleted segments take no number. That leaves two
        // versions, so 2 is past the end, and -1 fails the same way.
        uint32_t offset;
    } cases[] = {{0, 0, ARCHIVE_HEADER_SIZE}, {1, 0, offsetC}, {2, STATUS_END_OF_FILE, 0}, {-1, STATUS_END_OF_FILE, 0}};
    for (const Case& c : cases) {
        SegmentHeader header;
        // A marker value: it must still be there after a failed lookup.
        uint32_t offset = 12345;
        EXPECT_EQ(c.result, FindVersionSegment(path.c_str(), c.index, &header, &offset)) << c.index;
        EXPECT_EQ(c.result ? 12345u : c.offset, offset) << c.index;
        ExpectClosed(path);
    }
}

TEST_F(SegmentChainTest, PreviousSegmentEndsWhereTheGivenOneStarts) {
    SegmentHeader header;
    uint32_t offset = 0;
    ASSERT_EQ(0, FindPreviousSegment(path.c_str(), offsetC, &header, &offset));
    EXPECT_EQ(offsetB, offset);
    // Unlike the lookup by index, this one does not pass over deleted segments: the one before C
    // is B.
    EXPECT_EQ(SEGMENT_WRITTEN | SEGMENT_DELETED, header.flags);
    ASSERT_EQ(0, FindPreviousSegment(path.c_str(), offsetB, &header, &offset));
    EXPECT_EQ(ARCHIVE_HEADER_SIZE, offset);
    EXPECT_EQ(STATUS_END_OF_FILE, FindPreviousSegment(path.c_str(), ARCHIVE_HEADER_SIZE, &header, &offset));
    ExpectClosed(path);
}

TEST_F(FsTest, BrokenChainsEndTheWalkWithEndOfFile) {
    const std::string file = dir / "Broken.kwd";
    // Each case would mislead a careless walk. A length of 0 never moves on, and 0xFFFFF000 added
    // in 32 bits steps back by 4096 bytes; the flag for the newest segment does not excuse a bad
    // length either.
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"length 0", ArchiveWith("x", SegmentBytes(0, SEGMENT_WRITTEN, ""))},
        {"length 535", ArchiveWith("x", SegmentBytes(535, SEGMENT_WRITTEN, std::string(600, 'p')))},
        {"newest of length 0", std::string(ARCHIVE_HEADER_SIZE, '\0') + SegmentBytes(0, SEGMENT_NEWEST, "abc")},
        {"length past the end", ArchiveWith("x", SegmentBytes(100000, SEGMENT_WRITTEN, "short"))},
        {"length wrapping 32 bits", ArchiveWith("x", SegmentBytes(0xFFFFF000u, SEGMENT_WRITTEN, ""))},
        {"no newest segment", std::string(ARCHIVE_HEADER_SIZE, '\0') + SegmentBytes(SEGMENT_HEADER_SIZE, 0, "")},
        {"header cut short", std::string(ARCHIVE_HEADER_SIZE, '\0') + std::string(100, '\0')},
        {"archive header only", std::string(ARCHIVE_HEADER_SIZE, '\0')},
        {"empty file", std::string()},
    };
    for (const Case& c : cases) {
        WriteWholeFile(file, c.bytes);
        SegmentHeader header;
        uint32_t offset = 777;
        EXPECT_EQ(STATUS_END_OF_FILE, FindNewestSegment(file.c_str(), &header, &offset)) << c.what;
        EXPECT_EQ(STATUS_END_OF_FILE, FindVersionSegment(file.c_str(), 5, &header, &offset)) << c.what;
        EXPECT_EQ(STATUS_END_OF_FILE, FindPreviousSegment(file.c_str(), 1, &header, &offset)) << c.what;
        // Checked once after all three lookups, so none of them may have stored an offset on its
        // way to failing.
        EXPECT_EQ(777u, offset) << c.what;
        HeldFile held(file, PLAT_SHARE_EXCLUSIVE);
        EXPECT_EQ(0, held.Result()) << c.what;
    }
}

TEST_F(FsTest, WalkReportsWhyTheArchiveCannotBeOpened) {
    SegmentHeader header;
    uint32_t offset;
    EXPECT_EQ(ERR_FILE_NOT_FOUND, FindNewestSegment((dir / "missing.kwd").c_str(), &header, &offset));
    const std::string file = dir / "Held.kwd";
    WriteWholeFile(file, ArchiveWith("x"));
    HeldFile held(file, PLAT_SHARE_READ_WRITE);
    ASSERT_EQ(0, held.Result());
    // An archive that cannot be opened gives the open's own error, which callers can tell from the
    // STATUS_END_OF_FILE of a broken chain.
    EXPECT_EQ(ERR_SHARING_VIOLATION, FindNewestSegment(file.c_str(), &header, &offset));
}
}
