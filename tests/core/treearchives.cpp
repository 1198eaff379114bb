/*
 * Stores a document in a real archive, one version after another, by running the archive jobs to
 * their end in a plain loop. The first version creates the archive, whose name then goes to each
 * later save job.
 */
#include "treearchives.h"

#include <memory>

#include "archive/createjob.h"
#include "archive/savejob.h"
#include "support/fsfixture.h"

namespace {
template <class Job>
ErrCode RunToEnd(Job* job) {
    // The limit on steps keeps a job that never finishes from hanging the test.
    ErrCode status = JOB_CONTINUE;
    for (int guard = 0; job && status == JOB_CONTINUE && guard < 100000; ++guard) status = job->Step();
    return job ? status : KW_FAILED;
}
}

std::string StoreVersions(const CKWArchiveDirectory& archives, const std::string& documentPath,
                          const std::vector<StoredVersion>& versions) {
    std::string name;
    for (const StoredVersion& version : versions) {
        WriteWholeFile(documentPath, version.content);
        // Set after the write, since writing the file changes its time.
        SetLastWriteTime(documentPath, version.lastWrite);
        if (name.empty()) {
            ItemSettings settings = {};
            settings.maxVersions = 50;
            std::unique_ptr<CKWCreateArchiveJob> job(archives.NewCreateArchiveJob(documentPath.c_str(), settings));
            if (RunToEnd(job.get()) != 0) return "";
            name = job->ArchiveName().Get();
        } else {
            std::unique_ptr<CKWSaveJob> job(archives.NewSaveJob(documentPath.c_str(), name.c_str()));
            if (RunToEnd(job.get()) != 0) return "";
        }
    }
    return name;
}
