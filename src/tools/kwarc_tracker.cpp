// The tracker commands: track, scan, catalog, untrack. Each works on the
// catalog file in ARCHIVE_DIR, as the application's window would.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "../base/paths.h"
#include "../base/strings.h"
#include "../catalog/catalogfile.h"
#include "../engine/headless.h"
#include "../resources/kwstrings.h"
#include "kwarc.h"

namespace {
std::atomic<bool> g_stop(false);
void OnStopSignal(int) { g_stop = true; }

const uint32_t PASS_INTERVAL_MS = 3000;

// The archive folder (one missing level is made), its catalog loaded.
class TrackerSession {
public:
    explicit TrackerSession(const char* archiveDir) {
        policy.SetDefaultDrivePolicy();
        tracker.reset(new CKWHeadlessTracker(FullPath(archiveDir).c_str(), policy));
    }
    // 0, or the exit code after saying what went wrong.
    int Open() {
        CKWArchiveDirectory& dir = tracker->ArchiveDirectory();
        ErrCode err = dir.Create();
        if (err == KW_FAILED) return FailText(dir.GetPath(), "is not a folder");
        if (err) return Fail(dir.GetPath(), err);
        if (LoadCatalogFile(&tracker->Catalog()) != 0) {
            fprintf(stderr, "%s\n", KWLoadString(46));
            return 1;
        }
        return 0;
    }
    int Save() {
        ErrCode err = SaveCatalogFile(&Catalog());
        if (err) return Fail(CatalogPath(), err);
        Catalog().SetChanged(false);
        return 0;
    }
    CKWString CatalogPath() {
        CKWString path = tracker->ArchiveDirectory().GetPath();
        AppendPathComponent(&path, KWLoadString(9));
        return path;
    }
    CKWCatalog& Catalog() { return tracker->Catalog(); }
    CKWEngine& Engine() { return tracker->Engine(); }

private:
    DrivePolicyTable policy;
    std::unique_ptr<CKWHeadlessTracker> tracker;
};

std::string SettingsText(const ItemSettings& s) {
    char buf[160];
    snprintf(buf, sizeof buf, "trigger %s, maximum %d, interval %dd %dh %dm", s.saveTrigger ? "closed" : "saved",
             s.maxVersions, s.intervalDays, s.intervalHours, s.intervalMinutes);
    return buf;
}

std::string KindWord(PathKind kind) {
    switch (kind) {
    case PATH_MISSING: return "not found";
    case PATH_DIRECTORY: return "a folder";
    case PATH_SHORTCUT: return "a shortcut";
    case PATH_CATALOG: return "a catalog file";
    default: return "not trackable";
    }
}

void ReportVolumeFull(CKWEngine& engine) {
    if (!engine.IsVolumeFull()) return;
    std::string text = KW_VOLUME_FULL_TEXT;
    size_t at = text.find("%1");
    if (at != std::string::npos) text.replace(at, 2, engine.ArchiveVolumeRoot().Get());
    fprintf(stderr, "%s\n", text.c_str());
    engine.ClearVolumeFull();
}

// Idle steps until a whole pass is over with no job running, saving the
// catalog whenever it changed, as the application's idle loop does.
int RunPass(TrackerSession& session) {
    CKWEngine& engine = session.Engine();
    for (;;) {
        int more = engine.Step();
        if (session.Catalog().IsChanged())
            if (int code = session.Save()) return code;
        ReportVolumeFull(engine);
        if (!more || g_stop) return 0;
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
            printf("skipped %s: %s\n", path, KindWord(kind).c_str());
        } else if (err == ERR_ALREADY_EXISTS) {
            printf("already tracked %s\n", path);
        } else if (err) {
            ++failures;
            if (copyRefused && (err == ERR_FILE_EXISTS || err == ERR_ALREADY_EXISTS))
                FailText(path, KWLoadString(40));
            else
                Fail(path, err);
        } else {
            printf("%s %s\n", kind == PATH_ARCHIVE ? "imported" : "tracked", path);
        }
    }
    if (int code = session.Save()) return code;
    return failures ? 1 : 0;
}

int CmdScan(int argc, char** argv) {
    bool watch = argc == 2 && strcmp(argv[1], "--watch") == 0;
    if (argc != 1 && !watch) return Usage();
    TrackerSession session(argv[0]);
    if (int code = session.Open()) return code;
    g_stop = false;
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
    int code = 0;
    do {
        code = RunPass(session);
        for (uint32_t waited = 0; watch && !g_stop && !code && waited < PASS_INTERVAL_MS; waited += 100)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } while (watch && !g_stop && !code);
    // Stopping abandons a running job: its destructor removes its files.
    session.Engine().SetEnabled(false);
    session.Engine().ForgetItem(session.Engine().CurrentItem());
    int saved = session.Save();
    return code ? code : saved;
}

int CmdCatalog(int argc, char** argv) {
    if (argc != 1) return Usage();
    TrackerSession session(argv[0]);
    if (int code = session.Open()) return code;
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
    out += SettingsText(GlobalDefaultSettings());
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
