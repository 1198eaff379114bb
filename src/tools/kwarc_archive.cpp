// The archive commands: store, list, extract, info, delete.
#include <cstdio>
#include <vector>

#include "../archive/archivedirectory.h"
#include "../archive/archivefile.h"
#include "../archive/createjob.h"
#include "../archive/extract.h"
#include "../archive/savejob.h"
#include "../base/paths.h"
#include "../catalog/records.h"
#include "kwarc.h"
#include "versions.h"

namespace {
// Runs a job to its end in one call by stepping it until it answers something other than
// JOB_CONTINUE. That last answer is 0 for success, or else an error or a special result such as
// JOB_UNCHANGED, which the caller has to tell apart.
template <class Job>
JobResult RunJob(Job& job) {
    JobResult s;
    while ((s = job.Step()) == JOB_CONTINUE) {
    }
    return s;
}

// Which file a failed store is about: the archive folder when its volume is
// full or it takes no new files, the document when it cannot be read, else
// the archive's lock file while another writer holds it, else the archive
// (or, with none yet, the folder).
std::string FailedStorePath(const CKWArchiveDirectory& directory, const char* document, const char* archivePath,
                            ErrCode err) {
    // Comes first because these two causes concern the folder even when the document could be read
    // without trouble.
    if (err == ERR_DISK_FULL || !directory.IsWritable()) return directory.GetPath().Get();
    // Opens the document only to learn whether it can be read, and closes it at once. Sharing both
    // reading and writing lets the probe succeed beside a program that is writing the document, as
    // long as that program shares reading.
    PlatFile file = PLAT_NO_FILE;
    if (PlatOpenFile(document, PLAT_ACCESS_READ, PLAT_SHARE_READ_WRITE, PLAT_OPEN_EXISTING, &file) != 0)
        return document;
    PlatCloseFile(file);
    // The lock is looked up after the failure, so the other writer may have finished by now. The
    // result is then empty and the archive itself is named.
    if (err == ERR_SHARING_VIOLATION && archivePath) {
        CKWString held = HeldArchiveLockPath(archivePath);
        if (!held.IsEmpty()) return held.Get();
    }
    return archivePath ? archivePath : directory.GetPath().Get();
}

int CreateArchive(CKWArchiveDirectory& directory, const char* document) {
    ErrCode err = directory.Create();
    // KW_FAILED has a meaning of its own here, so it gets its own words instead of a system error
    // text.
    if (err) return err == KW_FAILED ? FailText(directory.GetPath(), "is not a folder") : Fail(directory.GetPath(), err);
    CKWCreateArchiveJob job(directory.GetPath(), document, StartupDefaultSettings());
    err = RunJob(job);
    if (err) return Fail(FailedStorePath(directory, document, nullptr, err).c_str(), err);
    // The printed name is what a later store takes as its third argument to add versions to this
    // archive.
    printf("%s\n", job.ArchiveName().Get());
    return 0;
}

int StoreVersion(CKWArchiveDirectory& directory, const char* document, const char* archiveName) {
    CKWString archivePath;
    ErrCode err = directory.ArchivePath(archiveName, &archivePath);
    if (err) return Fail(archiveName, err);
    // Checked before the job is made, so that a mistyped archive name is reported under the
    // archive's own path and not blamed on the document.
    if (ErrCode missing = directory.ArchiveExists(archiveName)) return Fail(archivePath, missing);
    CKWSaveJob job(archivePath, document, directory.GetPath());
    err = RunJob(job);
    // Must come before the general error test, which would report an unchanged document as a
    // failure; here it ends with exit code 0.
    if (err == JOB_UNCHANGED) {
        printf("unchanged\n");
        return 0;
    }
    if (err) return Fail(FailedStorePath(directory, document, archivePath, err).c_str(), err);
    printf("stored\n");
    return 0;
}
}

int CmdStore(int argc, char** argv) {
    // Two arguments make a new archive for the document; a third names an existing archive to add
    // a version to.
    if (argc != 2 && argc != 3) return Usage();
    CKWArchiveDirectory directory;
    // The folder and the document are made full paths, but the archive argument stays as typed,
    // because it is a name inside the folder and not a path from the current directory.
    directory.SetPath(FullPath(argv[0]).c_str());
    std::string document = FullPath(argv[1]);
    return argc == 2 ? CreateArchive(directory, document.c_str()) : StoreVersion(directory, document.c_str(), argv[2]);
}

int CmdList(int argc, char** argv) {
    if (argc != 1) return Usage();
    // One pass over the chain, read-only: a backup on read-only media lists
    // too. Nothing is printed of an archive that is not whole.
    KeptVersions versions;
    ReadKeptVersions(argv[0], &versions);
    if (!versions.whole) return FailText(argv[0], versions.problem);
    if (versions.kept.size() > static_cast<size_t>(ARCHIVE_MAX_VERSIONS))
        return FailText(argv[0], "has more versions than can be addressed");
    for (size_t i = 0; i < versions.kept.size(); ++i) {
        // The kept list holds positions in the chain, while the printed number is the position in
        // the kept list. If it held 0 and 2, version 1 would be the third segment of the chain.
        const SegmentHeader& header = versions.chain[versions.kept[i]].header;
        printf("%lu %s %s\n", static_cast<unsigned long>(i), GetVersionFileName(header).Get(),
               IsoTime(header.lastWriteTime).c_str());
    }
    return 0;
}

int CmdExtract(int argc, char** argv) {
    if (argc != 3) return Usage();
    long index = ParseIndex(argv[1]);
    // The index is narrowed to 16 bits for the extraction below. ParseIndex lets 40000 through,
    // which would not fit, so the range is checked before the cast.
    if (index < 0 || index > INT16_MAX) return UsageError(argv[1], "is not a version index");
    // Anything already at the target, a folder included, is refused before the archive is read.
    if (ClassifyPath(argv[2]) != PATH_MISSING) return Fail(argv[2], ERR_FILE_EXISTS);
    KeptVersions versions;
    ReadKeptVersions(argv[0], &versions);
    if (!versions.whole) return FailText(argv[0], versions.problem);
    // A number that is well formed but too high is a usage error as well, and the message says how
    // many versions there are. With 3 kept, the highest index accepted is 2.
    if (static_cast<size_t>(index) >= versions.kept.size())
        return UsageError(argv[1], "is not a version index: the archive keeps " +
                                       std::to_string(versions.kept.size()) + " versions");
    ErrCode err = ExtractArchiveVersion(argv[0], static_cast<int16_t>(index), argv[2], PERM_READ);
    return err ? Fail(argv[0], err) : 0;
}

int CmdInfo(int argc, char** argv) {
    if (argc != 1) return Usage();
    ArchiveChain chain;
    FileStatus read = ReadArchiveChain(argv[0], PERM_READ, &chain);
    std::string problem = ArchiveProblem(chain, read);
    // Unlike CmdList, this goes on with a damaged archive: an archive that ends too early is still
    // shown as far as it was read. Other read errors, and files that are no archive, stop here.
    if (!chain.IsArchive() || (read && read != STATUS_END_OF_FILE)) return FailText(argv[0], problem);
    CKWString documentPath;
    ItemSettings s;
    ErrCode err = ReadDocumentPath(argv[0], &documentPath);
    if (!err) err = ReadSettings(argv[0], &s);
    if (err) return Fail(argv[0], err);
    printf("document: %s\n", documentPath.Get());
    printf("settings: %s\n", SettingsText(s).c_str());
    // A damaged archive shows what can be read of it, then what is wrong.
    for (const ChainSegment& c : chain.segments) {
        printf("segment at %lu: length %lu, flags %lu (%s), name \"%s\", written %s, created %s\n",
               static_cast<unsigned long>(c.offset), static_cast<unsigned long>(c.header.length),
               static_cast<unsigned long>(c.header.flags), FlagText(c.header.flags).c_str(),
               GetVersionFileName(c.header).Get(), IsoTime(c.header.lastWriteTime).c_str(),
               IsoTime(c.header.creationTime).c_str());
    }
    // A problem found while reading still makes the command fail, even though the segments before
    // it were printed.
    return problem.empty() ? 0 : FailText(argv[0], problem);
}

int CmdDelete(int argc, char** argv) {
    if (argc != 2) return Usage();
    long index = ParseIndex(argv[1]);
    if (index < 0 || index > INT16_MAX) return UsageError(argv[1], "is not a version index");
    FileStatus err = MarkSegmentDeleted(argv[0], static_cast<int16_t>(index));
    // Tested before the status is converted, since this answer stands for a refusal with its own
    // message and not for a system error.
    if (err == KW_FAILED) return FailText(argv[0], "the newest version cannot be deleted");
    if (!err) return 0;
    ErrCode cause = StatusToSystemError(err);
    // Refused by another writer's lock: that file is named.
    CKWString held = cause == ERR_SHARING_VIOLATION ? HeldArchiveLockPath(argv[0]) : CKWString();
    // The error text comes from the same cause either way; only the file named changes, from the
    // archive to the lock file when one is found to be held.
    return Fail(held.IsEmpty() ? argv[0] : held.Get(), cause);
}
