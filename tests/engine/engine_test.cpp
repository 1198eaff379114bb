#include "archive/archivefile.h"
#include "archive/createjob.h"
#include "archive/jobfiles.h"
#include "archive/savejob.h"
#include "base/paths.h"
#include "catalog/catalogfile.h"
#include "enginefixture.h"

namespace {
const FileTime T0 = 133000000000000000ULL;
}

TEST_F(EngineTest, EmptyCatalogHasNoWork) {
    EXPECT_EQ(0, Engine().Step());
    EXPECT_EQ(0, Engine().Step());
    EXPECT_EQ(KW_NO_ITEM, Engine().CurrentItem());
}

// The engine says how long its caller may wait: nothing is due between
// passes; within one, the next document is due a scan interval after the
// last; a running job wants its next step at once.
TEST_F(EngineTest, ThePacingSaysWhenTheNextStepIsDue) {
    EXPECT_EQ(ENGINE_NOTHING_DUE, Engine().MillisecondsUntilDue());
    Track("a.txt", "unchanged", T0);
    Track("b.txt", "unchanged", T0);
    RunPass();
    ++clock.tick;
    ASSERT_EQ(1, Engine().Step()) << "a pass begins";
    // A late step is followed by one more at once, then the pacing holds.
    for (int i = 0; i < 3 && Engine().MillisecondsUntilDue() == 0; ++i) Engine().Step();
    EXPECT_EQ(ENGINE_SCAN_INTERVAL_MS, Engine().MillisecondsUntilDue());
    int spins = 0;
    while (Engine().MillisecondsUntilDue() > 0 && spins < 5) {
        Engine().Step();  // not due: reads the clock and does nothing
        ++spins;
    }
    EXPECT_EQ(5, spins);
    ++clock.tick;
    EXPECT_EQ(0u, Engine().MillisecondsUntilDue());
    Save("a.txt", "changed", T0 + 60 * FILETIME_TICKS_PER_SECOND);
    for (int i = 0; i < 10 && !Engine().IsWorking(); ++i) {
        ++clock.tick;
        Engine().Step();
    }
    ASSERT_TRUE(Engine().IsWorking());
    EXPECT_EQ(0u, Engine().MillisecondsUntilDue()) << "a job goes on at once";
    Engine().SetEnabled(false);
    EXPECT_EQ(ENGINE_NOTHING_DUE, Engine().MillisecondsUntilDue());
}

TEST_F(EngineTest, FirstPassStoresFirstVersionWithDocumentTime) {
    KWItem doc = Track("Report.txt", "first draft", T0);
    Catalog().SetChanged(false);
    RunPass();
    EXPECT_FALSE(Record(doc).archiveName.IsEmpty());
    EXPECT_EQ(0, Catalog().ArchiveDirectory()->ArchiveExists(Record(doc).archiveName));
    ASSERT_EQ(1, VersionCount(doc));
    EXPECT_EQ(T0, Catalog().GetVersionRecord(Catalog().FirstVersion(doc))->time);
    EXPECT_EQ(T0, Record(doc).lastSaved);
    EXPECT_TRUE(Catalog().IsChanged());
    EXPECT_TRUE(StrayFiles().empty());
}

TEST_F(EngineTest, SavedChangeStoresVersionAndUnchangedContentOnlyMovesLastSaved) {
    KWItem doc = Track("a.txt", "one", T0);
    RunPass();
    Save("a.txt", "two", T0 + kMinute);
    RunPass();
    ASSERT_EQ(2, VersionCount(doc));
    EXPECT_EQ(T0 + kMinute, Record(doc).lastSaved);

    Save("a.txt", "two", T0 + 2 * kMinute);  // touched, not changed
    RunPass();
    EXPECT_EQ(2, VersionCount(doc));
    EXPECT_EQ(T0 + 2 * kMinute, Record(doc).lastSaved);

    CKWString rebuilt = (dir / "old.txt").c_str();
    ASSERT_EQ(0, Catalog().ArchiveDirectory()->ExtractVersion(Record(doc).archiveName, 0, rebuilt));
    EXPECT_EQ("one", ReadWholeFile(rebuilt.Get()));
}

TEST_F(EngineTest, MinimumIntervalCountsFromStoredVersion) {
    KWItem doc = Track("a.txt", "v1", T0);
    RunPass();
    DocumentItem changed = Record(doc);
    changed.settings.intervalMinutes = 1;
    Catalog().ReplaceDocumentRecord(doc, changed);

    struct Case { FileTime written; int versions; };
    const Case cases[] = {
        {T0 + 30 * kSecond, 1},   // within the minute: waits
        {T0 + 2 * kMinute, 2},    // past it: stored
        {T0 + 30 * kSecond, 3},   // time went back: stored at once
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        Save("a.txt", "v" + std::to_string(n += 2), c.written);
        RunPass();
        EXPECT_EQ(c.versions, VersionCount(doc));
    }
}

TEST_F(EngineTest, ClosedTriggerWaitsWhileAnotherProgramHoldsTheDocument) {
    KWItem doc = Track("Sheet.XLS", "cells", T0);
    EXPECT_EQ(1, Record(doc).settings.saveTrigger);
    RunPass();
    ASSERT_EQ(1, VersionCount(doc));

    Save("Sheet.XLS", "more cells", T0 + kMinute);
    PlatFile held;
    ASSERT_EQ(0, PlatOpenFile(DocPath("Sheet.XLS").c_str(), PLAT_ACCESS_READ, PLAT_SHARE_READ_WRITE,
                              PLAT_OPEN_EXISTING, &held));
    RunPass();
    EXPECT_EQ(1, VersionCount(doc));
    PlatCloseFile(held);
    RunPass();
    EXPECT_EQ(2, VersionCount(doc));
}

TEST_F(EngineTest, MissingArchiveStartsAfreshWithCurrentContent) {
    KWItem doc = Track("a.txt", "v1", T0);
    RunPass();
    Save("a.txt", "v2", T0 + kMinute);
    RunPass();
    ASSERT_EQ(2, VersionCount(doc));
    CKWString archivePath = archive.c_str();
    AppendPathComponent(&archivePath, Record(doc).archiveName);
    ASSERT_EQ(0, PlatDeleteFile(archivePath));

    RunPass();
    ASSERT_EQ(1, VersionCount(doc));
    EXPECT_EQ(0, Catalog().ArchiveDirectory()->ArchiveExists(Record(doc).archiveName));
}

TEST_F(EngineTest, UnreachableDocumentIsMarkedAndRecovers) {
    KWItem doc = Track("a.txt", "v1", T0);
    RunPass();
    ASSERT_EQ(0, PlatDeleteFile(DocPath("a.txt").c_str()));
    RunPass();
    EXPECT_EQ(TRACKING_UNREACHABLE, Record(doc).trackingState);
    Save("a.txt", "v1", T0);
    RunPass();
    EXPECT_EQ(TRACKING_NORMAL, Record(doc).trackingState);
    EXPECT_EQ(1, VersionCount(doc));
}

TEST_F(EngineTest, PruningKeepsTheMaximumNewestVersions) {
    KWItem doc = Track("a.txt", "v0", T0);
    DocumentItem limited = Record(doc);
    limited.settings.maxVersions = 3;
    Catalog().ReplaceDocumentRecord(doc, limited);
    for (int i = 1; i <= 5; ++i) {
        RunPass();
        Save("a.txt", "v" + std::to_string(i), T0 + i * kMinute);
    }
    RunPass();
    ASSERT_EQ(3, VersionCount(doc));
    EXPECT_EQ(T0 + 3 * kMinute, Catalog().GetVersionRecord(Catalog().FirstVersion(doc))->time);
    CKWString rebuilt = (dir / "oldest.txt").c_str();
    ASSERT_EQ(0, Catalog().ArchiveDirectory()->ExtractVersion(Record(doc).archiveName, 0, rebuilt));
    EXPECT_EQ("v3", ReadWholeFile(rebuilt.Get()));
}

TEST_F(EngineTest, PassVisitsDocumentsInTreeOrderThenRests) {
    KWItem b = Track("b.txt", "b", T0);
    KWItem a = Track("a.doc", "a", T0);
    KWItem c = Track("c.txt", "c", T0);
    RunPass();  // stores all three
    std::vector<KWItem> seen;
    ++clock.tick;
    while (Engine().Step()) {
        if (seen.empty() || seen.back() != Engine().CurrentItem()) seen.push_back(Engine().CurrentItem());
        ++clock.tick;
    }
    // Categories sort by extension: .doc before .txt; documents by name.
    std::vector<KWItem> expected = {a, b, c};
    EXPECT_EQ(expected, seen);
    EXPECT_EQ(KW_NO_ITEM, Engine().CurrentItem());
}

TEST_F(EngineTest, ScanningIsPacedByTheTickAndGoesOnWhenItWraps) {
    KWItem a = Track("a.txt", "a", T0);
    KWItem b = Track("b.txt", "b", T0);
    RunPass();
    clock.tick = 0xFFFFFFF0u;
    EXPECT_EQ(1, Engine().Step());  // begins a pass
    EXPECT_EQ(a, Engine().CurrentItem());
    EXPECT_EQ(1, Engine().Step());  // at most two working steps per tick value
    EXPECT_EQ(b, Engine().CurrentItem());
    EXPECT_EQ(1, Engine().Step());
    EXPECT_EQ(b, Engine().CurrentItem());
    clock.tick = 5;  // wrapped: goes on at once
    EXPECT_EQ(0, Engine().Step());
    EXPECT_EQ(KW_NO_ITEM, Engine().CurrentItem());
}

TEST_F(EngineTest, FullVolumeHoldsWorkUntilRefreshThenRetriesSameDocument) {
    KWItem doc = Track("a.txt", std::string(100000, 'x'), T0);
    clock.freeBytes_ = 1000;
    PlatArmFault(PLAT_FAULT_WRITE, 2, ERR_DISK_FULL);
    for (int i = 0; i < 20 && !Engine().IsVolumeFull(); ++i) {
        ++clock.tick;
        Engine().Step();
    }
    EXPECT_TRUE(Engine().IsVolumeFull());
    EXPECT_GT(Engine().SpaceThreshold(), 0);
    EXPECT_EQ(doc, Engine().CurrentItem());
    EXPECT_EQ(0, VersionCount(doc));
    EXPECT_TRUE(StrayFiles().empty());
    Engine().ClearVolumeFull();

    EXPECT_EQ(ENGINE_SPACE_STEP, Engine().SpaceThreshold());
    clock.freeBytes_ = ENGINE_SPACE_STEP;  // not more than the threshold yet
    for (int i = 0; i < 10; ++i) {
        ++clock.tick;
        Engine().Step();
    }
    EXPECT_EQ(0, VersionCount(doc));  // held back
    EXPECT_EQ(doc, Engine().CurrentItem());

    Engine().ResetSpaceThreshold();
    Engine().ForgetVolumeTestTimes();  // as Refresh does
    RunPass();
    EXPECT_EQ(1, VersionCount(doc));
    EXPECT_FALSE(Engine().IsVolumeFull());
}

TEST_F(EngineTest, DeletingTheDocumentDuringAStoreAbandonsTheJob) {
    KWItem doc = Track("a.txt", std::string(200000, 'a'), T0);
    RunPass();
    Save("a.txt", std::string(200000, 'b'), T0 + kMinute);
    CKWString archiveName = Record(doc).archiveName;
    CKWString archivePath = archive.c_str();
    AppendPathComponent(&archivePath, archiveName);
    std::string before = ReadWholeFile(archivePath.Get());

    StartSaveJob();
    for (int i = 0; i < 3; ++i) Engine().Step();

    // The file goes away under the job: it fails and the archive stays.
    ASSERT_EQ(0, PlatDeleteFile(DocPath("a.txt").c_str()));
    RunPass();
    EXPECT_EQ(before, ReadWholeFile(archivePath.Get()));
    EXPECT_TRUE(StrayFiles().empty());

    // The user deletes the item during a store: the job is dropped, then the archive.
    Save("a.txt", std::string(200000, 'c'), T0 + 2 * kMinute);
    StartSaveJob();
    Engine().Step();
    ASSERT_EQ(0, Catalog().DeleteDocument(doc));
    EXPECT_EQ(ENGINE_SCANNING, Engine().Mode());
    EXPECT_EQ(KW_NO_ITEM, Engine().CurrentItem());
    EXPECT_TRUE(StrayFiles().empty());
    EXPECT_NE(0, Catalog().ArchiveDirectory()->ArchiveExists(archiveName));
}

namespace {
// Stores the document's present content into its archive as another process
// would, and ends before any catalog hears of it.
void StoreBehindTheCatalog(const CKWArchiveDirectory& directory, const DocumentItem& record) {
    std::unique_ptr<CKWSaveJob> job(directory.NewSaveJob(record.path, record.archiveName));
    ASSERT_TRUE(job);
    ErrCode s;
    while ((s = job->Step()) == JOB_CONTINUE) {
    }
    ASSERT_EQ(0, s);
}

std::vector<FileTime> VersionTimes(CKWCatalog& catalog, KWItem document) {
    std::vector<FileTime> times;
    for (KWItem v = catalog.FirstVersion(document); v; v = catalog.NextVersion(v))
        times.push_back(catalog.GetVersionRecord(v)->time);
    return times;
}
}  // namespace

// A version deleted from outside (kwarc delete) while no program ran: the
// first pass of the next run lists what the archive holds, though the
// document itself has not changed.
TEST_F(EngineTest, AVersionDeletedFromOutsideGoesFromTheItemsAtTheNextRun) {
    KWItem doc = Track("a.txt", "v1", T0);
    RunPass();
    Save("a.txt", "v2", T0 + kMinute);
    RunPass();
    ASSERT_EQ(2, VersionCount(doc));
    Catalog().SetLoaded(true);
    ASSERT_EQ(0, SaveCatalogFile(&Catalog()));
    ASSERT_EQ(0, Catalog().ArchiveDirectory()->MarkVersionDeleted(Record(doc).archiveName, 0));

    tracker.reset(new CKWHeadlessTracker(archive.c_str(), policy, clock));
    ASSERT_EQ(0, LoadCatalogFile(&Catalog()));
    doc = Catalog().FirstDocument(Catalog().FirstCategory());
    ASSERT_EQ(2, VersionCount(doc));
    RunPass();
    EXPECT_EQ((std::vector<FileTime>{T0 + kMinute}), VersionTimes(Catalog(), doc));
}

TEST_F(EngineTest, ACatalogSavedBeforeTheLastStoreCatchesUpWhenLoaded) {
    KWItem doc = Track("a.txt", "v1", T0);
    RunPass();
    Catalog().SetLoaded(true);
    ASSERT_EQ(0, SaveCatalogFile(&Catalog()));
    Save("a.txt", "v2", T0 + kMinute);
    StoreBehindTheCatalog(*Catalog().ArchiveDirectory(), Record(doc));

    // The next run loads the catalog that missed the store.
    tracker.reset(new CKWHeadlessTracker(archive.c_str(), policy, clock));
    ASSERT_EQ(0, LoadCatalogFile(&Catalog()));
    doc = Catalog().FirstDocument(Catalog().FirstCategory());
    ASSERT_EQ(1, VersionCount(doc));
    RunPass();
    EXPECT_EQ((std::vector<FileTime>{T0, T0 + kMinute}), VersionTimes(Catalog(), doc));
    EXPECT_EQ(T0 + kMinute, Record(doc).lastSaved);

    // Every item opens its own version again, the next store's too.
    Save("a.txt", "v3", T0 + 2 * kMinute);
    RunPass();
    ASSERT_EQ(3, VersionCount(doc));
    const char* expected[] = {"v1", "v2", "v3"};
    for (int16_t i = 0; i < 3; ++i) {
        CKWString rebuilt = (dir / ("out" + std::to_string(i))).c_str();
        ASSERT_EQ(0, Catalog().ArchiveDirectory()->ExtractVersion(Record(doc).archiveName, i, rebuilt));
        EXPECT_EQ(expected[i], ReadWholeFile(rebuilt.Get()));
    }
}

TEST_F(EngineTest, AFailedStoreChecksTheItemsAgainstTheArchive) {
    KWItem doc = Track("a.txt", "v1", T0);
    RunPass();
    Save("a.txt", "v2", T0 + kMinute);
    StoreBehindTheCatalog(*Catalog().ArchiveDirectory(), Record(doc));
    Save("a.txt", "v3", T0 + 2 * kMinute);
    // Change detection opens the document once; the store's own open fails.
    PlatArmFault(PLAT_FAULT_OPEN, 2, ERR_SHARING_VIOLATION, "a.txt");
    RunPass();
    PlatDisarmFault();
    EXPECT_EQ(1u, Engine().FailureCount());
    EXPECT_EQ((std::vector<FileTime>{T0, T0 + kMinute}), VersionTimes(Catalog(), doc));
    RunPass();
    EXPECT_EQ((std::vector<FileTime>{T0, T0 + kMinute, T0 + 2 * kMinute}), VersionTimes(Catalog(), doc));
}

// Another writer stores a version after the engine's own store has taken
// its last look at the archive: that store fails when it comes to replace the
// archive, and the items list what the archive now holds at once, not only at
// the next pass.
TEST_F(EngineTest, AStoreThatAnotherWriterOvertookListsTheArchiveAsItFails) {
    KWItem doc = Track("a.txt", std::string(100000, 'a'), T0);
    RunPass();
    Save("a.txt", std::string(50000, 'a') + "changed" + std::string(50000, 'a'), T0 + kMinute);
    struct Overtaking {
        const CKWArchiveDirectory* directory;
        DocumentItem record;
    } overtaking = {Catalog().ArchiveDirectory(), Record(doc)};
    // The store removes its copy of the document once the new archive holds
    // it: past its last look at the old archive, before the replacement.
    PlatArmHook(PLAT_FAULT_DELETE, JOB_FILE_EXTENSION, [](void* context) {
        Overtaking* o = static_cast<Overtaking*>(context);
        StoreBehindTheCatalog(*o->directory, o->record);
    }, &overtaking);
    const uint32_t failures = Engine().FailureCount();
    for (int i = 0; i < 100000 && Engine().FailureCount() == failures; ++i) {
        ++clock.tick;
        Engine().Step();
    }
    PlatDisarmFault();
    ASSERT_EQ(failures + 1, Engine().FailureCount()) << "the overtaken store fails";
    EXPECT_EQ((std::vector<FileTime>{T0, T0 + kMinute}), VersionTimes(Catalog(), doc));
}

TEST_F(EngineTest, AFailedStoreNamesTheFolderOrFileAtFault) {
    KWItem doc = Track("a.txt", std::string(100000, 'x'), T0);
    clock.freeBytes_ = 1000;
    PlatArmFault(PLAT_FAULT_WRITE, 2, ERR_DISK_FULL);
    for (int i = 0; i < 20 && !Engine().FailureCount(); ++i) {
        ++clock.tick;
        Engine().Step();
    }
    PlatDisarmFault();
    ASSERT_EQ(1u, Engine().FailureCount());
    EXPECT_EQ(doc, Engine().LastFailure().document);
    EXPECT_EQ(CKWString(archive.c_str()), Engine().LastFailure().path) << "a full volume is the folder's";
    EXPECT_EQ(ERR_DISK_FULL, Engine().LastFailure().cause);
    ++clock.tick;
    EXPECT_EQ(1, Engine().Step());
    EXPECT_TRUE(Engine().IsHeld()) << "waiting for space, and saying so";

    Engine().ResetSpaceThreshold();
    RunPass();
    EXPECT_FALSE(Engine().IsHeld());
    ASSERT_EQ(1, VersionCount(doc));
    // A damaged archive: the archive file is at fault, not the document.
    CKWString archivePath;
    ASSERT_EQ(0, Catalog().ArchiveDirectory()->ArchivePath(Record(doc).archiveName, &archivePath));
    std::string good = ReadWholeFile(archivePath.Get());
    WriteWholeFile(archivePath.Get(), "not an archive");
    Save("a.txt", "changed", T0 + kMinute);
    RunPass();
    ASSERT_EQ(3u, Engine().FailureCount()) << "the damage found, then the store it fails";
    EXPECT_EQ(archivePath, Engine().LastFailure().path);
    EXPECT_EQ(ERR_ARCHIVE_DAMAGED, Engine().LastFailure().cause);
    // Another writer holds the archive: its lock file is what blocks the store.
    WriteWholeFile(archivePath.Get(), good);
    CKWArchiveLock other;
    ASSERT_EQ(0, other.Take(archivePath));
    Save("a.txt", "changed again", T0 + 2 * kMinute);
    RunPass();
    ASSERT_EQ(4u, Engine().FailureCount());
    EXPECT_EQ(ArchiveLockPath(archivePath), Engine().LastFailure().path);
    EXPECT_EQ(ERR_SHARING_VIOLATION, Engine().LastFailure().cause);
}

TEST_F(EngineTest, AnArchiveMadeBeforeTheCatalogHeardOfItIsTakenUpNotMadeAgain) {
    Track("other.txt", "another document", T0);
    RunPass();
    KWItem doc = Track("a.txt", "v1", T0);
    // As a process that ended after making the archive, before saving the catalog.
    std::unique_ptr<CKWCreateArchiveJob> job(
        Catalog().ArchiveDirectory()->NewCreateArchiveJob(DocPath("a.txt").c_str(), Record(doc).settings));
    ASSERT_TRUE(job);
    ErrCode s;
    while ((s = job->Step()) == JOB_CONTINUE) {
    }
    ASSERT_EQ(0, s);

    RunPass();
    EXPECT_EQ(job->ArchiveName(), Record(doc).archiveName);
    EXPECT_EQ((std::vector<FileTime>{T0}), VersionTimes(Catalog(), doc));
    EXPECT_EQ(T0, Record(doc).lastSaved);
    int archives = 0;
    for (const std::string& name : ListFolder(archive)) archives += EqualNoCase(PathExtension(name.c_str()), ".kwd");
    EXPECT_EQ(2, archives) << "no second archive for the same document";
}

// An archive found damaged (here, bytes after its newest segment) is told
// once, with its file, and not again at every pass.
TEST_F(EngineTest, ADamagedArchiveIsToldOnceWithItsFile) {
    KWItem doc = Track("a.txt", "v1", T0);
    RunPass();
    ASSERT_EQ(1, VersionCount(doc));
    CKWString archivePath;
    ASSERT_EQ(0, Catalog().ArchiveDirectory()->ArchivePath(Record(doc).archiveName, &archivePath));
    WriteWholeFile(archivePath.Get(), ReadWholeFile(archivePath.Get()) + "12345678");
    const uint32_t before = Engine().FailureCount();
    for (int pass = 0; pass < 3; ++pass) RunPass();
    EXPECT_EQ(before + 1, Engine().FailureCount());
    EXPECT_EQ(doc, Engine().LastFailure().document);
    EXPECT_EQ(archivePath, Engine().LastFailure().path);
    EXPECT_EQ(ERR_ARCHIVE_DAMAGED, Engine().LastFailure().cause);
    EXPECT_EQ(1, VersionCount(doc)) << "the catalog keeps what it listed";
}

// The archive's settings are the document's once it is taken up, as an
// import's are: a lower maximum in the catalog would prune it at the next store.
TEST_F(EngineTest, ATakenUpArchiveKeepsItsOwnSettings) {
    KWItem doc = Track("a.txt", "v1", T0);
    ItemSettings archived = Record(doc).settings;
    archived.maxVersions = 200;
    DocumentItem lower = Record(doc);
    lower.settings.maxVersions = 1;
    ASSERT_EQ(0, Catalog().ReplaceDocumentRecord(doc, lower));
    std::unique_ptr<CKWCreateArchiveJob> job(
        Catalog().ArchiveDirectory()->NewCreateArchiveJob(DocPath("a.txt").c_str(), archived));
    ErrCode s;
    while ((s = job->Step()) == JOB_CONTINUE) {
    }
    ASSERT_EQ(0, s);
    RunPass();
    ASSERT_EQ(job->ArchiveName(), Record(doc).archiveName);
    EXPECT_EQ(200, Record(doc).settings.maxVersions);
    Save("a.txt", "v2", T0 + kMinute);
    RunPass();
    EXPECT_EQ((std::vector<FileTime>{T0, T0 + kMinute}), VersionTimes(Catalog(), doc)) << "nothing pruned";
    ItemSettings header;
    ASSERT_EQ(0, Catalog().ArchiveDirectory()->ReadSettings(Record(doc).archiveName, &header));
    EXPECT_EQ(200, header.maxVersions);
}

TEST_F(EngineTest, AStoreByAnotherProgramMeanwhileIsListedBeforeTheNextStore) {
    KWItem doc = Track("a.txt", "v1", T0);
    RunPass();
    RunPass();  // looked at once with its archive: checked
    Save("a.txt", "v2", T0 + kMinute);
    StoreBehindTheCatalog(*Catalog().ArchiveDirectory(), Record(doc));
    Save("a.txt", "v3", T0 + 2 * kMinute);
    RunPass();
    EXPECT_EQ((std::vector<FileTime>{T0, T0 + kMinute, T0 + 2 * kMinute}), VersionTimes(Catalog(), doc));
}
