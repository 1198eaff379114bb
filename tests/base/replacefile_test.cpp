/*
 * Checks that ReplaceFile leaves a target either wholly old or wholly new, judging it by the
 * result code, the bytes of both files and the exact folder listings. A table of cases drives one
 * parameterised test; a row may force an error from the first move, hold one of the files open, or
 * leave the target out. Further tests force the error on every move, leave out the source or a
 * folder, and replace across two real volumes where the machine has them. In each held case the
 * order matters: write the files, take the hold, replace, release the hold, and only then read
 * back.
 */
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "base/replacefile.h"
#include "support/fsfixture.h"

namespace {
typedef std::vector<std::string> Names;

enum Holder { HOLD_NONE, HOLD_TARGET, HOLD_SOURCE };

struct ReplaceCase {
    const char* what;
    ErrCode forced;  // what the first replace or move answers; 0: nothing forced
    // When false, the success rows expect the source to become a new target, and the failure rows
    // expect no target to appear.
    bool targetExists;
    Holder holder;
    // The sharing mode the holder opens its file with; it has no effect in rows with HOLD_NONE.
    int share;
    ErrCode expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the description instead of the raw
// bytes of the struct.
void PrintTo(const ReplaceCase& c, std::ostream* os) { *os << c.what; }

const char* const kTarget = "Keepwrt.kwl";
const char* const kSource = "Kwt1.tmp";

// The new file comes from another folder, as a rebuilt version or a job's temporary does.
class ReplaceFileTest : public FsTest, public testing::WithParamInterface<ReplaceCase> {
protected:
    void SetUp() override {
        // The source lies in this folder, so the folder must exist before the file is written.
        ASSERT_EQ(0, PlatCreateDirectory(incoming.c_str()));
        WriteWholeFile(source, newContent);
    }
    // Members are initialised in the order they are declared, so incoming must stay above source,
    // which is built from it.
    std::string incoming = dir / "incoming";
    std::string target = dir / kTarget;
    std::string source = incoming + PLAT_PATH_SEPARATOR + kSource;
    // The two contents differ in length, 40000 against 70000 bytes, as well as in pattern, so a
    // target that received only part of the new file matches neither.
    const std::string oldContent = PatternBytes(40000, 1);
    const std::string newContent = PatternBytes(70000, 2);
};

// Rows with forced 0 take the real atomic route. ERR_NOT_SAME_DEVICE and ERR_CALL_NOT_IMPLEMENTED
// make the first move fail in a way another route can make up for, so unheld rows still expect 0.
// ERR_ACCESS_DENIED and ERR_SHARING_VIOLATION are final and must come back unchanged. A target
// held with PLAT_SHARE_READ_WRITE still blocks the replace, since sharing reads and writes does
// not share deletion.
const ReplaceCase kCases[] = {
    {"atomic, over an old file", 0, true, HOLD_NONE, 0, 0},
    {"atomic, no old file", 0, false, HOLD_NONE, 0, 0},
    {"atomic, target held", 0, true, HOLD_TARGET, PLAT_SHARE_EXCLUSIVE, ERR_SHARING_VIOLATION},
    {"atomic, target held shared", 0, true, HOLD_TARGET, PLAT_SHARE_READ_WRITE, ERR_SHARING_VIOLATION},
    {"atomic, source held", 0, true, HOLD_SOURCE, PLAT_SHARE_EXCLUSIVE, ERR_SHARING_VIOLATION},
    {"atomic refused", ERR_ACCESS_DENIED, true, HOLD_NONE, 0, ERR_ACCESS_DENIED},
    {"atomic refused by sharing", ERR_SHARING_VIOLATION, true, HOLD_NONE, 0, ERR_SHARING_VIOLATION},
    {"other volume, over an old file", ERR_NOT_SAME_DEVICE, true, HOLD_NONE, 0, 0},
    {"other volume, no old file", ERR_NOT_SAME_DEVICE, false, HOLD_NONE, 0, 0},
    {"other volume, target held", ERR_NOT_SAME_DEVICE, true, HOLD_TARGET, PLAT_SHARE_EXCLUSIVE,
     ERR_SHARING_VIOLATION},
    {"other volume, source held", ERR_NOT_SAME_DEVICE, true, HOLD_SOURCE, PLAT_SHARE_EXCLUSIVE,
     ERR_SHARING_VIOLATION},
    {"moving aside, over an old file", ERR_CALL_NOT_IMPLEMENTED, true, HOLD_NONE, 0, 0},
    {"moving aside, no old file", ERR_CALL_NOT_IMPLEMENTED, false, HOLD_NONE, 0, 0},
    {"moving aside, target held", ERR_CALL_NOT_IMPLEMENTED, true, HOLD_TARGET, PLAT_SHARE_EXCLUSIVE,
     ERR_SHARING_VIOLATION},
    {"moving aside, source held", ERR_CALL_NOT_IMPLEMENTED, true, HOLD_SOURCE, PLAT_SHARE_EXCLUSIVE,
     ERR_SHARING_VIOLATION},
    {"moving aside, source held, no old file", ERR_CALL_NOT_IMPLEMENTED, false, HOLD_SOURCE,
     PLAT_SHARE_EXCLUSIVE, ERR_SHARING_VIOLATION},
};
}

TEST_P(ReplaceFileTest, TargetIsWholeOldOrWholeNew) {
    const ReplaceCase& c = GetParam();
    if (c.targetExists) WriteWholeFile(target, oldContent);
    {
        // The inner scope closes the held file before the contents are read; an exclusive hold
        // would make ReadWholeFile fail.
        std::unique_ptr<HeldFile> held;
        if (c.holder != HOLD_NONE) {
            held.reset(new HeldFile(c.holder == HOLD_TARGET ? target : source, c.share));
            ASSERT_EQ(0, held->Result());
        }
        // The count of 1 strikes the first move only, so a fallback route that moves files itself
        // can still succeed.
        if (c.forced) PlatArmFault(PLAT_FAULT_MOVE, 1, c.forced);
        EXPECT_EQ(c.expected, ReplaceFile(target.c_str(), source.c_str()));
        // Disarmed before any checking, so a fault that was not used up cannot disturb the file
        // calls that follow.
        PlatDisarmFault();
    }
    if (c.expected == 0) {
        EXPECT_TRUE(SameBytes(newContent, ReadWholeFile(target)));
        EXPECT_FALSE(FileExists(source));
        // The listing is compared as an ordered vector: the capital K sorts before the small i in
        // byte order. An exact match also shows that no temporary or set-aside file remains.
        EXPECT_EQ((Names{kTarget, "incoming"}), ListFolder(dir.Path()));
        EXPECT_EQ(Names{}, ListFolder(incoming));
    } else {
        // Nothing changed, and no temporary name is left behind.
        EXPECT_TRUE(SameBytes(newContent, ReadWholeFile(source)));
        if (c.targetExists) {
            EXPECT_TRUE(SameBytes(oldContent, ReadWholeFile(target)));
            EXPECT_EQ((Names{kTarget, "incoming"}), ListFolder(dir.Path()));
        } else {
            EXPECT_EQ(Names{"incoming"}, ListFolder(dir.Path()));
        }
        EXPECT_EQ(Names{kSource}, ListFolder(incoming));
    }
}

// GoogleTest accepts only letters, digits and underscores in test names, so everything else is
// dropped: "atomic, no old file" becomes "atomicnooldfile". Descriptions in the table must still
// differ after this, because duplicate names are refused.
INSTANTIATE_TEST_SUITE_P(Routes, ReplaceFileTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ReplaceCase>& info) {
                             std::string name;
                             for (const char* p = info.param.what; *p; ++p)
                                 if (isalnum(static_cast<unsigned char>(*p))) name += *p;
                             return name;
                         });

// The Windows 95 family: neither the atomic replace nor any other call built
// on MoveFileEx works, every time.
TEST_F(ReplaceFileTest, WithoutMoveFileExThePlainMoveServes) {
    // The pass with an old file comes first; the delete at its end gives the second pass a folder
    // without a target.
    for (bool targetExists : {true, false}) {
        SCOPED_TRACE(targetExists ? "over an old file" : "no old file");
        if (targetExists) WriteWholeFile(target, oldContent);
        // Written again in each pass, because a successful replace uses up the source.
        WriteWholeFile(source, newContent);
        // A count of 0 makes every move fail this way, not just the first.
        PlatArmFault(PLAT_FAULT_MOVE, 0, ERR_CALL_NOT_IMPLEMENTED);
        EXPECT_EQ(0, ReplaceFile(target.c_str(), source.c_str()));
        PlatDisarmFault();
        EXPECT_TRUE(SameBytes(newContent, ReadWholeFile(target)));
        EXPECT_EQ((Names{kTarget, "incoming"}), ListFolder(dir.Path()));
        EXPECT_EQ(Names{}, ListFolder(incoming));
        PlatDeleteFile(target.c_str());
    }
}

// Kept apart from ReplaceFileTest so that no incoming folder appears in the listings.
class ReplaceFileFailureTest : public FsTest {};

TEST_F(ReplaceFileFailureTest, MissingSourceOrFolderChangesNothing) {
    const std::string target = dir / "Keepwrt.kwl";
    WriteWholeFile(target, "old");
    struct Case { const char* what; std::string target; std::string source; ErrCode expected; };
    WriteWholeFile(dir / "new.tmp", "new");
    // The three cases can share their files because none of them may change anything. The checks
    // read the existing Keepwrt.kwl and new.tmp, even where a case passes other paths.
    const Case cases[] = {
        {"source missing", target, dir / "gone.tmp", ERR_FILE_NOT_FOUND},
        {"source folder missing", target, dir / "gone" + PLAT_PATH_SEPARATOR + "new.tmp", ERR_PATH_NOT_FOUND},
        {"target folder missing", dir / "gone" + PLAT_PATH_SEPARATOR + "Keepwrt.kwl", dir / "new.tmp",
         ERR_PATH_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.expected, ReplaceFile(c.target.c_str(), c.source.c_str()));
        EXPECT_EQ("old", ReadWholeFile(target));
        EXPECT_EQ("new", ReadWholeFile(dir / "new.tmp"));
        EXPECT_EQ((Names{"Keepwrt.kwl", "new.tmp"}), ListFolder(dir.Path()));
    }
}

// A folder on another volume than the temporary folder, where this machine has one.
TEST_F(ReplaceFileFailureTest, AcrossRealVolumes) {
    // The same Linux memory file system under two spellings; the second is how Wine usually shows
    // it to a Windows program.
    const char* const candidates[] = {"/dev/shm", "Z:\\dev\\shm"};
    for (const char* candidate : candidates) {
        uint32_t attributes = 0;
        if (PlatGetAttributes(candidate, &attributes) != 0 || !(attributes & PLAT_ATTR_DIRECTORY)) continue;
        TempFolder other(candidate);
        if (other.Path().empty()) continue;
        const std::string target = dir / "Keepwrt.kwl";
        const std::string source = other / "new.tmp";
        WriteWholeFile(target, "old");
        WriteWholeFile(source, "probe");
        // A real rename decides whether the two folders are on different volumes. If it succeeds,
        // they share one, and the moved probe is deleted before the next candidate. Only
        // ERR_NOT_SAME_DEVICE lets the test go on, and then the source is still in place.
        ErrCode probe = PlatReplaceAtomic(source.c_str(), (dir / "probe").c_str());
        if (probe == 0) PlatDeleteFile((dir / "probe").c_str());
        if (probe != ERR_NOT_SAME_DEVICE) continue;

        const std::string content = PatternBytes(100000, 3);
        WriteWholeFile(source, content);
        {
            // The held target must stop the copy across volumes without losing the source; the
            // same call is repeated below once the hold is gone.
            HeldFile held(target, PLAT_SHARE_EXCLUSIVE);
            ASSERT_EQ(0, held.Result());
            EXPECT_EQ(ERR_SHARING_VIOLATION, ReplaceFile(target.c_str(), source.c_str()));
        }
        EXPECT_EQ("old", ReadWholeFile(target));
        EXPECT_TRUE(SameBytes(content, ReadWholeFile(source)));
        EXPECT_EQ(Names{"Keepwrt.kwl"}, ListFolder(dir.Path()));

        EXPECT_EQ(0, ReplaceFile(target.c_str(), source.c_str()));
        EXPECT_TRUE(SameBytes(content, ReadWholeFile(target)));
        EXPECT_EQ(Names{"Keepwrt.kwl"}, ListFolder(dir.Path()));
        EXPECT_EQ(Names{}, ListFolder(other.Path()));
        // One real second volume is enough; the skip below is reached only when no candidate
        // qualified.
        return;
    }
    GTEST_SKIP() << "no second volume here";
}
