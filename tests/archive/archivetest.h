// Shared pieces of the archive tests: a fixture with an archive directory
// beside a folder of documents, job runners and hand-built archive files.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "archive/archivedirectory.h"
#include "archive/archivefile.h"
#include "archive/createjob.h"
#include "archive/savejob.h"
#include "base/paths.h"
#include "delta/patch.h"
#include "support/fsfixture.h"

namespace archivetest {

const FileTime kTime0 = 131000000000000000ULL;  // some day in 2016
const FileTime kSecond = FILETIME_TICKS_PER_SECOND;

ItemSettings DefaultSettings();
// The archive tests' documents: PatternBytes with the start their data was made with.
const uint32_t kDocumentPatternStart = 7;
inline std::string Bytes(size_t size, uint32_t seed) { return PatternBytes(size, seed, kDocumentPatternStart); }

// Runs a job to its end; *states gets the state after every step.
template <class Job>
ErrCode RunJob(Job* job, std::vector<int32_t>* states = nullptr) {
    ErrCode status = JOB_CONTINUE;
    for (int guard = 0; status == JOB_CONTINUE && guard < 100000; ++guard) {
        status = job->Step();
        if (states) states->push_back(job->State());
    }
    return status;
}

// One segment of a hand-built archive.
struct RawSegment {
    uint32_t flags;
    std::string name;
    std::string payload;
    FileTime lastWrite;
    uint32_t length;  // 0: header plus payload
};
std::string BuildArchiveBytes(const std::string& documentPath, const std::vector<RawSegment>& segments);
std::string PatchLiteral(const std::string& bytes);
std::string PatchCopy(uint32_t offset, uint32_t length);
std::string PatchEnd();

// Offsets and headers of the chain, read straight from the bytes.
struct ChainEntry {
    uint32_t offset;
    uint32_t length;
    uint32_t flags;
    FileTime lastWrite;
    std::string name;
};
std::vector<ChainEntry> ReadChain(const std::string& archiveBytes);

// True when a fault of `op` armed with `nth` had not fired yet, found by
// provoking up to `nth` calls on a scratch file; it is disarmed afterwards.
bool FaultStillArmed(PlatFaultOp op, const std::string& scratchPath, int nth);

// Points the platform's temporary directory at another folder for the test's life.
class ScopedTempDirectory {
public:
    explicit ScopedTempDirectory(const std::string& path);
    ~ScopedTempDirectory();

private:
    std::string saved_;
    bool had_;
};

#if !defined(_WIN32)
// A child process that holds the owner lock byte of the file at `path`, as
// Wine's server holds it for a program under Wine, until EndByteHolder; it
// holds the byte when this returns. -1 when it could not take it.
int HoldOwnerByteInChild(const std::string& path);
void EndByteHolder(int holder);
#endif

class ArchiveTest : public FsTest {
protected:
    void SetUp() override;
    std::string Doc(const std::string& name) const { return docs / name; }
    std::string Arc(const std::string& name) const { return archiveDir / name; }
    void WriteDoc(const std::string& path, const std::string& content, FileTime lastWrite);
    // Creates the archive of a document; its name.
    std::string CreateArchiveOf(const std::string& documentPath);
    ErrCode Store(const std::string& documentPath, const std::string& archiveName);
    std::vector<std::string> ArchiveFolder() const { return ListFolder(archiveDir.Path()); }

    TempFolder docs;
    TempFolder archiveDir;
    CKWArchiveDirectory archives;
};

}  // namespace archivetest
