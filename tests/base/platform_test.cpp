/*
 * Holds the platform layer to one contract on Windows and POSIX: the same error numbers, sharing
 * rules, text conversions and times. PlatformFileTest gives each test a fresh file, which
 * OpenAndClose tries to open while a HeldFile keeps it in use; the content is read afterwards to
 * show that refused calls changed nothing. Armed faults and hooks outlive the call that sets them,
 * so tests disarm them or use them up. Conditions that the user or the system cannot provide lead
 * to a skip, not a failure.
 */
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "base/paths.h"
#include "support/fsfixture.h"
#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif
#include "support/narrowtext.h"

namespace {
const std::string S(1, PLAT_PATH_SEPARATOR);

// Gives the error of the open and leaves no handle behind, so calls can follow one another without
// blocking the next. A failing close is reported as a failure of the test, not in the result.
ErrCode OpenAndClose(const std::string& path, int access, int share, int disposition) {
    PlatFile f = PLAT_NO_FILE;
    ErrCode err = PlatOpenFile(path.c_str(), access, share, disposition, &f);
    if (err == 0) {
        EXPECT_EQ(0, PlatCloseFile(f));
    }
    return err;
}

// The offsets at which each character of `text` starts, walking forwards.
std::vector<size_t> ForwardStarts(const std::string& text) {
    std::vector<size_t> starts;
    for (const char* p = text.c_str(); *p; p = PlatCharNext(p)) starts.push_back(p - text.c_str());
    return starts;
}

// Starts are found from the last to the first and each goes to the front, so the list ascends like
// that of ForwardStarts and the two can be compared directly.
std::vector<size_t> BackwardStarts(const std::string& text) {
    std::vector<size_t> starts;
    const char* start = text.c_str();
    for (const char* p = start + text.size(); p > start;) {
        p = PlatCharPrev(start, p);
        starts.insert(starts.begin(), p - start);
    }
    return starts;
}

// Days from 1970-01-01 to a Gregorian date. Years are counted from March, which puts the leap day
// last, in eras of 400 years or 146097 days. For 2001-02-03, y becomes 2000, era 5, yoe 0, and doy
// (153 * 11 + 2) / 5 + 3 - 1 = 339. The result is 5 * 146097 + 339 - 719468 = 11356.
int64_t DaysFromCivil(int y, int m, int d) {
    y -= m <= 2;
    // Division truncates towards zero, so negative years are shifted first: -1 gives -400 / 400 =
    // -1, the era below zero.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // With March as month 0, (153 * month + 2) / 5 is the number of days before the month: 0 for
    // March, 155 / 5 = 31 for April, 308 / 5 = 61 for May.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}
}

class PlatformFileTest : public FsTest {
protected:
    void SetUp() override { WriteWholeFile(file, "content"); }
    // Initialized after the base class, so dir is already there when the path is built. SetUp then
    // writes the file anew for each test.
    std::string file = dir / "held.txt";
};

TEST_F(PlatformFileTest, SecondOpenerIsRefusedUnlessBothShare) {
    struct Case { const char* what; int firstAccess, firstShare, secondAccess, secondShare; ErrCode expected; };
    // One exclusive opener is enough for a refusal, whether it comes first or second and even if
    // both only read. The access asked for makes no difference once both share.
    const Case cases[] = {
        {"exclusive, then exclusive", PLAT_ACCESS_READ_WRITE, PLAT_SHARE_EXCLUSIVE, PLAT_ACCESS_READ_WRITE,
         PLAT_SHARE_EXCLUSIVE, ERR_SHARING_VIOLATION},
        {"exclusive reader, then reader", PLAT_ACCESS_READ, PLAT_SHARE_EXCLUSIVE, PLAT_ACCESS_READ,
         PLAT_SHARE_EXCLUSIVE, ERR_SHARING_VIOLATION},
        {"exclusive, then shared", PLAT_ACCESS_READ_WRITE, PLAT_SHARE_EXCLUSIVE, PLAT_ACCESS_READ,
         PLAT_SHARE_READ_WRITE, ERR_SHARING_VIOLATION},
        {"shared, then exclusive", PLAT_ACCESS_READ, PLAT_SHARE_READ_WRITE, PLAT_ACCESS_READ, PLAT_SHARE_EXCLUSIVE,
         ERR_SHARING_VIOLATION},
        {"shared, then shared", PLAT_ACCESS_READ_WRITE, PLAT_SHARE_READ_WRITE, PLAT_ACCESS_READ_WRITE,
         PLAT_SHARE_READ_WRITE, 0},
        {"shared writer, then shared reader", PLAT_ACCESS_WRITE, PLAT_SHARE_READ_WRITE, PLAT_ACCESS_READ,
         PLAT_SHARE_READ_WRITE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            // The inner block closes the first handle before the content is read and the file is
            // opened exclusively below.
            HeldFile first(file, c.firstShare, c.firstAccess);
            ASSERT_EQ(0, first.Result());
            EXPECT_EQ(c.expected, OpenAndClose(file, c.secondAccess, c.secondShare, PLAT_OPEN_EXISTING));
            // Replacing a held file's content is refused before anything is cut.
            if (c.expected) {
                // Write access is added because replacing the content needs it, also in the rows
                // where the second opener only reads. If the file were emptied before the sharing
                // check, the content comparison below would find it.
                EXPECT_EQ(c.expected, OpenAndClose(file, c.secondAccess | PLAT_ACCESS_WRITE, c.secondShare,
                                                   PLAT_CREATE_ALWAYS));
            }
        }
        EXPECT_EQ("content", ReadWholeFile(file));
        // Succeeds only if neither the first opener nor a refused second one left a hold on the
        // file.
        EXPECT_EQ(0, OpenAndClose(file, PLAT_ACCESS_READ_WRITE, PLAT_SHARE_EXCLUSIVE, PLAT_OPEN_EXISTING));
    }
}

TEST_F(PlatformFileTest, HeldFileIsNeitherDeletedNorMoved) {
    // A holder that shares reading and writing still does not share deletion, so both ways of
    // holding must refuse the delete and the move alike.
    for (int share : {PLAT_SHARE_EXCLUSIVE, PLAT_SHARE_READ_WRITE}) {
        SCOPED_TRACE(share);
        {
            HeldFile held(file, share);
            ASSERT_EQ(0, held.Result());
            EXPECT_EQ(ERR_SHARING_VIOLATION, PlatDeleteFile(file.c_str()));
            EXPECT_EQ(ERR_SHARING_VIOLATION, PlatMoveFile(file.c_str(), (dir / "moved.txt").c_str()));
            EXPECT_EQ(ERR_SHARING_VIOLATION, PlatTestExclusive(file.c_str()));
        }
        EXPECT_EQ("content", ReadWholeFile(file));
        EXPECT_FALSE(FileExists(dir / "moved.txt"));
        // The same question that was refused a moment ago must be answered with 0 as soon as the
        // holder is gone.
        EXPECT_EQ(0, PlatTestExclusive(file.c_str()));
    }
    EXPECT_EQ(ERR_FILE_NOT_FOUND, PlatTestExclusive((dir / "gone.txt").c_str()));
}

#if !defined(_WIN32)
// Another user's program holds the document open for writing. That user's
// file takes no lease from us, so there is no telling: the answer is "open".
TEST_F(PlatformFileTest, ExclusiveTestOnAFileOfAnotherUserAnswersOpen) {
    // Only root may turn a child process into another user.
    if (geteuid() != 0) GTEST_SKIP() << "needs root to act as a second user";
    // File and folder are opened to everybody, so the second user's answer comes from the file
    // being in use and not from missing permissions.
    ASSERT_EQ(0, chmod(file.c_str(), 0666));
    ASSERT_EQ(0, chmod(dir.Path().c_str(), 0777));
    // A plain system call, so the holder is like any program that knows nothing of this layer's
    // sharing rules. O_CLOEXEC acts on exec only: the child has its own copy of the descriptor
    // until it ends.
    const int holder = open(file.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        alarm(20);  // never outlives a stuck test
        // The group goes first, since the right to change it is lost with the user. 255 is kept
        // apart from the answers 0 to 2, so that the parent can skip instead of fail. _exit ends
        // the child without running the exit handlers and flushing the buffers it inherited from
        // the test program.
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(255);
        ErrCode answer = PlatTestExclusive(file.c_str());
        _exit(answer == ERR_SHARING_VIOLATION ? 0 : answer == 0 ? 1 : 2);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    // The child has ended and its copy of the descriptor with it, so this closes the last one and
    // the file is free for the check at the end.
    close(holder);
    // A child that was stopped by its alarm ended by a signal and has no exit status to read.
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 255) GTEST_SKIP() << "cannot switch to a second user here";
    EXPECT_EQ(0, WEXITSTATUS(status)) << "1: taken for closed, 2: another error";
    EXPECT_EQ(0, PlatTestExclusive(file.c_str()));  // our own file, closed
}

// A file another process puts under the new name after the move's first
// look is never replaced, on a volume with hard links and on one without.
TEST_F(PlatformFileTest, AMoveNeverReplacesAFileThatAppearsMeanwhile) {
    struct Volume {
        const char* what;
        bool withoutLinks;
    };
    // The volume without links is played by a fault: with a count of 0, every link attempt fails
    // with ERR_NOT_SUPPORTED, and the move has to find another way.
    for (Volume v : {Volume{"hard links", false}, Volume{"no hard links", true}}) {
        SCOPED_TRACE(v.what);
        const std::string target = dir / "Keepsake.kwd";
        WriteWholeFile(file, "ours");
        // Kept as a function because the fault is disarmed after the first move and needed again
        // for the second. For the volume with links it does nothing.
        auto arm = [&] { if (v.withoutLinks) PlatArmFault(PLAT_FAULT_LINK, 0, ERR_NOT_SUPPORTED); };
        arm();
        ASSERT_EQ(0, PlatMoveFile(file.c_str(), target.c_str()));
        PlatDisarmFault();
        EXPECT_EQ("ours", ReadWholeFile(target));
        EXPECT_FALSE(FileExists(file));

        WriteWholeFile(file, "ours again");
        // The hook gets this string by address, so it must live until the move has run.
        std::string theirs = target;
        // Frees the name again, so that the move's first look finds it unused and goes on to the
        // step where the hook waits.
        PlatDeleteFile(target.c_str());
        // The other process is played by the hook: it writes its file when the move reaches the
        // link step, after the first look and before the name is taken.
        PlatArmHook(PLAT_FAULT_LINK, "", [](void* path) { WriteWholeFile(*static_cast<std::string*>(path), "theirs"); },
                    &theirs);
        arm();
        // Losing the race must look like finding the name taken from the start: the same error,
        // their file as they wrote it, and ours still under its old name.
        EXPECT_EQ(ERR_ALREADY_EXISTS, PlatMoveFile(file.c_str(), target.c_str()));
        PlatDisarmFault();
        EXPECT_EQ("theirs", ReadWholeFile(target));
        EXPECT_EQ("ours again", ReadWholeFile(file));
        // Both rounds use the same name, and the next one begins with a move that needs it free.
        PlatDeleteFile(target.c_str());
    }
}
#endif

TEST_F(PlatformFileTest, ErrorsAreTheSameWin32NumbersEverywhere) {
    ASSERT_EQ(0, PlatCreateDirectory((dir / "sub").c_str()));
    WriteWholeFile(dir / "sub" + S + "inside.txt", "x");
    const std::string missing = dir / "missing.txt";
    const std::string inMissingFolder = dir / "nofolder" + S + "a.txt";
    struct Case { const char* what; std::function<ErrCode()> call; ErrCode expected; };
    // A missing last part gives ERR_FILE_NOT_FOUND, a missing folder before it ERR_PATH_NOT_FOUND.
    // A name already taken has two codes: creating or copying a file gives ERR_FILE_EXISTS, moving
    // or making a folder ERR_ALREADY_EXISTS. Callers that test for one of them rely on this split.
    const Case cases[] = {
        {"open a missing file", [&] { return OpenAndClose(missing, PLAT_ACCESS_READ, 0, PLAT_OPEN_EXISTING); },
         ERR_FILE_NOT_FOUND},
        {"open in a missing folder",
         [&] { return OpenAndClose(inMissingFolder, PLAT_ACCESS_READ, 0, PLAT_OPEN_EXISTING); }, ERR_PATH_NOT_FOUND},
        {"create in a missing folder",
         [&] { return OpenAndClose(inMissingFolder, PLAT_ACCESS_WRITE, 0, PLAT_CREATE_NEW); }, ERR_PATH_NOT_FOUND},
        {"create an existing file", [&] { return OpenAndClose(file, PLAT_ACCESS_WRITE, 0, PLAT_CREATE_NEW); },
         ERR_FILE_EXISTS},
        {"open a folder", [&] { return OpenAndClose(dir / "sub", PLAT_ACCESS_READ, 0, PLAT_OPEN_EXISTING); },
         ERR_ACCESS_DENIED},
        {"open with no access", [&] { return OpenAndClose(file, 0, 0, PLAT_OPEN_EXISTING); }, ERR_INVALID_PARAMETER},
        {"open with access 4", [&] { return OpenAndClose(file, 4, 0, PLAT_OPEN_EXISTING); }, ERR_INVALID_PARAMETER},
        {"attributes of a missing file", [&] { uint32_t a; return PlatGetAttributes(missing.c_str(), &a); },
         ERR_FILE_NOT_FOUND},
        {"attributes in a missing folder", [&] { uint32_t a; return PlatGetAttributes(inMissingFolder.c_str(), &a); },
         ERR_PATH_NOT_FOUND},
        {"delete a missing file", [&] { return PlatDeleteFile(missing.c_str()); }, ERR_FILE_NOT_FOUND},
        {"delete in a missing folder", [&] { return PlatDeleteFile(inMissingFolder.c_str()); }, ERR_PATH_NOT_FOUND},
        {"delete a folder", [&] { return PlatDeleteFile((dir / "sub").c_str()); }, ERR_ACCESS_DENIED},
        {"move a missing file", [&] { return PlatMoveFile(missing.c_str(), (dir / "b").c_str()); },
         ERR_FILE_NOT_FOUND},
        {"move onto an existing file",
         [&] { return PlatMoveFile(file.c_str(), (dir / "sub" + S + "inside.txt").c_str()); }, ERR_ALREADY_EXISTS},
        {"plain move of a missing file", [&] { return PlatMoveFilePlain(missing.c_str(), (dir / "b").c_str()); },
         ERR_FILE_NOT_FOUND},
        {"plain move onto an existing file",
         [&] { return PlatMoveFilePlain(file.c_str(), (dir / "sub" + S + "inside.txt").c_str()); },
         ERR_ALREADY_EXISTS},
        {"copy onto an existing file", [&] { return PlatCopyFile(file.c_str(), (dir / "sub" + S + "inside.txt").c_str(), true); },
         ERR_FILE_EXISTS},
        {"copy a missing file", [&] { return PlatCopyFile(missing.c_str(), (dir / "c").c_str(), false); },
         ERR_FILE_NOT_FOUND},
        {"make an existing folder", [&] { return PlatCreateDirectory((dir / "sub").c_str()); }, ERR_ALREADY_EXISTS},
        {"make a folder in a missing folder", [&] { return PlatCreateDirectory((dir / "no" + S + "sub").c_str()); },
         ERR_PATH_NOT_FOUND},
        {"remove a folder that is not empty", [&] { return PlatRemoveDirectory((dir / "sub").c_str()); },
         ERR_DIR_NOT_EMPTY},
        {"remove a missing folder", [&] { return PlatRemoveDirectory((dir / "gone").c_str()); }, ERR_FILE_NOT_FOUND},
    };
    // All calls are expected to fail, so none changes the folder for the next and the order of the
    // rows does not matter.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.expected, c.call());
    }
    EXPECT_EQ("content", ReadWholeFile(file));
    EXPECT_EQ("x", ReadWholeFile(dir / "sub" + S + "inside.txt"));
    // The exact listing shows that no failed call left a new file or folder behind, such as the
    // targets "b" and "c".
    EXPECT_EQ((std::vector<std::string>{"held.txt", "sub"}), ListFolder(dir.Path()));
}

TEST_F(PlatformFileTest, SeekBeforeTheStartIsRefused) {
    HeldFile f(file, PLAT_SHARE_EXCLUSIVE);
    ASSERT_EQ(0, f.Result());
    // A value that no seek can give, so the 3 below must have been written by the call.
    int64_t pos = -7;
    ASSERT_EQ(0, PlatSeekFile(f.Handle(), 3, PLAT_SEEK_SET, &pos));
    EXPECT_EQ(3, pos);
    EXPECT_EQ(ERR_NEGATIVE_SEEK, PlatSeekFile(f.Handle(), -1, PLAT_SEEK_SET, &pos));
    EXPECT_EQ(ERR_INVALID_PARAMETER, PlatSeekFile(f.Handle(), 0, 7, &pos));
    // Moving by 0 from the current place only asks for it: still 3, so the refused seeks did not
    // move the file pointer.
    ASSERT_EQ(0, PlatSeekFile(f.Handle(), 0, PLAT_SEEK_CUR, &pos));
    EXPECT_EQ(3, pos);
}

TEST_F(PlatformFileTest, ReadOnlyFileOpensOnlyForReading) {
    ASSERT_TRUE(MakeReadOnly(file));
    uint32_t attributes = 0;
    ASSERT_EQ(0, PlatGetAttributes(file.c_str(), &attributes));
    EXPECT_TRUE(attributes & PLAT_ATTR_READONLY);
    EXPECT_EQ(0, OpenAndClose(file, PLAT_ACCESS_READ, PLAT_SHARE_EXCLUSIVE, PLAT_OPEN_EXISTING));
    // A process that passes every permission check (root, or Wine run by
    // root) writes a read-only file; a read-only file of sysfs it cannot.
    std::string refused = file;
    if (!PermissionsApply()) {
        refused.clear();
        // The same file under two spellings: Wine shows the root of the host's file system as
        // drive Z:. Where neither is found, nothing is left that would refuse this process, and
        // the test is skipped.
        for (const char* candidate : {"/sys/kernel/uevent_seqnum", "Z:\\sys\\kernel\\uevent_seqnum"}) {
            uint32_t found = 0;
            if (PlatGetAttributes(candidate, &found) == 0) refused = candidate;
        }
        if (refused.empty()) GTEST_SKIP() << "this process passes every permission check and there is no sysfs";
    }
    // Where sysfs itself is mounted read-only, the refusal says so instead.
    auto expectRefused = [&](ErrCode got) {
        // The other code is accepted for the sysfs file only; the test's own file must answer
        // ERR_ACCESS_DENIED.
        if (refused != file && got == ERR_WRITE_PROTECT) return;
        EXPECT_EQ(ERR_ACCESS_DENIED, got);
    };
    expectRefused(OpenAndClose(refused, PLAT_ACCESS_WRITE, PLAT_SHARE_EXCLUSIVE, PLAT_OPEN_EXISTING));
    // PLAT_CREATE_ALWAYS would empty the file, so for the test's own file the refusal has to come
    // before that; the last check reads its content.
    expectRefused(OpenAndClose(refused, PLAT_ACCESS_READ_WRITE, PLAT_SHARE_EXCLUSIVE, PLAT_CREATE_ALWAYS));
    EXPECT_EQ(0, OpenAndClose(file, PLAT_ACCESS_READ, PLAT_SHARE_EXCLUSIVE, PLAT_OPEN_EXISTING));
    EXPECT_EQ("content", ReadWholeFile(file));
}

TEST_F(PlatformFileTest, CopyAndMoveKeepContentAndTime) {
    // File times count steps of 100 nanoseconds. This one is a whole and even second, so it comes
    // back unchanged even from file systems that keep times to one or two seconds.
    const FileTime written = 126256467060000000ULL;  // 2001-02-03 04:05:06 UTC
    const std::string content = PatternBytes(200000);
    WriteWholeFile(file, content);
    SetLastWriteTime(file, written);
    ASSERT_EQ(0, PlatCreateDirectory((dir / "sub").c_str()));
    const std::string copy = dir / "sub" + S + "copy.txt";
    // The last argument refuses an existing target, which does not matter here as the name is new.
    ASSERT_EQ(0, PlatCopyFile(file.c_str(), copy.c_str(), true));
    EXPECT_TRUE(SameBytes(content, ReadWholeFile(copy)));
    EXPECT_EQ(written, GetLastWriteTime(copy));
    const std::string moved = dir / "sub" + S + "moved.txt";
    ASSERT_EQ(0, PlatMoveFile(file.c_str(), moved.c_str()));
    EXPECT_FALSE(FileExists(file));
    EXPECT_TRUE(SameBytes(content, ReadWholeFile(moved)));
    EXPECT_EQ(written, GetLastWriteTime(moved));
    // The plain move brings the file back to its first name, so after three operations in a row
    // the content and time are still compared with the originals.
    ASSERT_EQ(0, PlatMoveFilePlain(moved.c_str(), file.c_str()));
    EXPECT_FALSE(FileExists(moved));
    EXPECT_TRUE(SameBytes(content, ReadWholeFile(file)));
    EXPECT_EQ(written, GetLastWriteTime(file));
}

TEST_F(PlatformFileTest, FileTimesSetAndReadBack) {
    const FileTime before = PlatCurrentFileTime();
    WriteWholeFile(dir / "fresh.txt", "x");
    const FileTime fresh = GetLastWriteTime(dir / "fresh.txt");
    // Wide enough for the clock of a file server that runs a little off, yet far too narrow for a
    // mistaken epoch: 1601 and 1970 lie 369 years apart.
    const FileTime tenMinutes = 10ULL * 60 * FILETIME_TICKS_PER_SECOND;
    // The clock and the file system count from the same 1601 epoch.
    EXPECT_LT(before > fresh ? before - fresh : fresh - before, tenMinutes);

    const FileTime times[] = {126256467060000000ULL, 130000000000000000ULL, 132000000020000000ULL};
    for (FileTime t : times) {
        SCOPED_TRACE(t);
        SetLastWriteTime(file, t);
        EXPECT_EQ(t, GetLastWriteTime(file));
        // Opened for reading only, because asking for the times must not need write access.
        HeldFile f(file, PLAT_SHARE_READ_WRITE, PLAT_ACCESS_READ);
        FileTime creation = 0, lastWrite = 0;
        ASSERT_EQ(0, PlatGetFileTimes(f.Handle(), &creation, &lastWrite));
        EXPECT_EQ(t, lastWrite);
        EXPECT_NE(0u, creation);
    }
}

class PlatformTempNameTest : public FsTest {};

TEST_F(PlatformTempNameTest, NamesAreUniqueEmptyAndPrefixed) {
    struct Case { const char* prefix; const char* expected; };
    // At most three characters of the prefix are used, so "Keepwrt" becomes "Kee", while shorter
    // ones stay whole. In an 8.3 name that leaves five characters for the part that makes it
    // unique.
    const Case cases[] = {{"Keepwrt", "Kee"}, {"kw", "kw"}, {"", ""}};
    std::set<std::string> seen;
    for (const Case& c : cases) {
        for (int i = 0; i < 20; ++i) {
            SCOPED_TRACE(std::string(c.prefix) + " #" + std::to_string(i));
            std::string name;
            ASSERT_EQ(0, PlatGetTempFileName(dir.Path().c_str(), c.prefix, &name));
            // One set serves all three prefixes, so a name may not come back under another prefix
            // either.
            EXPECT_TRUE(seen.insert(name).second) << name;
            EXPECT_EQ(dir.Path() + S, PathDirectory(name.c_str()).Get());
            const std::string fileName = PathFileName(name.c_str());
            EXPECT_EQ(c.expected, fileName.substr(0, strlen(c.expected)));
            EXPECT_TRUE(EqualNoCase(".tmp", PathExtension(name.c_str()))) << name;
            EXPECT_LE(fileName.size(), 12u);  // fits an 8.3 name
            // Reading the file shows that the call has created it, empty, and not just made up a
            // name. The file stays there, which keeps the name taken for the calls that follow.
            EXPECT_EQ("", ReadWholeFile(name));
        }
    }
    // 3 prefixes with 20 calls each make 60 names, and the folder must hold exactly as many files:
    // nothing was left over from names that were tried and given up.
    EXPECT_EQ(seen.size(), ListFolder(dir.Path()).size());
}

// A folder in which nobody may create files, not even root: sysfs.
std::string UnwritableFolder() {
    for (const char* candidate : {"/sys", "Z:\\sys"}) {
        uint32_t attributes = 0;
        // The folder bit is checked as well, since a mere file of that name would refuse for
        // another reason. An empty result tells the caller to skip.
        if (PlatGetAttributes(candidate, &attributes) == 0 && (attributes & PLAT_ATTR_DIRECTORY)) return candidate;
    }
    return std::string();
}

TEST(PlatformTempName, AFolderThatCannotBeWrittenGivesNoName) {
    const std::string folder = UnwritableFolder();
    if (folder.empty()) GTEST_SKIP() << "no unwritable folder here";
    // A failed call must leave the output alone, so the marker has to survive both failures.
    std::string name = "untouched";
    EXPECT_EQ(ERR_ACCESS_DENIED, PlatGetTempFileName(folder.c_str(), "KWT", &name));
    EXPECT_EQ("untouched", name);
    EXPECT_NE(0, PlatGetTempFileName((folder + S + "missing").c_str(), "KWT", &name));
    EXPECT_EQ("untouched", name);
}

TEST(PlatformText, WideRoundTrip) {
    std::vector<NarrowChar> samples = NarrowSamples();
    std::string narrow = "Plain ASCII, 0-9 \\/:";
    for (const NarrowChar& c : samples) narrow += c.bytes;
    const std::u16string wide = PlatNarrowToWide(narrow.c_str());
    EXPECT_EQ(narrow, PlatWideToNarrow(wide.data(), wide.size()));
    // The first 20 characters are ASCII and take one UTF-16 unit each, so the samples start at
    // unit 20.
    EXPECT_EQ(u"Plain ASCII, 0-9 \\/:", wide.substr(0, 20));
    if (NarrowIsUtf8()) {
        EXPECT_GE(samples.size(), 5u);
        // The three characters take 2, 3 and 4 bytes in UTF-8. The last lies above U+FFFF and
        // needs a surrogate pair, so 9 bytes become 4 units.
        EXPECT_EQ(u"\u00E9\u20AC\U0001D11E", PlatNarrowToWide("\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E"));
    }
    // A count stops early, and so does a terminator inside it.
    EXPECT_EQ("ab", PlatWideToNarrow(u"abc", 2));
    // The count of 4 would reach the "c", but the zero at index 2 ends the text first.
    EXPECT_EQ("ab", PlatWideToNarrow(u"ab\0c", 4));
    EXPECT_EQ("", PlatWideToNarrow(u"", 0));
    EXPECT_EQ(u"", PlatNarrowToWide(""));
    EXPECT_EQ(u"", PlatNarrowToWide(nullptr));
}

TEST(PlatformText, BytesThatAreNotUtf8SurviveOnPosix) {
    if (PLAT_PATH_SEPARATOR != '/') GTEST_SKIP() << "the Windows code pages have their own rules";
    const char* const texts[] = {
        "\xFF", "a\x80z", "\xC3", "\xC3(", "\xE2\x82", "\xED\xA0\x80", "\xC0\xAF", "\xF5\x80\x80\x80", "\xF0\x9D\x84",
        "ok\xC3\xA9\xFE\xE2\x82\xAC\x80\x80",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        // POSIX file names may hold any bytes but zero and the slash. The way to wide text and
        // back must give the same bytes, or a file with such a name could not be found again.
        const std::u16string wide = PlatNarrowToWide(text);
        EXPECT_EQ(text, PlatWideToNarrow(wide.data(), wide.size()));
    }
}

TEST(PlatformText, NarrowTextIsWhatTheCodePageCanHold) {
    // The 13 bytes take in the zero in the middle and the literal's own terminator, so zero bytes
    // and line breaks count as text. Without the count the string would end at the first zero.
    std::string text = std::string("plain\n\0ascii", 13);
    for (const NarrowChar& c : NarrowSamples()) {
        text += c.bytes;
        // A character cut at the end of the bytes is no text.
        if (c.bytes.size() > 1) {
            EXPECT_FALSE(PlatIsNarrowText(c.bytes.data(), c.bytes.size() - 1)) << c.name;
        }
    }
    EXPECT_TRUE(PlatIsNarrowText(text.data(), text.size()));
    EXPECT_TRUE(PlatIsNarrowText("", 0));
    // What follows is wrong only as UTF-8; in a Windows code page some of these bytes may well be
    // characters.
    if (PLAT_PATH_SEPARATOR != '/') return;
    for (const char* bad : {"\xFF", "a\x80z", "\xC3(", "\xE2\x82", "\xED\xA0\x80", "\xC0\xAF", "\xF5\x80\x80\x80",
                            "\xF0\x9D\x84", "ok\xC3\xA9\xFE"}) {
        // The bad bytes come after valid text with zeros in it, so the check has to read the whole
        // count to find them.
        std::string bytes = text + bad;
        EXPECT_FALSE(PlatIsNarrowText(bytes.data(), bytes.size())) << bad;
    }
}

TEST(PlatformText, CharNextAndPrevStepByWholeCharacters) {
    // Each sample is followed by a backslash. After a sample of 3 bytes at offset 1 the next start
    // is 4: a step that is too short or too long shifts the list from there on.
    std::string text = "a";
    std::vector<size_t> starts = {0};
    for (const NarrowChar& c : NarrowSamples()) {
        starts.push_back(text.size());
        text += c.bytes;
        starts.push_back(text.size());
        text += "\\";
    }
    EXPECT_EQ(starts, ForwardStarts(text));
    EXPECT_EQ(starts, BackwardStarts(text));
    const char* end = text.c_str() + text.size();
    // At either end a step stays in place, so a loop that goes one too far does not leave the
    // text.
    EXPECT_EQ(end, PlatCharNext(end));
    EXPECT_EQ(text.c_str(), PlatCharPrev(text.c_str(), text.c_str()));
}

TEST(PlatformText, StepsOverBytesThatAreNotUtf8OneByOne) {
    if (PLAT_PATH_SEPARATOR != '/') GTEST_SKIP() << "the Windows code pages have their own rules";
    const std::string text = "a\x80\xC3\xA9\xE2\x82\xF0\x9D\x84\x9Ez\xC3";
    // The complete characters at 2 and 6 are stepped over whole, by 2 and 4 bytes. The stray byte
    // at 1, the unfinished pair at 4 and 5 and the cut one at 11 count as one step each. Walking
    // back must find the same starts, so it may not join loose bytes to a neighbour.
    const std::vector<size_t> starts = {0, 1, 2, 4, 5, 6, 10, 11};
    EXPECT_EQ(starts, ForwardStarts(text));
    EXPECT_EQ(starts, BackwardStarts(text));
}

TEST(PlatformTime, FileTimeToLocalIsSane) {
    const FileTime utc = 126256467067890000ULL;  // Saturday 2001-02-03 04:05:06.789 UTC
    PlatLocalTime t = {};
    ASSERT_EQ(0, PlatFileTimeToLocal(utc, &t));
    EXPECT_EQ(6, t.second);
    EXPECT_EQ(789, t.milliseconds);
    // For example, a zone of +5:45 turns 4:05 into 9:50, and 50 % 15 is 5 again.
    EXPECT_EQ(5, t.minute % 15);  // zone offsets are whole quarter hours
    const int64_t days = DaysFromCivil(t.year, t.month, t.day);
    const int64_t localMinutes = days * 1440 + t.hour * 60 + t.minute;
    const int64_t utcMinutes = DaysFromCivil(2001, 2, 3) * 1440 + 4 * 60 + 5;
    // Both sides count minutes from 1970, so a local date one day off does not disturb the
    // difference. The widest zone offset is 14 hours.
    EXPECT_LE(std::llabs(localMinutes - utcMinutes), 14 * 60);
    // Sunday is 0, so Thursday is 4; the 11 is 4 + 7, which keeps the sum positive for days before
    // 1970. In UTC, day 11356 leaves 2, and (2 + 11) % 7 is 6, a Saturday.
    EXPECT_EQ((days % 7 + 11) % 7, t.dayOfWeek);  // 1970-01-01 was a Thursday
    EXPECT_NE(std::string::npos, PlatFormatDate(t, true).find(std::to_string(t.year)));
    EXPECT_NE(std::string::npos, PlatFormatDate(t, false).find(std::to_string(t.year)));
    EXPECT_NE(std::string::npos, PlatFormatTime(t, true).find("06"));
    // The colon is needed because the hour may be 06 in some zone. The minute can only be 05, 20,
    // 35 or 50, so ":06" would have to be the seconds.
    EXPECT_EQ(std::string::npos, PlatFormatTime(t, false).find(":06"));
}

TEST(PlatformTime, TickCountAdvancesAndWraps) {
    static_assert(std::is_same<decltype(PlatTickCount()), uint32_t>::value, "ticks wrap at 2^32");
    const uint32_t first = PlatTickCount();
    // The limit comes from the other clock, so a tick counter that stands still ends in a failed
    // check below and not in an endless loop.
    const FileTime limit = PlatCurrentFileTime() + 5ULL * FILETIME_TICKS_PER_SECOND;
    uint32_t now = first;
    while (now == first && PlatCurrentFileTime() < limit) now = PlatTickCount();
    ASSERT_NE(first, now);
    // Differences are taken modulo 2^32, so a wrap in between still gives a small step.
    EXPECT_LT(static_cast<uint32_t>(now - first), 6000u);
}

TEST(PlatformVolume, TempFolderRootAnswersSensibly) {
    std::string temp;
    ASSERT_EQ(0, PlatGetTempDirectory(&temp));
    ASSERT_FALSE(temp.empty());
    EXPECT_TRUE(IsPathSeparator(temp.back()));
    CKWString root;
    GetVolumeRoot(temp.c_str(), &root);
    ASSERT_FALSE(root.IsEmpty());
    // The root must be the beginning of the path as it is spelled there, so that cutting it off by
    // its length works.
    EXPECT_EQ(0, temp.compare(0, root.Length(), root.Get())) << root.Get();
    const int type = PlatGetDriveType(root);
    // The temporary folder may lie on any kind of drive, so only the range of answers is fixed.
    EXPECT_GE(type, PLAT_DRIVE_REMOVABLE);
    EXPECT_LE(type, PLAT_DRIVE_RAMDISK);
    uint64_t freeBytes = 0;
    EXPECT_EQ(0, PlatGetFreeSpace(root, &freeBytes));
    EXPECT_GT(freeBytes, 0u);
    uint32_t length = 0;
    EXPECT_EQ(0, PlatGetMaxComponentLength(root, &length));
    // At the least, an 8.3 name of 8 + 1 + 3 = 12 characters has to fit, like those of
    // PlatGetTempFileName.
    EXPECT_GE(length, 12u);
    EXPECT_LE(length, 32767u);
    // A folder that does not exist must be told from a drive of unknown kind, and its free space
    // is an error, not 0 bytes.
    EXPECT_EQ(PLAT_DRIVE_NO_ROOT_DIR, PlatGetDriveType((temp + "no such folder" + S).c_str()));
    EXPECT_NE(0, PlatGetFreeSpace((temp + "no such folder" + S).c_str(), &freeBytes));
}

TEST(PlatformProcess, ModuleVersionAndTexts) {
    std::string module;
    ASSERT_EQ(0, PlatGetModulePath(&module));
    uint32_t attributes = 0;
    EXPECT_EQ(0, PlatGetAttributes(module.c_str(), &attributes));
    EXPECT_FALSE(attributes & PLAT_ATTR_DIRECTORY);
    int family = -1, major = -1;
    PlatGetVersion(&family, &major);
    EXPECT_GE(family, PLAT_FAMILY_WIN32S);
    EXPECT_LE(family, PLAT_FAMILY_NT);
    EXPECT_GE(major, 3);
    EXPECT_FALSE(PlatErrorText(ERR_FILE_NOT_FOUND).empty());
    EXPECT_EQ(0, PlatCompareNoCase("Keepwrt.KWL", "keepwrt.kwl"));
    // In plain byte order "B" (66) comes before "a" (97), so this sign comes out right only if
    // case is ignored for the order too, not just for equality.
    EXPECT_LT(PlatCompareNoCase("a", "B"), 0);
    EXPECT_GT(PlatCompareNoCase("b", "A"), 0);
}

class PlatformFaultTest : public FsTest {};

TEST_F(PlatformFaultTest, ArmedFaultHitsTheNthMatchingCallOnce) {
    WriteWholeFile(dir / "a.txt", "a");
    WriteWholeFile(dir / "b.txt", "b");
    // Only calls on a matching path are counted. Of the five opens below, the second and fourth
    // concern b.txt; the fourth is thus the second match and fails. The fifth succeeds, because
    // the fault is then used up.
    PlatArmFault(PLAT_FAULT_OPEN, 2, ERR_NOT_READY, "b.txt");
    const struct { const char* name; ErrCode expected; } opens[] = {
        {"a.txt", 0}, {"b.txt", 0}, {"a.txt", 0}, {"b.txt", ERR_NOT_READY}, {"b.txt", 0},
    };
    for (const auto& o : opens) EXPECT_EQ(o.expected, OpenAndClose(dir / o.name, PLAT_ACCESS_READ, 0, 0)) << o.name;

    // Without a name the fault meets the first call of its kind on whatever path.
    PlatArmFault(PLAT_FAULT_DELETE, 1, ERR_ACCESS_DENIED);
    EXPECT_EQ(ERR_ACCESS_DENIED, PlatDeleteFile((dir / "a.txt").c_str()));
    PlatArmFault(PLAT_FAULT_MOVE, 1, ERR_WRITE_PROTECT);
    EXPECT_EQ(ERR_WRITE_PROTECT, PlatMoveFile((dir / "a.txt").c_str(), (dir / "c.txt").c_str()));
    PlatArmFault(PLAT_FAULT_MOVE_PLAIN, 1, ERR_WRITE_PROTECT);
    EXPECT_EQ(ERR_WRITE_PROTECT, PlatMoveFilePlain((dir / "a.txt").c_str(), (dir / "c.txt").c_str()));
    // A count of 0 does not wear out: each of the three moves fails, where a count of 1 would stop
    // only the first.
    PlatArmFault(PLAT_FAULT_MOVE, 0, ERR_CALL_NOT_IMPLEMENTED);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ERR_CALL_NOT_IMPLEMENTED, PlatMoveFile((dir / "a.txt").c_str(), (dir / "c.txt").c_str())) << i;
    // Disarmed before a write happens, so the write further down must succeed. A fault that
    // lingered would hit whatever code writes next.
    PlatArmFault(PLAT_FAULT_WRITE, 1, ERR_DISK_FULL);
    PlatDisarmFault();
    // Both files are still there and c.txt is not: a call with an injected error has no effect on
    // the disk.
    EXPECT_EQ((std::vector<std::string>{"a.txt", "b.txt"}), ListFolder(dir.Path()));
    WriteWholeFile(dir / "a.txt", "written");
    EXPECT_EQ("written", ReadWholeFile(dir / "a.txt"));
}
