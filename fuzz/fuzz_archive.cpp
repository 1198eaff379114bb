// An archive file of any content (in the compact form of archivemodel.h)
// through the segment walks, the header reads, the extraction of every kept
// version, the check of `kwarc verify` and the marking of a version deleted.
// Each must answer what the in-memory model answers, leave no file behind
// and leave the archive as it was.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "archive/archivefile.h"
#include "archive/extract.h"
#include "archivemodel.h"
#include "fuzzsupport.h"
#include "tools/kwarc.h"

// Rebuilding is exponential in the chain's length (every copy of every patch
// may take the whole next version). Until the applier bounds what it
// rebuilds, inputs the model finds too large are left out; with the bound in
// place they must be refused cleanly, within the run's file-size limit.
#ifndef KW_FUZZ_EXPECT_REBUILD_LIMIT
#define KW_FUZZ_EXPECT_REBUILD_LIMIT 0
#endif

namespace {
const size_t kRebuildLimit = 8 << 20;
const int kMostVersions = 6;

std::string g_temp;  // the platform's temporary folder during the run

void ExpectNoTemporaries(const char* after) {
    std::vector<std::string> left = FolderEntries(g_temp);
    FUZZ_CHECK(left.empty(), "%s left %zu temporary files, the first %s", after, left.size(),
               left.empty() ? "" : left[0].c_str());
}

void CheckWalks(const ArchiveModel& model, const char* path) {
    SegmentHeader header;
    uint32_t offset = 0, length, flags;
    bool found = model.Walk(ArchiveModel::WALK_NEWEST, 0, &offset, &length, &flags);
    ErrCode err = FindNewestSegment(path, &header, &offset);
    FUZZ_CHECK(err == (found ? 0 : STATUS_END_OF_FILE), "newest segment: status %ld", static_cast<long>(err));
    uint32_t modelOffset;
    if (found) {
        model.Walk(ArchiveModel::WALK_NEWEST, 0, &modelOffset, &length, &flags);
        FUZZ_CHECK(offset == modelOffset && header.length == length, "newest segment at %lu, the model says %lu",
                   static_cast<unsigned long>(offset), static_cast<unsigned long>(modelOffset));
        FUZZ_CHECK(uint64_t(modelOffset) + length == model.Bytes().size(), "a newest segment that does not end the file");
    }
    for (int16_t index = 0; index < kMostVersions; ++index) {
        found = model.Walk(ArchiveModel::WALK_VERSION, static_cast<uint32_t>(index), &modelOffset, &length, &flags);
        err = FindVersionSegment(path, index, &header, &offset);
        FUZZ_CHECK(err == (found ? 0 : STATUS_END_OF_FILE), "version %d: status %ld", index, static_cast<long>(err));
        if (found) FUZZ_CHECK(offset == modelOffset, "version %d at %lu, the model says %lu", index,
                              static_cast<unsigned long>(offset), static_cast<unsigned long>(modelOffset));
        if (!found) break;
        uint64_t end = uint64_t(modelOffset) + length;
        if (end > UINT32_MAX) continue;
        found = model.Walk(ArchiveModel::WALK_ENDING_AT, static_cast<uint32_t>(end), &modelOffset, &length, &flags);
        err = FindPreviousSegment(path, static_cast<uint32_t>(end), &header, &offset);
        FUZZ_CHECK(err == (found ? 0 : STATUS_END_OF_FILE), "segment ending at %llu: status %ld",
                   static_cast<unsigned long long>(end), static_cast<long>(err));
        if (found) FUZZ_CHECK(offset == modelOffset, "segment ending at %llu found at %lu, the model says %lu",
                              static_cast<unsigned long long>(end), static_cast<unsigned long>(offset),
                              static_cast<unsigned long>(modelOffset));
    }
}

void CheckHeaderReads(const std::string& archive, const char* path) {
    CKWString documentPath;
    ErrCode err = ReadDocumentPath(path, &documentPath);
    FUZZ_CHECK(err == 0, "document path: status %ld", static_cast<long>(err));
    ItemSettings settings;
    err = ReadSettings(path, &settings);
    FUZZ_CHECK(err == 0 && memcmp(&settings, archive.data() + ARCHIVE_SETTINGS_OFFSET, sizeof settings) == 0,
               "settings: status %ld or other bytes", static_cast<long>(err));
}

// Answers false when some version was too large to try.
bool CheckExtraction(const ArchiveModel& model, const char* path, int* kept) {
    bool allTried = true;
    std::string target = ScratchPath("rebuilt");
    *kept = 0;
    for (int16_t index = -1; index <= kMostVersions; ++index) {
        std::string expected;
        ArchiveModel::Outcome outcome = model.Extract(index, kRebuildLimit, &expected);
        if (outcome == ArchiveModel::EXTRACT_OK) ++*kept;
        if (outcome == ArchiveModel::EXTRACT_TOO_LARGE) {
            allTried = false;
            if (!KW_FUZZ_EXPECT_REBUILD_LIMIT) continue;
        }
        ErrCode err = ExtractArchiveVersion(path, index, target.c_str());
        std::string rebuilt;
        bool there = ReadWholeFile(target, &rebuilt);
        if (outcome == ArchiveModel::EXTRACT_OK) {
            FUZZ_CHECK(err == 0, "version %d: status %ld, the model rebuilds it", index, static_cast<long>(err));
            FUZZ_CHECK(there && rebuilt == expected, "version %d: %zu bytes rebuilt, the model rebuilds %zu", index,
                       rebuilt.size(), expected.size());
        } else if (outcome == ArchiveModel::EXTRACT_FAILED) {
            FUZZ_CHECK(err != 0, "version %d rebuilt, the model refuses it", index);
        }
        if (err) FUZZ_CHECK(!there, "version %d: a refused extraction left its target", index);
        remove(target.c_str());
        ExpectNoTemporaries("an extraction");
    }
    return allTried;
}

void CheckDeletion(const ArchiveModel& model) {
    std::string copy = ScratchPath("copy.kwd");
    for (int16_t index = 0; index < 3; ++index) {
        WriteWholeFile(copy, model.Bytes());
        uint32_t offset, length, flags;
        bool found = model.Walk(ArchiveModel::WALK_VERSION, static_cast<uint32_t>(index), &offset, &length, &flags);
        ErrCode err = MarkSegmentDeleted(copy.c_str(), index);
        std::string after;
        FUZZ_CHECK(ReadWholeFile(copy, &after), "the archive is gone after a deletion");
        std::string expected = model.Bytes();
        if (found && !(flags & SEGMENT_NEWEST)) {
            FUZZ_CHECK(err == 0, "deleting version %d: status %ld", index, static_cast<long>(err));
            flags |= SEGMENT_DELETED;
            memcpy(&expected[offset + 4], &flags, 4);
        } else {
            FUZZ_CHECK(err != 0, "version %d marked deleted, the model has no such older version", index);
        }
        FUZZ_CHECK(after == expected, "deleting version %d changed other bytes", index);
    }
    remove(copy.c_str());
}
}

// kwarc's messages are not wanted here; only the verdict counts.
int Fail(const char*, ErrCode) { return 1; }
int FailText(const char*, const std::string&) { return 1; }
int Usage() { return 2; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The extraction and the verification rebuild in the platform's temporary
    // folder: one of this process's own, so that anything left there shows.
    g_temp = ScratchPath("temp");
    if (mkdir(g_temp.c_str(), 0700) != 0) abort();
    setenv("TMPDIR", g_temp.c_str(), 1);
    // The verification prints its verdict on stdout.
    if (!freopen("/dev/null", "w", stdout)) abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string archive = ExpandArchive(std::string(reinterpret_cast<const char*>(data), size));
    std::string path = ScratchPath("a.kwd");
    WriteWholeFile(path, archive);
    ArchiveModel model(archive);

    CheckWalks(model, path.c_str());
    CheckHeaderReads(archive, path.c_str());
    int kept = 0;
    bool allTried = CheckExtraction(model, path.c_str(), &kept);
    if (allTried || KW_FUZZ_EXPECT_REBUILD_LIMIT) {
        char* argv[] = {&path[0]};
        int verdict = CmdVerify(1, argv);
        ExpectNoTemporaries("the verification");
        // Whatever passes the verification extracts, every kept version of it.
        if (verdict == 0) FUZZ_CHECK(kept > 0 || !allTried, "verified, but the model rebuilds no version");
        if (verdict == 0 && allTried) {
            for (int16_t index = 0; index < 4 * kMostVersions; ++index) {
                uint32_t offset, length, flags;
                if (!model.Walk(ArchiveModel::WALK_VERSION, static_cast<uint32_t>(index), &offset, &length, &flags)) break;
                std::string content;
                FUZZ_CHECK(model.Extract(index, kRebuildLimit, &content) == ArchiveModel::EXTRACT_OK,
                           "verified, but version %d does not rebuild", index);
            }
        }
    }
    std::string after;
    FUZZ_CHECK(ReadWholeFile(path, &after) && after == archive, "reading the archive changed it");
    CheckDeletion(model);
    remove(path.c_str());
    return 0;
}
