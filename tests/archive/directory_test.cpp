// The archive directory object: the directory itself and archive files by name.
#include <functional>

#include "archivetest.h"

namespace archivetest {
namespace {

using DirectoryTest = ArchiveTest;

// Creating an existing directory counts as success, so callers may repeat it. A missing parent is
// not made on the way but reported as a missing path.
TEST_F(DirectoryTest, CreateMakesOneLevelAndAcceptsADirectory) {
    CKWArchiveDirectory fresh;
    fresh.SetPath((dir / "Archive").c_str());
    EXPECT_FALSE(fresh.Exists());
    EXPECT_EQ(0, fresh.Create());
    EXPECT_TRUE(fresh.Exists());
    EXPECT_EQ(0, fresh.Create());
    EXPECT_STREQ((dir / "Archive").c_str(), fresh.GetPath().Get());

    CKWArchiveDirectory deep;
    deep.SetPath((dir / "no" + PLAT_PATH_SEPARATOR + "deeper").c_str());
    EXPECT_EQ(ERR_PATH_NOT_FOUND, deep.Create());
}

// A plain file under the directory's name counts neither as the directory nor as something to
// replace. The answer is the program's own failure code and the file keeps its content.
TEST_F(DirectoryTest, CreateRefusesAFileInTheWay) {
    WriteWholeFile(dir / "plain", "x");
    CKWArchiveDirectory blocked;
    blocked.SetPath((dir / "plain").c_str());
    EXPECT_EQ(KW_FAILED, blocked.Create());
    EXPECT_FALSE(blocked.Exists());
    EXPECT_EQ("x", ReadWholeFile(dir / "plain"));
}

// The folder must be empty again after the check, or a leftover would sit among the archives.
TEST_F(DirectoryTest, IsWritableLeavesNoTestFileBehind) {
    EXPECT_TRUE(archives.IsWritable());
    EXPECT_TRUE(ArchiveFolder().empty());
    CKWArchiveDirectory missing;
    missing.SetPath((dir / "missing").c_str());
    EXPECT_FALSE(missing.IsWritable());
}

TEST_F(DirectoryTest, ArchiveExistsAndNames) {
    WriteWholeFile(Arc("Report.kwd"), "x");
    EXPECT_EQ(0, archives.ArchiveExists("Report.kwd"));
    EXPECT_EQ(ERR_FILE_NOT_FOUND, archives.ArchiveExists("Other.kwd"));
    // Both separators are recognised on either platform, since the two calls run in the same
    // build.
    EXPECT_STREQ("Report.kwd", CKWArchiveDirectory::ArchiveNameFromPath("C:\\Archive\\Report.kwd").Get());
    EXPECT_STREQ("Report.kwd", CKWArchiveDirectory::ArchiveNameFromPath("/srv/archive/Report.kwd").Get());
    CKWString path;
    ASSERT_EQ(0, archives.ArchivePath("Report.kwd", &path));
    EXPECT_EQ(Arc("Report.kwd"), path.Get());
}

// A second deletion of the same name answers 0, so repeating one is no error.
TEST_F(DirectoryTest, DeleteArchiveCountsAMissingFileAsDeleted) {
    WriteWholeFile(Arc("Report.kwd"), "x");
    EXPECT_EQ(0, archives.DeleteArchive("Report.kwd"));
    EXPECT_FALSE(FileExists(Arc("Report.kwd")));
    EXPECT_EQ(0, archives.DeleteArchive("Report.kwd"));
}

TEST_F(DirectoryTest, DeleteArchiveFailsWhileTheArchiveIsHeld) {
    WriteWholeFile(Arc("Report.kwd"), "x");
    PlatFile f;
    // The exclusive handle makes the deletion fail. That has to be reported and not taken for a
    // file that is already gone.
    ASSERT_EQ(0, PlatOpenFile(Arc("Report.kwd").c_str(), PLAT_ACCESS_READ, PLAT_SHARE_EXCLUSIVE, PLAT_OPEN_EXISTING, &f));
    EXPECT_EQ(ERR_SHARING_VIOLATION, archives.DeleteArchive("Report.kwd"));
    PlatCloseFile(f);
    EXPECT_TRUE(FileExists(Arc("Report.kwd")));
}

TEST_F(DirectoryTest, NamesThatLeaveTheDirectoryAreRefused) {
    // A file beside the archive directory that a stored name might point at.
    WriteWholeFile(dir / "victim.kwd", "keep");
    std::string up = std::string("..") + PLAT_PATH_SEPARATOR + "victim.kwd";
    // Covers the parent directory with either separator, the bare parent, the empty name, a drive
    // prefix and a full path. Each is refused as a name, before the question whether such a file
    // exists.
    for (const std::string& name : {up, std::string("../victim.kwd"), std::string("..\\victim.kwd"),
                                    std::string(".."), std::string(""), std::string("C:victim.kwd"),
                                    (dir / "victim.kwd")}) {
        EXPECT_EQ(ERR_INVALID_NAME, archives.DeleteArchive(name.c_str())) << name;
        EXPECT_EQ(ERR_INVALID_NAME, archives.WriteDocumentPath(name.c_str(), "x")) << name;
        EXPECT_EQ(ERR_INVALID_NAME, archives.ArchiveExists(name.c_str())) << name;
    }
    // Neither the deletions nor the path writes above reached the file outside the directory.
    EXPECT_EQ("keep", ReadWholeFile(dir / "victim.kwd"));
}

TEST_F(DirectoryTest, HeaderOperationsByName) {
    std::string doc = Doc("Letter.txt");
    WriteDoc(doc, "Dear", kTime0);
    CKWCreateArchiveJob* job = archives.NewCreateArchiveJob(doc.c_str(), DefaultSettings());
    ASSERT_NE(nullptr, job);
    ASSERT_EQ(0, RunJob(job));
    // Copied into a string of its own, because the job is deleted on the next line while the name
    // is used to the end of the test.
    std::string name = job->ArchiveName().Get();
    delete job;
    EXPECT_EQ("Letter.kwd", name);

    CKWString path;
    ASSERT_EQ(0, archives.ReadDocumentPath(name.c_str(), &path));
    EXPECT_EQ(doc, path.Get());
    // The third value is maxVersions and the last intervalMinutes; the reads below check these
    // two.
    ItemSettings settings = {1, 0, 3, 0, 0, 30};
    ASSERT_EQ(0, archives.WriteSettings(name.c_str(), settings));
    ItemSettings read = {};
    ASSERT_EQ(0, archives.ReadSettings(name.c_str(), &read));
    EXPECT_EQ(3, read.maxVersions);
    EXPECT_EQ(30, read.intervalMinutes);

    WriteDoc(doc, "Dear Sir", kTime0 + kSecond);
    CKWSaveJob* save = archives.NewSaveJob(doc.c_str(), name.c_str());
    ASSERT_NE(nullptr, save);
    EXPECT_EQ(0, RunJob(save));
    EXPECT_EQ(kTime0 + kSecond, save->VersionTime());
    delete save;
    SegmentHeader h;
    // Starts as false so that the check below proves the call set it. Index 1 is the version just
    // stored.
    bool newest = false;
    ASSERT_EQ(0, archives.ReadVersionHeader(name.c_str(), 1, &h, &newest));
    EXPECT_TRUE(newest);
    // The store wrote the archive anew, and the settings written before it have to be carried
    // over.
    ASSERT_EQ(0, archives.ReadSettings(name.c_str(), &read));
    EXPECT_EQ(3, read.maxVersions);
    EXPECT_EQ(std::vector<std::string>{name}, ArchiveFolder());
}

// Every header operation by name answers a platform error, never a status
// of the file layer below it: the catalog and the dialogs tell them apart.
TEST_F(DirectoryTest, HeaderOperationsAnswerPlatformErrors) {
    std::string doc = Doc("Letter.txt");
    WriteDoc(doc, "Dear", kTime0);
    // Two versions are needed, since the deleted mark below goes on version 0, the older one.
    std::string name = CreateArchiveOf(doc);
    WriteDoc(doc, "Dear Sir", kTime0 + kSecond);
    ASSERT_EQ(0, Store(doc, name));
    std::string whole = ReadWholeFile(Arc(name));
    const ItemSettings settings = {1, 0, 3, 0, 0, 30};
    struct Operation {
        const char* what;
        std::function<ErrCode()> run;
    } writes[] = {
        {"settings", [&] { return archives.WriteSettings(name.c_str(), settings); }},
        {"document path", [&] { return archives.WriteDocumentPath(name.c_str(), "elsewhere"); }},
        {"deleted mark", [&] { return archives.MarkVersionDeleted(name.c_str(), 0); }},
    };
    for (const Operation& write : writes) {
        // Makes the operation's write fail with a full disk; that very code must come back through
        // every layer.
        PlatArmFault(PLAT_FAULT_WRITE, 0, ERR_DISK_FULL);
        ErrCode result = write.run();
        // Disarmed before the file is read and the next operation runs, so that the fault can't
        // reach beyond the call under test.
        PlatDisarmFault();
        EXPECT_EQ(ERR_DISK_FULL, result) << write.what;
        EXPECT_EQ(whole, ReadWholeFile(Arc(name))) << write.what;
    }

    // Cut inside the first segment: the header is whole, the chain is not.
    WriteWholeFile(Arc(name), whole.substr(0, ARCHIVE_HEADER_SIZE + 1));
    ItemSettings read = {};
    SegmentHeader header;
    bool newest = false;
    std::vector<SegmentHeader> headers;
    // Settings lie in the archive header, which the cut leaves whole, so they can still be read.
    EXPECT_EQ(0, archives.ReadSettings(name.c_str(), &read));
    EXPECT_EQ(ERR_HANDLE_EOF, archives.ReadVersionHeader(name.c_str(), 1, &header, &newest));
    // Reading the list of headers reports a damaged archive, while the calls for a single version
    // report the end of the file.
    EXPECT_EQ(ERR_ARCHIVE_DAMAGED, archives.ReadVersionHeaders(name.c_str(), 10, &headers));
    EXPECT_EQ(ERR_HANDLE_EOF, archives.MarkVersionDeleted(name.c_str(), 0));
}

}  // namespace
}  // namespace archivetest
