// The engine's pass over many unchanged documents, and saving and loading a
// large catalog file.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "base/paths.h"
#include "base/strings.h"
#include "catalog/catalogfile.h"
#include "engine/headless.h"
#include "resources/kwstrings.h"

namespace {
// User and system time are added, whole seconds and microseconds apart. Only the difference
// between two calls is of use here, since the count runs from the start of the process.
double CpuSeconds() {
    struct rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_utime.tv_sec + ru.ru_stime.tv_sec + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

double Millis(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

// Every question for the tick finds a new millisecond: the pass runs unpaced.
class FastTicks : public CKWEngineSystem {
public:
    uint32_t TickCount() override { return ++tick; }
    // Raised before it is returned, so the first answer is 1.
    uint32_t tick = 0;
};

// Steps the engine until it answers zero. That last call is not counted, so an engine with nothing
// to do gives 0.
int RunPass(CKWEngine& engine) {
    int steps = 0;
    while (engine.Step()) ++steps;
    return steps;
}

std::string Join(const std::string& dir, const std::string& name) { return dir + "/" + name; }
}

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: catalog_bench WORK_FOLDER [DOCUMENTS [--catalog-only]]\n");
        return 2;
    }
    std::string work = argv[1];
    int documents = argc > 2 ? atoi(argv[2]) : 10000;
    // Only the catalog file, for timing `kwarc catalog` on it: no documents, no engine pass.
    bool catalogOnly = argc > 3 && std::string(argv[3]) == "--catalog-only";
    std::string archive = Join(work, "archive"), docs = Join(work, "docs");
    // Whatever the work folder held is erased first, so it must not be a folder with anything
    // worth keeping.
    if (system(("rm -rf '" + work + "' && mkdir -p '" + archive + "' '" + docs + "'").c_str()) != 0) return 1;
    DrivePolicyTable policy;
    policy.SetDefaultDrivePolicy();

    if (!catalogOnly) {
        // Declared before the tracker, so it is destroyed after it.
        FastTicks ticks;
        CKWHeadlessTracker tracker(archive.c_str(), policy, ticks);
        for (int i = 0; i < documents; ++i) {
            std::string path = Join(docs, "doc" + std::to_string(i) + ".txt");
            FILE* f = fopen(path.c_str(), "wb");
            fprintf(f, "document %d\n", i);
            fclose(f);
            KWItem item;
            if (tracker.Catalog().AddDocument(path.c_str(), &item) != 0) return 1;
        }
        RunPass(tracker.Engine());  // first versions
        // With KW_BENCH_PASS_ONLY set, 20 further passes run before the measured one, and the
        // program ends after its result.
        for (int i = 0; getenv("KW_BENCH_PASS_ONLY") && i < 20; ++i) RunPass(tracker.Engine());
        // The clocks start only now, when every document has been through a pass and no file has
        // been written since.
        double cpu0 = CpuSeconds();
        auto t0 = std::chrono::steady_clock::now();
        int steps = RunPass(tracker.Engine());
        double cpu = CpuSeconds() - cpu0;
        // CPU seconds are spread over the documents: 0.5 s for 10000 of them prints as 50.0 us.
        printf("engine pass over %d unchanged documents: %.1f us CPU per document (%d steps, %.0f ms wall)\n",
               documents, cpu * 1e6 / documents, steps, Millis(t0));
    }

    if (getenv("KW_BENCH_PASS_ONLY")) return 0;

    // A catalog of that many documents with 50 versions each, built directly.
    CKWHeadlessTracker big(archive.c_str(), policy);
    // With --catalog-only these paths name files that do not exist; the catalog gets its entries
    // all the same.
    for (int i = 0; i < documents; ++i) {
        std::string path = Join(docs, "doc" + std::to_string(i) + ".txt");
        KWItem item;
        if (big.Catalog().AddDocument(path.c_str(), &item) != 0) return 1;
        for (int v = 0; v < 50; ++v) {
            VersionItem version;
            // Times rise with v in equal steps: version 49 lies 49 * 600000000 = 29400000000 past
            // version 0, more than 32 bits hold.
            version.time = 133000000000000000ULL + static_cast<FileTime>(v) * 600000000ULL;
            KWItem added;
            big.Catalog().AddVersion(item, nullptr, version, &added, true);
        }
    }
    big.Catalog().SetLoaded(true);
    auto s0 = std::chrono::steady_clock::now();
    if (SaveCatalogFile(&big.Catalog()) != 0) return 1;
    double saveMs = Millis(s0);
    // The saved file is opened only to learn its size for the report.
    CKWString catalogPath = archive.c_str();
    AppendPathComponent(&catalogPath, KWLoadString(IDS_CATALOG_FILE));
    FILE* f = fopen(catalogPath, "rb");
    fseek(f, 0, SEEK_END);
    long size = ftell(f);
    fclose(f);

    // Five extra loads, each into a new tracker, neither timed nor checked. The building and
    // saving above still take place.
    if (getenv("KW_BENCH_LOAD_ONLY")) {
        for (int i = 0; i < 5; ++i) {
            CKWHeadlessTracker again(archive.c_str(), policy);
            LoadCatalogFile(&again.Catalog());
        }
    }
    // The load gets a tracker of its own, made before the clock starts, so constructing it is not
    // counted.
    CKWHeadlessTracker loaded(archive.c_str(), policy);
    auto l0 = std::chrono::steady_clock::now();
    if (LoadCatalogFile(&loaded.Catalog()) != 0) return 1;
    double loadMs = Millis(l0);
    printf("catalog of %d documents x 50 versions: save %.0f ms, load %.0f ms, file %ld bytes\n", documents, saveMs,
           loadMs, size);
    return 0;
}
