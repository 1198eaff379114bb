// The tracker commands: track, scan, catalog, untrack. Each works on the
// catalog file in ARCHIVE_DIR, as the application's window would.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "../base/paths.h"
#include "../base/strings.h"
#include "../catalog/savepace.h"
#include "../catalog/ownerlock.h"
#include "../catalog/catalogfile.h"
#include "../engine/headless.h"
#include "../resources/kwstrings.h"
#include "kwarc.h"

namespace {
// Set by the signal handler, which can reach nothing but process-wide state.
std::atomic<bool> g_stop(false);
void OnStopSignal(int) { g_stop = true; }

const uint32_t PASS_INTERVAL_MS = 3000;
const uint32_t STOP_POLL_MS = 100;  // how soon a watching scan notices Ctrl+C between passes
// A catalog file that a reader or the owner holds for a moment: how often and
// how long to wait for it.
const int BUSY_TRIES = 40;
const int BUSY_WAIT_MS = 50;

// The archive folder (one missing level is made), its catalog loaded and,
// for the commands that change it, owned by this process until it ends.
class TrackerSession {
public:
    explicit TrackerSession(const char* archiveDir) {
        policy.SetDefaultDrivePolicy();
        tracker.reset(new CKWHeadlessTracker(FullPath(archiveDir).c_str(), policy));
    }
    // 0, or the exit code after saying what went wrong.
    int Open(bool owning = true) {
        CKWArchiveDirectory& dir = tracker->ArchiveDirectory();
        ErrCode err = dir.Create();
        if (err == KW_FAILED) return FailText(dir.GetPath(), "is not a folder");
        if (err) return Fail(dir.GetPath(), err);
        if (owning) {
            KWOwnerKind holder = OWNER_UNKNOWN;
            err = lock.Take(dir.GetPath(), OWNER_KWARC, &holder);
            if (err == ERR_SHARING_VIOLATION)
                return FailText(dir.GetPath(), FillInserts(KWLoadString(IDS_ARCHIVE_IN_USE_REFUSAL),
                                                           OwnerKindName(holder)).Get());
            if (err) return Fail(dir.GetPath(), err);
            RemoveStaleCatalogFiles(dir.GetPath(), Catalog().CatalogFileName());
        }
        err = LoadCatalogFile(&tracker->Catalog());
        // The owner holds the file for the moment it saves it: wait that out.
        for (int tries = 0; err == ERR_SHARING_VIOLATION && tries < BUSY_TRIES; ++tries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(BUSY_WAIT_MS));
            err = LoadCatalogFile(&tracker->Catalog());
        }
        if (err == ERR_SHARING_VIOLATION) return Fail(CatalogPath(), err);
        // One line with the file and the cause; the window's question is the window's.
        if (err == ERR_INVALID_DATA || err == ERR_HANDLE_EOF)
            return FailText(CatalogPath(), "cannot be read: it is damaged, or was written by another version");
        if (err) return Fail(CatalogPath(), err);
        return 0;
    }
    // 0 when saved, or when `busyTries` is 0 and a reader held the file for
    // a moment: the changed mark stays, and a later step saves.
    int Save(int busyTries = BUSY_TRIES) {
        for (int tries = 0;; ++tries) {
            CatalogSaveFault fault;
            ErrCode err = SaveCatalogFile(&Catalog(), &fault);
            if (!err) break;
            bool busy = err == ERR_SHARING_VIOLATION || fault.cause == ERR_SHARING_VIOLATION;
            if (busy && busyTries == 0) return 0;
            if (!busy || tries >= busyTries)
                return fault.cause ? Fail(fault.path, fault.cause) : Fail(CatalogPath(), err);
            std::this_thread::sleep_for(std::chrono::milliseconds(BUSY_WAIT_MS));
        }
        Catalog().SetChanged(false);
        return 0;
    }
    CKWString CatalogPath() { return CatalogFilePath(Catalog()); }
    CKWCatalog& Catalog() { return tracker->Catalog(); }
    CKWEngine& Engine() { return tracker->Engine(); }

private:
    DrivePolicyTable policy;
    CKWOwnerLock lock;  // let go after the tracker, whose end may still save
    std::unique_ptr<CKWHeadlessTracker> tracker;
};

std::string KindWord(PathKind kind) {
    switch (kind) {
    case PATH_MISSING: return "not found";
    case PATH_DIRECTORY: return "a folder";
    case PATH_SHORTCUT: return "a shortcut";
    case PATH_CATALOG: return "a catalog file";
    default: return "not trackable";
    }
}

// What a scan has met: failed stores, reported once each, and a full volume.
struct ScanReport {
    uint32_t failuresSeen = 0;
    bool failed = false;  // in the latest pass
    bool volumeFull = false;
    std::map<std::string, std::string> lastLine;  // per document, so watching does not repeat itself
};

void ReportVolumeFull(CKWEngine& engine, ScanReport& report) {
    if (!engine.IsVolumeFull()) return;
    std::string text = KW_VOLUME_FULL_TEXT;
    size_t at = text.find("%1");
    if (at != std::string::npos) text.replace(at, 2, engine.ArchiveVolumeRoot().Get());
    fprintf(stderr, "%s\n", text.c_str());
    engine.ClearVolumeFull();
    report.volumeFull = true;
}

void ReportFailures(CKWCatalog& catalog, CKWEngine& engine, ScanReport& report) {
    if (engine.FailureCount() == report.failuresSeen) return;
    report.failuresSeen = engine.FailureCount();
    report.failed = true;
    const KWJobFailure& failure = engine.LastFailure();
    const DocumentItem* record = catalog.GetDocumentRecord(failure.document);
    std::string document = record ? record->path.Get() : "";
    std::string line = std::string(failure.path.Get()) + ": " + PlatErrorText(failure.cause);
    if (!document.empty() && document != failure.path.Get()) line += " (storing " + document + ")";
    std::string& last = report.lastLine[document];
    if (last == line) return;
    last = line;
    fprintf(stderr, "kwarc: %s\n", line.c_str());
}

// Idle steps until a whole pass is over with no job running, saving the
// catalog when it changed at the pace the application's idle loop keeps. A full
// volume ends the pass at once: nothing moves until space is back.
int RunPass(TrackerSession& session, ScanReport& report) {
    CKWEngine& engine = session.Engine();
    report.failed = false;
    report.volumeFull = false;
    CKWCatalogSavePace pace;
    for (;;) {
        int more = engine.Step();
        // Saved at a pace while the pass goes on, and at once when it ends.
        bool ending = !more || g_stop || engine.IsVolumeFull() || engine.IsHeld();
        if (pace.Due(session.Catalog().IsChanged(), !ending, PlatTickCount())) {
            if (int code = session.Save(0)) return code;
            pace.Saved();
        }
        ReportVolumeFull(engine, report);
        ReportFailures(session.Catalog(), engine, report);
        if (report.volumeFull || engine.IsHeld()) {
            report.volumeFull = true;
            return 0;
        }
        if (!more || g_stop) return 0;
        // The pass is paced: its next document is due in a while; sleep till then.
        uint32_t wait = engine.MillisecondsUntilDue();
        if (wait && wait != ENGINE_NOTHING_DUE) std::this_thread::sleep_for(std::chrono::milliseconds(wait));
    }
}

KWItem FindTracked(CKWCatalog& catalog, const char* path) {
    for (KWItem c = catalog.FirstCategory(); c; c = catalog.NextCategory(c))
        if (KWItem d = catalog.FindDocument(c, path)) return d;
    return KW_NO_ITEM;
}
}

int CmdTrack(int argc, char** argv) {
    if (argc < 2) return Usage();
    TrackerSession session(argv[0]);
    if (int code = session.Open()) return code;
    int failures = 0;
    // Told only once the catalog holds them: a save that fails tracked nothing.
    std::vector<std::string> outcomes;
    for (int i = 1; i < argc; ++i) {
        std::string full = FullPath(argv[i]);
        const char* path = full.c_str();
        PathKind kind = ClassifyPath(path);
        KWItem item = KW_NO_ITEM;
        bool copyRefused = false;
        ErrCode err = kind == PATH_ARCHIVE || kind == PATH_PROGRAM || kind == PATH_OTHER
                          ? session.Catalog().AddDroppedFile(path, &item, &copyRefused)
                          : KW_FAILED;
        if (kind != PATH_ARCHIVE && kind != PATH_PROGRAM && kind != PATH_OTHER) {
            outcomes.push_back("skipped " + full + ": " + KindWord(kind));
        } else if (err == ERR_ALREADY_EXISTS) {
            outcomes.push_back("already tracked " + full);
        } else if (err) {
            ++failures;
            if (copyRefused && (err == ERR_FILE_EXISTS || err == ERR_ALREADY_EXISTS))
                FailText(path, KWLoadString(IDS_ARCHIVE_COPY_REFUSED));
            else
                Fail(path, err);
        } else {
            outcomes.push_back((kind == PATH_ARCHIVE ? "imported " : "tracked ") + full);
        }
    }
    if (int code = session.Save()) return code;
    for (const std::string& line : outcomes) printf("%s\n", line.c_str());
    return failures ? KWARC_EXIT_FAILED : 0;
}

int CmdScan(int argc, char** argv) {
    bool watch = argc == 2 && strcmp(argv[1], "--watch") == 0;
    if (argc != 1 && !watch) return Usage();
    TrackerSession session(argv[0]);
    if (int code = session.Open()) return code;
    g_stop = false;
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
    ScanReport report;
    int code = 0;
    do {
        code = RunPass(session, report);
        // Between passes, and while the volume is full, wait: never spin.
        for (uint32_t waited = 0; watch && !g_stop && !code && waited < PASS_INTERVAL_MS; waited += STOP_POLL_MS)
            std::this_thread::sleep_for(std::chrono::milliseconds(STOP_POLL_MS));
    } while (watch && !g_stop && !code);
    // Stopping abandons a running job: its destructor removes its files.
    session.Engine().SetEnabled(false);
    session.Engine().ForgetItem(session.Engine().CurrentItem());
    if (code) return code;  // the save that failed has said why
    int saved = session.Save();
    if (saved) return saved;
    return report.failed || report.volumeFull ? KWARC_EXIT_FAILED : 0;
}

int CmdCatalog(int argc, char** argv) {
    if (argc != 1) return Usage();
    TrackerSession session(argv[0]);
    // Only reads: it owns nothing and may run beside the owner.
    if (int code = session.Open(false)) return code;
    CKWCatalog& catalog = session.Catalog();
    // Lines gather in one buffer written in large pieces: a catalog has a line per version.
    std::string out;
    out.reserve(1 << 17);
    auto flush = [&out] {
        fwrite(out.data(), 1, out.size(), stdout);
        out.clear();
    };
    auto put = [&out](const char* text) { out += text; };
    put("defaults: ");
    out += SettingsText(catalog.DefaultSettings());
    put("\n");
    char text[512];
    for (KWItem c = catalog.FirstCategory(); c; c = catalog.NextCategory(c)) {
        const CategoryItem* category = catalog.GetCategoryRecord(c);
        catalog.GetText(c, text, sizeof text);
        put(text);
        put("\n");
        if (category) {
            put("  extension \"");
            put(category->extension.Get());
            put("\", ");
            out += SettingsText(category->settings);
            put("\n");
        }
        for (KWItem d = catalog.FirstDocument(c); d; d = catalog.NextDocument(d)) {
            const DocumentItem* doc = catalog.GetDocumentRecord(d);
            catalog.GetText(d, text, sizeof text);
            put("  ");
            put(text);
            put("\n");
            if (!doc) continue;
            put("    path ");
            put(doc->path.Get());
            put("\n    archive ");
            put(doc->archiveName.IsEmpty() ? "(none yet)" : doc->archiveName.Get());
            put("\n    ");
            out += SettingsText(doc->settings);
            put("\n    ");
            put(doc->trackingState == TRACKING_UNREACHABLE ? "not reachable" : "tracked");
            put(", last saved ");
            out += doc->lastSaved ? IsoTime(doc->lastSaved) : std::string("never");
            put("\n");
            int index = 0;
            for (KWItem v = catalog.FirstVersion(d); v; v = catalog.NextVersion(v), ++index) {
                catalog.GetText(v, text, sizeof text);
                char number[16];
                char* end = number + sizeof number;
                char* digits = end;
                unsigned n = static_cast<unsigned>(index);
                do *--digits = static_cast<char>('0' + n % 10); while (n /= 10);
                put("    ");
                out.append(digits, static_cast<size_t>(end - digits));
                put(" ");
                put(text);
                put("\n");
            }
            if (out.size() >= (1 << 16)) flush();
        }
    }
    flush();
    return 0;
}

int CmdUntrack(int argc, char** argv) {
    if (argc != 3 || strcmp(argv[2], "--yes") != 0) {
        if (argc == 2) return FailText(argv[1], "deleting a document deletes all its versions: add --yes");
        return Usage();
    }
    TrackerSession session(argv[0]);
    if (int code = session.Open()) return code;
    KWItem item = FindTracked(session.Catalog(), FullPath(argv[1]).c_str());
    if (!item) return FailText(argv[1], "is not tracked");
    if (ErrCode err = session.Catalog().DeleteDocument(item)) return Fail(argv[1], err);
    if (int code = session.Save()) return code;
    printf("untracked %s\n", argv[1]);
    return 0;
}
