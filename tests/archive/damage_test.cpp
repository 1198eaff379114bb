// Damaged archives give errors, never a crash, a hang or a changed file.
#include <cstring>

#include "archivetest.h"

namespace archivetest {
namespace {

// Feeds hand-built broken archives to extraction and to the store job and checks their answers.
// Good() supplies a sound two-version archive, which the tests cut, patch or lengthen. Most cases
// then go through ExpectFailure, which writes the bytes as Memo.kwd, extracts version 0 and stores
// the memo set up here. The memo differs from the archived content, so a store that accepts the
// archive has something to write.
class DamageTest : public ArchiveTest {
protected:
    void SetUp() override {
        ArchiveTest::SetUp();
        doc = Doc("Memo.txt");
        WriteDoc(doc, "new content of the memo", kTime0 + 10 * kSecond);
        archive = Arc("Memo.kwd");
    }
    // An extraction of the oldest version, then a store, on the archive as it stands.
    void ExpectFailure(const std::string& bytes, ErrCode storeError, ErrCode extractError, const std::string& what) {
        WriteWholeFile(archive, bytes);
        std::string target = dir / "out";
        // Extraction comes first because a store that succeeds rewrites the archive.
        EXPECT_EQ(extractError, archives.ExtractVersion("Memo.kwd", 0, target.c_str())) << what;
        EXPECT_FALSE(FileExists(target)) << what;
        EXPECT_EQ(storeError, Store(doc, "Memo.kwd")) << what;
        // A store may succeed on an archive whose segment chain is whole and only a patch is bad.
        // The bytes must stay the same only when the store is refused.
        if (storeError) {
            EXPECT_EQ(bytes, ReadWholeFile(archive)) << what;
        }
        EXPECT_EQ(std::vector<std::string>{"Memo.kwd"}, ArchiveFolder()) << what;
    }
    std::string doc, archive;
};

// Version 0 is a patch on the newer content: the first 3 bytes of "the memo", then the literal
// "old", which gives "theold".
std::string Good() {
    return BuildArchiveBytes("C:\\Memo.txt", {{0, "Memo.txt", PatchCopy(0, 3) + PatchLiteral("old") + PatchEnd(),
                                               kTime0, 0},
                                              {SEGMENT_NEWEST, "Memo.txt", "the memo", kTime0 + kSecond, 0}});
}

// Offset of the newest segment in Good(): both headers, then the first patch of a 12-byte copy, an
// 11-byte literal (8 bytes and "old") and a 4-byte end.
uint32_t SecondSegment() { return ARCHIVE_HEADER_SIZE + SEGMENT_HEADER_SIZE + 12 + 11 + 4; }

// Overwrites four bytes of a copy, so the caller's string stays whole. At a segment's offset this
// is its length; four bytes further on it is its flags.
std::string WithLength(std::string bytes, uint32_t offset, uint32_t length) {
    memcpy(&bytes[offset], &length, 4);
    return bytes;
}

// The baseline: without it the failures below could come from the way the archive is built.
TEST_F(DamageTest, TheGoodArchiveWorks) {
    WriteWholeFile(archive, Good());
    std::string target = dir / "out";
    ASSERT_EQ(0, archives.ExtractVersion("Memo.kwd", 0, target.c_str()));
    EXPECT_EQ("theold", ReadWholeFile(target));
    EXPECT_EQ(0, Store(doc, "Memo.kwd"));
}

TEST_F(DamageTest, BrokenChainsEndAtTheEndOfTheFile) {
    std::string good = Good();
    uint32_t first = ARCHIVE_HEADER_SIZE, second = SecondSegment();
    // 535 is one less than a segment header. 0xFFFFFF00 added to the first offset in 32 bits wraps
    // round to 256 bytes before that segment.
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty file", ""},
        {"cut in the header", good.substr(0, 100)},
        {"header only", good.substr(0, ARCHIVE_HEADER_SIZE)},
        {"cut in a segment header", good.substr(0, ARCHIVE_HEADER_SIZE + 100)},
        {"length 0", WithLength(good, first, 0)},
        {"length 535", WithLength(good, first, 535)},
        {"length past the end", WithLength(good, first, 100000)},
        {"length overflowing 32 bits", WithLength(good, first, 0xFFFFFF00u)},
        {"newest length 0", WithLength(good, second, 0)},
        {"no newest segment", WithLength(good, second + 4, 0)},
        {"cut before the newest", good.substr(0, second + 10)},
        {"cut in the newest content", good.substr(0, good.size() - 1)},
        {"bytes after the newest", good + "tail"},
    };
    for (const Case& c : cases) ExpectFailure(c.bytes, ERR_ARCHIVE_DAMAGED, ERR_HANDLE_EOF, c.what);
}

TEST_F(DamageTest, PatchesThatRunPastTheirBaseOrTheirEnd) {
    // A copy beyond the newest content's end.
    ExpectFailure(BuildArchiveBytes("C:\\Memo.txt", {{0, "Memo.txt", PatchCopy(5, 100) + PatchEnd(), kTime0, 0},
                                                     {SEGMENT_NEWEST, "Memo.txt", "the memo", kTime0, 0}}),
                  0, ERR_HANDLE_EOF, "copy past the base");
    // A patch without its end operation that would read on into the next
    // segment, whose name field happens to hold an end operation.
    std::string unterminated = PatchLiteral("abc");
    // The name field starts 8 bytes into a segment, behind length and flags. The end operation
    // planted there must not be found by a reader of the first patch.
    std::string trap = BuildArchiveBytes(
        "C:\\Memo.txt", {{0, "Memo.txt", unterminated, kTime0, 0},
                         {SEGMENT_DELETED, std::string(), PatchEnd(), kTime0, 0},
                         {SEGMENT_NEWEST, "Memo.txt", "the memo", kTime0, 0}});
    uint32_t trapName = ARCHIVE_HEADER_SIZE + SEGMENT_HEADER_SIZE + static_cast<uint32_t>(unterminated.size()) + 8;
    memcpy(&trap[trapName], PatchEnd().data(), 4);
    ExpectFailure(trap, 0, ERR_HANDLE_EOF, "patch past its segment");
    // One byte past is past too: the end operation's last byte is the first
    // of the next segment, whose length (86 bytes of content and the header,
    // 0x26E) puts 0x6E there.
    const std::string end = PatchEnd();
    // The next case works only while the end operation's last byte equals the low byte of the
    // length 536 + 86 = 622.
    ASSERT_EQ('\x6E', end[3]);
    std::string byOne = BuildArchiveBytes(
        "C:\\Memo.txt", {{0, "Memo.txt", PatchLiteral("abc") + end.substr(0, 3), kTime0, 0},
                         {SEGMENT_NEWEST, "Memo.txt", std::string(86, 'm'), kTime0, 0}});
    ExpectFailure(byOne, 0, ERR_HANDLE_EOF, "patch one byte past its segment");
}

TEST_F(DamageTest, ANewestSegmentFlaggedDeletedIsNotReadAsAVersion) {
    // The walk has to stop at the newest segment even though it is flagged deleted. Otherwise the
    // live segment behind it would be counted as index 1.
    std::string bytes = BuildArchiveBytes("C:\\Memo.txt", {{0, "Memo.txt", PatchEnd(), kTime0, 0},
                                                           {SEGMENT_NEWEST | SEGMENT_DELETED, "Memo.txt", "x",
                                                            kTime0, 0},
                                                           {0, "Memo.txt", PatchEnd(), kTime0, 0}});
    WriteWholeFile(archive, bytes);
    std::string target = dir / "out";
    // Index 1 lies after the newest segment: nothing is stored there.
    EXPECT_EQ(ERR_HANDLE_EOF, archives.ExtractVersion("Memo.kwd", 1, target.c_str()));
    EXPECT_FALSE(FileExists(target));
}

TEST_F(DamageTest, EveryTruncationFailsCleanly) {
    std::string good = Good();
    std::string target = dir / "out";
    // Steps are coarse inside the archive header and single bytes after it, where the segments
    // lie. The whole file is left out, as it would succeed.
    for (size_t size = 0; size < good.size(); size += (size < ARCHIVE_HEADER_SIZE ? 512 : 1)) {
        std::string bytes = good.substr(0, size);
        std::string what = "cut at " + std::to_string(size);
        WriteWholeFile(archive, bytes);
        EXPECT_EQ(ERR_ARCHIVE_DAMAGED, Store(doc, "Memo.kwd")) << what;
        EXPECT_EQ(bytes, ReadWholeFile(archive)) << what;
        EXPECT_EQ(std::vector<std::string>{"Memo.kwd"}, ArchiveFolder()) << what;
        // Good() holds indexes 0 and 1; index 2 is outside it even before the cut.
        for (int16_t index = 0; index < 3; ++index) {
            EXPECT_EQ(ERR_HANDLE_EOF, archives.ExtractVersion("Memo.kwd", index, target.c_str())) << what;
            EXPECT_FALSE(FileExists(target)) << what;
        }
        SegmentHeader h;
        bool newest;
        // A cut behind the first segment's header can leave that header readable, so success is
        // accepted here as well as the end of the file.
        ErrCode read = archives.ReadVersionHeader("Memo.kwd", 0, &h, &newest);
        EXPECT_TRUE(read == 0 || read == ERR_HANDLE_EOF) << what;
    }
}

}  // namespace
}  // namespace archivetest
