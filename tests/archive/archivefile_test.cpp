// The archive file layout, the naming rule and the operations on one file.
#include <cstring>

#include "archivetest.h"
#include "base/stream.h"

namespace archivetest {
namespace {

using ArchiveFileTest = ArchiveTest;

// Stops at the end of the data, so a file that is too short gives a shorter string and a failed
// comparison. The casts keep bytes above 7F from becoming negative indexes: C3 gives 12 and 3,
// written "C3".
std::string Hex(const std::string& bytes, size_t from, size_t count) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (size_t i = from; i < from + count && i < bytes.size(); ++i) {
        if (!out.empty()) out += ' ';
        out += digits[static_cast<uint8_t>(bytes[i]) >> 4];
        out += digits[static_cast<uint8_t>(bytes[i]) & 15];
    }
    return out;
}

// The range excludes `to`, which must not pass the size; an empty range counts as zero.
bool AllZero(const std::string& bytes, size_t from, size_t to) {
    for (size_t i = from; i < to; ++i)
        if (bytes[i]) return false;
    return true;
}

TEST_F(ArchiveFileTest, NewArchiveForThreeBytesHasTheDocumentedLayout) {
    std::string doc = Doc("a.txt");
    WriteDoc(doc, "abc", kTime0);
    std::string name = CreateArchiveOf(doc);
    ASSERT_EQ("a.kwd", name);
    // The header names the document as it was given, a Windows path here.
    ASSERT_EQ(0, WriteDocumentPath(Arc(name).c_str(), "C:\\a.txt"));

    std::string bytes = ReadWholeFile(Arc(name));
    // 4096 bytes of archive header, 536 of segment header and the 3 bytes of the document make
    // 4635.
    ASSERT_EQ(4635u, bytes.size());
    EXPECT_EQ("00 01 00 00", Hex(bytes, 0, 4));
    // The path is stored as UTF-16, low byte first: 8 characters fill bytes 4 to 19. The rest of
    // the field must be zero, although a different path stood there before.
    EXPECT_EQ("43 00 3A 00 5C 00 61 00 2E 00 74 00 78 00 74 00", Hex(bytes, 4, 16));
    EXPECT_TRUE(AllZero(bytes, 20, 4086));
    // These ten bytes close the header: 4086 + 10 = 4096, where the first segment starts.
    EXPECT_EQ("00 00 32 00 00 00 00 00 00 00", Hex(bytes, 4086, 10));
    // 0x21B is 539, so a segment's length counts its own 536-byte header as well as the 3 bytes of
    // content.
    EXPECT_EQ("1B 02 00 00", Hex(bytes, 4096, 4));
    EXPECT_EQ("06 00 00 00", Hex(bytes, 4100, 4));
    // The segment holds the file name without its folder, in a field of 512 bytes from 4104 to
    // 4616.
    EXPECT_EQ("61 00 2E 00 74 00 78 00 74 00", Hex(bytes, 4104, 10));
    EXPECT_TRUE(AllZero(bytes, 4114, 4616));
    FileTime written, created;
    // Two 8-byte times end the segment header, last write before creation; the content follows at
    // 4632.
    memcpy(&written, bytes.data() + 4616, 8);
    memcpy(&created, bytes.data() + 4624, 8);
    EXPECT_EQ(kTime0, written);
    FileTime docCreated = 0, docWritten = 0;
    PlatFile f;
    ASSERT_EQ(0, PlatOpenFile(doc.c_str(), PLAT_ACCESS_READ, PLAT_SHARE_READ_WRITE, PLAT_OPEN_EXISTING, &f));
    PlatGetFileTimes(f, &docCreated, &docWritten);
    PlatCloseFile(f);
    // The creation time has no fixed value to test against, so it is compared with what the
    // platform reports for the document.
    EXPECT_EQ(docCreated, created);
    EXPECT_EQ("61 62 63", Hex(bytes, 4632, 3));
}

// The folder and the last extension go, characters such as blanks, dots and brackets become
// underscores, and stem and counter together get 8 places. Counter 0 adds no digits; 10 needs two,
// so "Quarterl" shrinks to "Quarte10", while "short" has room for its 3. "[a],b;c=d" becomes
// "_a__b_c_d", nine characters, and loses the d.
TEST(ArchiveNames, FollowTheNamingRule) {
    struct Case {
        const char* document;
        long counter;
        const char* name;
    } cases[] = {
        {"Quarterly Report.doc", 0, "Quarterl.kwd"}, {"Quarterly Report.doc", 1, "Quarter1.kwd"},
        {"Quarterly Report.doc", 2, "Quarter2.kwd"}, {"Quarterly Report.doc", 10, "Quarte10.kwd"},
        {"x y+z.txt", 0, "x_y_z.kwd"},               {"a.b.c.txt", 0, "a_b_c.kwd"},
        {"C:\\docs\\[a],b;c=d.txt", 0, "_a__b_c_.kwd"}, {"/home/u/short.txt", 3, "short3.kwd"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.name, ArchiveFileNameFor(c.document, c.counter).Get()) << c.document << " " << c.counter;
}

TEST(ArchiveNames, KeepTwoByteCharactersWhole) {
    const char* resume = "r\xC3\xA9sum\xC3\xA9.doc";  // résumé: 8 bytes in UTF-8
    EXPECT_STREQ("r\xC3\xA9sum\xC3\xA9.kwd", ArchiveFileNameFor(resume, 0).Get());
    const char* accent = "\xC3\xA9";
    // The cut can respect whole characters only where the platform steps over both bytes of this
    // one as a unit, so the check is skipped elsewhere.
    if (PlatCharNext(accent) == accent + 2) {
        // Room for 7 bytes: the last é does not fit whole and goes.
        EXPECT_STREQ("r\xC3\xA9sum1.kwd", ArchiveFileNameFor(resume, 1).Get());
    }
}

// The ten files take the names for counters 0 to 9, so the first free one is counter 10, where the
// stem also gives up a letter. The existing files must keep their contents.
TEST_F(ArchiveFileTest, CreateArchiveFileCountsOnWhileNamesExist) {
    for (const char* taken : {"Quarterl.kwd", "Quarter1.kwd", "Quarter2.kwd", "Quarter3.kwd", "Quarter4.kwd",
                              "Quarter5.kwd", "Quarter6.kwd", "Quarter7.kwd", "Quarter8.kwd", "Quarter9.kwd"})
        WriteWholeFile(Arc(taken), "taken");
    CKWString name, path;
    PlatFile file;
    ASSERT_EQ(0, CreateArchiveFile(archiveDir.Path().c_str(), "Quarterly Report.doc", &name, &path, &file));
    PlatCloseFile(file);
    EXPECT_STREQ("Quarte10.kwd", name.Get());
    EXPECT_EQ(Arc("Quarte10.kwd"), path.Get());
    EXPECT_EQ("taken", ReadWholeFile(Arc("Quarterl.kwd")));
}

// Only a name that is already taken may move the counter on. In a folder that does not exist no
// counter would ever succeed, so the error has to come back at once, with the name left empty.
TEST_F(ArchiveFileTest, CreateArchiveFileStopsAtOtherFailures) {
    CKWString name, path;
    PlatFile file;
    EXPECT_EQ(ERR_PATH_NOT_FOUND,
              CreateArchiveFile(Arc("missing").c_str(), "Report.doc", &name, &path, &file));
    EXPECT_TRUE(name.IsEmpty());
}

TEST_F(ArchiveFileTest, HeaderFieldsReadBackWhatWasWritten) {
    std::string archive = Arc("h.kwd");
    PlatFile f;
    ASSERT_EQ(0, PlatOpenFile(archive.c_str(), PLAT_ACCESS_READ_WRITE, PLAT_SHARE_EXCLUSIVE, PLAT_CREATE_NEW, &f));
    CKWFileStream stream(f);
    // The non-zero values differ from one another, so fields written or read in the wrong places
    // would show in the memcmp.
    ItemSettings settings = {1, 0, 7, 0, 3, 0};
    ASSERT_EQ(0, WriteArchiveHeader(&stream, "D:\\Texte\\r\xC3\xA9sum\xC3\xA9.doc", settings));
    PlatCloseFile(f);
    EXPECT_EQ(ARCHIVE_HEADER_SIZE, ReadWholeFile(archive).size());

    CKWString path;
    ASSERT_EQ(0, ReadDocumentPath(archive.c_str(), &path));
    EXPECT_STREQ("D:\\Texte\\r\xC3\xA9sum\xC3\xA9.doc", path.Get());
    ItemSettings read = {};
    ASSERT_EQ(0, ReadSettings(archive.c_str(), &read));
    EXPECT_EQ(0, memcmp(&settings, &read, sizeof read));

    ItemSettings changed = {0, 0, 999, 1000, 0, 0};
    ASSERT_EQ(0, WriteSettings(archive.c_str(), changed));
    ASSERT_EQ(0, WriteDocumentPath(archive.c_str(), "E:\\b.txt"));
    // Read after the path was written as well, to show that neither write disturbs the other's
    // field.
    ASSERT_EQ(0, ReadSettings(archive.c_str(), &read));
    EXPECT_EQ(0, memcmp(&changed, &read, sizeof read));
    ASSERT_EQ(0, ReadDocumentPath(archive.c_str(), &path));
    EXPECT_STREQ("E:\\b.txt", path.Get());
    std::string bytes = ReadWholeFile(archive);
    EXPECT_EQ(ARCHIVE_HEADER_SIZE, bytes.size());
    // The new path has 8 characters and ends at byte 20; the old one had 19 and reached byte 42.
    // Zeros from 20 on prove that its tail was wiped.
    EXPECT_TRUE(AllZero(bytes, 4 + 2 * 8, 4086));
}

TEST_F(ArchiveFileTest, LongDocumentPathsAreCutAt259Characters) {
    std::string archive = Arc("long.kwd");
    WriteWholeFile(archive, std::string(ARCHIVE_HEADER_SIZE, '\0'));
    // 303 characters in all. The 259 that stay, with a terminating zero, make the 260 of the
    // Windows MAX_PATH.
    std::string longPath = "C:\\" + std::string(300, 'p');
    ASSERT_EQ(0, WriteDocumentPath(archive.c_str(), longPath.c_str()));
    CKWString path;
    ASSERT_EQ(0, ReadDocumentPath(archive.c_str(), &path));
    EXPECT_EQ(longPath.substr(0, 259), path.Get());
    EXPECT_EQ(ARCHIVE_HEADER_SIZE, ReadWholeFile(archive).size());
}

TEST_F(ArchiveFileTest, HeaderOperationsReportPlatformErrors) {
    CKWString path;
    ItemSettings settings = {};
    EXPECT_EQ(ERR_FILE_NOT_FOUND, ReadDocumentPath(Arc("none.kwd").c_str(), &path));
    // A write must fail on an absent archive and not create it, which the next check confirms.
    EXPECT_EQ(ERR_FILE_NOT_FOUND, WriteSettings(Arc("none.kwd").c_str(), settings));
    EXPECT_FALSE(FileExists(Arc("none.kwd")));

    std::string shortFile = Arc("short.kwd");
    // 100 bytes end inside the header, so both reads run into the end of the file.
    WriteWholeFile(shortFile, std::string(100, '\0'));
    EXPECT_EQ(ERR_HANDLE_EOF, ReadDocumentPath(shortFile.c_str(), &path));
    EXPECT_EQ(ERR_HANDLE_EOF, ReadSettings(shortFile.c_str(), &settings));

    std::string held = Arc("held.kwd");
    WriteWholeFile(held, std::string(ARCHIVE_HEADER_SIZE, '\0'));
    PlatFile f;
    // While this exclusive handle is open, every other open of the file is refused, for reading
    // and for writing.
    ASSERT_EQ(0, PlatOpenFile(held.c_str(), PLAT_ACCESS_READ, PLAT_SHARE_EXCLUSIVE, PLAT_OPEN_EXISTING, &f));
    EXPECT_EQ(ERR_SHARING_VIOLATION, ReadSettings(held.c_str(), &settings));
    EXPECT_EQ(ERR_SHARING_VIOLATION, WriteDocumentPath(held.c_str(), "x"));
    PlatCloseFile(f);
}

TEST_F(ArchiveFileTest, SegmentHeadersAreWrittenAndFinished) {
    std::string source = Doc("Notes.txt");
    WriteDoc(source, "12345", kTime0 + kSecond);
    std::string target = Arc("seg.kwd");
    WriteWholeFile(target, std::string(100, 'x'));

    SegmentHeader header = {};
    // Goes in as the place to write and comes back just past the segment header: 100 + 536 = 636.
    uint32_t position = 100;
    ASSERT_EQ(0, WriteSegmentHeader(source.c_str(), false, target.c_str(), &position, &header));
    EXPECT_EQ(100u, uint32_t(header.length));  // the segment's start until it is finished
    EXPECT_EQ(100u + SEGMENT_HEADER_SIZE, position);
    EXPECT_EQ(SEGMENT_NEWEST | SEGMENT_WRITTEN, uint32_t(header.flags));
    EXPECT_STREQ("Notes.txt", GetVersionFileName(header).Get());
    EXPECT_EQ(kTime0 + kSecond, FileTime(header.lastWriteTime));

    std::string bytes = ReadWholeFile(target);
    ASSERT_EQ(100u + SEGMENT_HEADER_SIZE, bytes.size());
    SegmentHeader onDisk;
    memcpy(&onDisk, bytes.data() + 100, sizeof onDisk);
    // On disk the length stays 0 until FinishSegment fills it in; only the header in memory
    // carries the start.
    EXPECT_EQ(0u, uint32_t(onDisk.length));
    EXPECT_EQ(uint32_t(header.flags), uint32_t(onDisk.flags));

    WriteWholeFile(target, bytes + "payload");
    // The start kept in header.length gives both the place to write and the length: the file is
    // now 643 bytes, and 643 - 100 = 543, which is 536 + 7.
    ASSERT_EQ(0, FinishSegment(target.c_str(), nullptr, &header));
    EXPECT_EQ(SEGMENT_HEADER_SIZE + 7, uint32_t(header.length));
    bytes = ReadWholeFile(target);
    memcpy(&onDisk, bytes.data() + 100, sizeof onDisk);
    EXPECT_EQ(SEGMENT_HEADER_SIZE + 7, uint32_t(onDisk.length));

    // With true and no target, only the header in memory is filled in: the length is 0, the newest
    // flag is not set, and the write time given beforehand stays instead of the file's own.
    SegmentHeader reference = header;
    reference.lastWriteTime = 42;
    ASSERT_EQ(0, WriteSegmentHeader(source.c_str(), true, nullptr, nullptr, &reference));
    EXPECT_EQ(0u, uint32_t(reference.length));
    EXPECT_EQ(uint32_t(SEGMENT_WRITTEN), uint32_t(reference.flags));
    EXPECT_EQ(42u, FileTime(reference.lastWriteTime));
    EXPECT_STREQ("Notes.txt", GetVersionFileName(reference).Get());
}

// Segments A (kept), B (deleted), C (kept, newest).
class ChainTest : public ArchiveTest {
protected:
    void SetUp() override {
        ArchiveTest::SetUp();
        archive = Arc("abc.kwd");
        WriteWholeFile(archive, BuildArchiveBytes("C:\\abc.txt", {{0, "A", PatchEnd(), kTime0, 0},
                                                                {SEGMENT_DELETED, "B", PatchEnd(), kTime0, 0},
                                                                {SEGMENT_NEWEST, "C", "c", kTime0, 0}}));
        a = ARCHIVE_HEADER_SIZE;
        // Each PatchEnd content takes 4 bytes, so with headers of 4096 and 536 bytes the segments
        // start at 4096, 4636 and 5176.
        b = a + SEGMENT_HEADER_SIZE + 4;
        c = b + SEGMENT_HEADER_SIZE + 4;
    }
    std::string archive;
    uint32_t a, b, c;
};

// Version indexes count only the segments that are not deleted, so index 1 is C and index 2 is
// past the end. The search for a predecessor counts deleted ones too: from C it finds B.
TEST_F(ChainTest, WalksFindVersionsAndPredecessors) {
    SegmentHeader h;
    uint32_t offset = 0;
    ASSERT_EQ(0, FindVersionSegment(archive.c_str(), 0, &h, &offset));
    EXPECT_EQ(a, offset);
    ASSERT_EQ(0, FindVersionSegment(archive.c_str(), 1, &h, &offset));
    EXPECT_EQ(c, offset);
    EXPECT_EQ(STATUS_END_OF_FILE, FindVersionSegment(archive.c_str(), 2, &h, &offset));
    ASSERT_EQ(0, FindPreviousSegment(archive.c_str(), c, &h, &offset));
    EXPECT_EQ(b, offset);
    ASSERT_EQ(0, FindPreviousSegment(archive.c_str(), b, &h, &offset));
    EXPECT_EQ(a, offset);
}

TEST_F(ChainTest, MarkingDeletedFlagsOnlyThatSegment) {
    std::string before = ReadWholeFile(archive);
    ASSERT_EQ(0, archives.MarkVersionDeleted("abc.kwd", 0));
    std::string after = ReadWholeFile(archive);
    ASSERT_EQ(before.size(), after.size());
    // The flags follow the 4-byte length, so this is their low byte. It must be the only byte that
    // changes: marking removes no data.
    before[a + 4] |= SEGMENT_DELETED;
    EXPECT_EQ(before, after);
    SegmentHeader h;
    uint32_t offset;
    ASSERT_EQ(0, FindVersionSegment(archive.c_str(), 0, &h, &offset));
    // With A marked and B deleted before, index 0 now falls on C.
    EXPECT_EQ(c, offset);
}

// Index 1 is C, the newest, and is refused with KW_FAILED; index 2 is past the last kept version.
// None of the refusals may touch the archive.
TEST_F(ChainTest, MarkingRefusesTheNewestAndIndexesBeyond) {
    std::string before = ReadWholeFile(archive);
    EXPECT_EQ(KW_FAILED, archives.MarkVersionDeleted("abc.kwd", 1));
    EXPECT_EQ(ERR_HANDLE_EOF, archives.MarkVersionDeleted("abc.kwd", 2));
    EXPECT_EQ(ERR_FILE_NOT_FOUND, archives.MarkVersionDeleted("none.kwd", 0));
    EXPECT_EQ(before, ReadWholeFile(archive));
}

TEST(VersionDeletionRule, OnlyTheNewestIsKept) {
    struct Case {
        int index;
        int count;
        bool deletable;
    };
    // The newest version is index count - 1, so 2 of 3 and 0 of 1 must stay. Indexes outside the
    // range, and an empty list, have nothing to delete.
    const Case cases[] = {{0, 3, true}, {1, 3, true}, {2, 3, false}, {0, 1, false},
                          {-1, 3, false}, {3, 3, false}, {0, 0, false}};
    for (const Case& c : cases)
        EXPECT_EQ(c.deletable, IsDeletableVersion(c.index, c.count)) << c.index << " of " << c.count;
    // The same rule for a segment goes by its newest flag and needs no index.
    SegmentHeader header = {};
    header.flags = SEGMENT_WRITTEN;
    EXPECT_TRUE(IsDeletableSegment(header));
    header.flags = SEGMENT_WRITTEN | SEGMENT_NEWEST;
    EXPECT_FALSE(IsDeletableSegment(header));
}

TEST_F(ChainTest, VersionHeadersListUntilTheNewest) {
    SegmentHeader h;
    // Starts as true, so the first check proves that the call itself stored false.
    bool newest = true;
    ASSERT_EQ(0, archives.ReadVersionHeader("abc.kwd", 0, &h, &newest));
    EXPECT_FALSE(newest);
    EXPECT_STREQ("A", GetVersionFileName(h).Get());
    ASSERT_EQ(0, archives.ReadVersionHeader("abc.kwd", 1, &h, &newest));
    EXPECT_TRUE(newest);
    EXPECT_STREQ("C", GetVersionFileName(h).Get());
    // One index past the newest is an error, so a caller that lists versions can stop once
    // `newest` comes back true.
    EXPECT_EQ(ERR_HANDLE_EOF, archives.ReadVersionHeader("abc.kwd", 2, &h, &newest));
}

}  // namespace
}  // namespace archivetest
