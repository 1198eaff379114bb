// A new version stored into an archive file of any content (in the compact
// form of archivemodel.h) by the save job. The document is the archive's
// newest content unchanged, slightly edited, or new, as the input's length
// picks. A refused or unchanged store leaves the archive as it was; a store
// keeps every version that rebuilt before as it was, adds the document as
// the newest, keeps a verified archive verified, and leaves no file behind.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "archive/jobfiles.h"
#include "archive/savejob.h"
#include "archivemodel.h"
#include "fuzzsupport.h"
#include "tools/kwarc.h"

namespace {
// A version over 4 MiB before the store ends the run for that input; after the store such a
// version is only passed over.
const size_t kRebuildLimit = 4 << 20;
// The highest index tried, not a count: indexes 0 to 6 give RebuildAll seven entries.
const int kMostVersions = 6;
const FileTime kDocumentTime = 131000000000000000ULL;

std::string g_work, g_temp;

struct Rebuilt {
    ArchiveModel::Outcome outcome;
    std::string content;
};

std::vector<Rebuilt> RebuildAll(const ArchiveModel& model) {
    std::vector<Rebuilt> versions;
    for (int16_t index = 0; index <= kMostVersions; ++index) {
        Rebuilt r;
        r.outcome = model.Extract(index, kRebuildLimit, &r.content);
        versions.push_back(r);
    }
    return versions;
}

// The path is taken by value because the argument array needs writable characters. An answer of 0
// counts as verified.
int Verify(std::string path) {
    char* argv[] = {&path[0]};
    return CmdVerify(1, argv);
}

void ExpectEmpty(const std::string& folder, const char* what) {
    std::vector<std::string> left = FolderEntries(folder);
    FUZZ_CHECK(left.empty(), "%s left %zu files, the first %s", what, left.size(), left.empty() ? "" : left[0].c_str());
}
}

// These three stand outside the unnamed namespace and so have external linkage. They drop their
// texts and answer only with a nonzero code.
int Fail(const char*, ErrCode) { return 1; }
int FailText(const char*, const std::string&) { return 1; }
int Usage() { return 2; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_work = ScratchPath("work");
    g_temp = ScratchPath("temp");
    if (mkdir(g_work.c_str(), 0700) != 0 || mkdir(g_temp.c_str(), 0700) != 0) abort();
    // The scratch folder already exists by now, so changing TMPDIR does not move it. Code that
    // honours TMPDIR now puts its temporary files into g_temp, where ExpectEmpty finds any that
    // are left.
    setenv("TMPDIR", g_temp.c_str(), 1);
    // Failed properties are printed on stderr, so they stay visible.
    if (!freopen("/dev/null", "w", stdout)) abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string archive = ExpandArchive(std::string(reinterpret_cast<const char*>(data), size));
    ArchiveModel model(archive);
    std::vector<Rebuilt> before = RebuildAll(model);
    for (const Rebuilt& r : before)
        if (r.outcome == ArchiveModel::EXTRACT_TOO_LARGE) return 0;

    std::string newest;
    uint32_t offset, length, flags;
    // Content is taken only when the record found ends exactly at the archive's end. Otherwise
    // `newest` stays empty, and the "unchanged" document is then an empty one.
    if (model.Walk(ArchiveModel::WALK_NEWEST, 0, &offset, &length, &flags) && offset + length == archive.size())
        newest = archive.substr(offset + 536);
    std::string document;
    switch (size % 3) {
    case 0: document = newest; break;
    case 1:
        document = newest;
        // Both places follow from the length: "abcdefghi" has byte 4 flipped to 'E', then the text
        // goes in at 9 / 3 = 3, giving "abcan editdEfghi". An empty content becomes just "an
        // edit".
        if (!document.empty()) document[document.size() / 2] ^= 0x20;
        document.insert(document.size() / 3, "an edit");
        break;
    default: document = "A new document of " + std::to_string(size) + " bytes.\n"; break;
    }

    std::string path = ScratchPath("a.kwd"), documentPath = ScratchPath("document.txt");
    WriteWholeFile(path, archive);
    WriteWholeFile(documentPath, document);
    // This must follow the write, which would set the modification time to the current clock.
    // Fixed times keep runs of the same input alike.
    SetFileTimesByPath(documentPath.c_str(), kDocumentTime, kDocumentTime);
    int verdictBefore = Verify(path);

    ErrCode status = JOB_CONTINUE;
    {
        // The block ends the job's life before the folders and the archive are examined, so its
        // destructor has run by then.
        CKWSaveJob job(path.c_str(), documentPath.c_str(), g_work.c_str());
        for (int steps = 0; status == JOB_CONTINUE; ++steps) {
            // Turns a job that never finishes into a reported failure instead of a hang.
            FUZZ_CHECK(steps < 100000, "the save job runs on after %d steps", steps);
            status = job.Step();
        }
    }
    ExpectEmpty(g_work, "the save job");
    ExpectEmpty(g_temp, "the save job");
    std::string after;
    FUZZ_CHECK(ReadWholeFile(path, &after), "the archive is gone after a store (status %ld)", static_cast<long>(status));
    if (status != 0) {
        FUZZ_CHECK(after == archive, "a store that answered %ld changed the archive", static_cast<long>(status));
    } else {
        ArchiveModel stored(after);
        std::vector<Rebuilt> now = RebuildAll(stored);
        // Counts the unbroken run of versions that rebuilt before, from index 0. Outcomes of good,
        // good, failed, good give 2, and version 3 is not compared.
        int kept = 0;
        while (kept <= kMostVersions && before[kept].outcome == ArchiveModel::EXTRACT_OK) ++kept;
        for (int i = 0; i < kept; ++i) {
            if (now[i].outcome == ArchiveModel::EXTRACT_TOO_LARGE) continue;
            FUZZ_CHECK(now[i].outcome == ArchiveModel::EXTRACT_OK && now[i].content == before[i].content,
                       "version %d rebuilds otherwise after a store", i);
        }
        bool newestFound = stored.Walk(ArchiveModel::WALK_NEWEST, 0, &offset, &length, &flags);
        FUZZ_CHECK(newestFound && offset + length == after.size() && after.substr(offset + 536) == document,
                   "the stored archive's newest content is not the document");
        // An archive that did not verify before is not held to verify now, nor to rebuild the
        // document at index `kept`.
        if (verdictBefore == 0) {
            FUZZ_CHECK(Verify(path) == 0, "a verified archive no longer verifies after a store");
            // When all seven versions rebuilt, `kept` is 7 and now[kept] would lie past the end of
            // the vector.
            if (kept < kMostVersions)
                FUZZ_CHECK(now[kept].outcome == ArchiveModel::EXTRACT_OK && now[kept].content == document,
                           "the new version %d does not rebuild the document", kept);
        }
        ExpectEmpty(g_temp, "the verification");
    }
    // Only the two files go. Emptying the whole scratch folder would also remove g_work and
    // g_temp, which are made once and serve the next input too.
    remove(path.c_str());
    remove(documentPath.c_str());
    return 0;
}
