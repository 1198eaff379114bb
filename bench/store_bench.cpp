// Stores a new version of a 64 MiB document in three kinds of change and
// reports what storing and rebuilding cost, beside xdelta3 on the same pair.
// Native only: it times child processes through wait4.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "archive/archivedirectory.h"
#include "archive/extract.h"
#include "archive/savejob.h"

namespace {
// 64 << 20 is 67108864 bytes.
const size_t kSize = 64u << 20;
// Versions stored of each case, and of the rebuild's document.
const int kVersions = 10;

// How a new version differs from the one before; one benchmark case each.
enum EditKind { EDIT_SCATTERED, EDIT_SHIFTED, EDIT_UNRELATED, EDIT_KINDS };

// What one child process cost and how it ended. It crosses the pipe as raw bytes, so it must stay
// free of pointers, strings and other owning members. A status of -1 means that no exit code was
// obtained.
struct Child {
    double cpuSeconds = 0;
    long peakKiB = 0;
    int status = -1;
};

// Children are started by a small process forked before any document is in
// memory: a child forked from this one would count our pages in its peak.
struct Spawner {
    int toSpawner = -1, fromSpawner = -1;
};
// Set by StartSpawner; RunChild cannot work before that.
Spawner g_spawner;

// Forks, runs the program and waits for it. Only the spawner calls this, so the fork copies a
// small process.
Child RunDirect(const std::vector<std::string>& args) {
    Child result;
    pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> argv;
        // The pointers lead into the strings of args, which stay alive until execvp replaces the
        // process.
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        // The program's own output must not mix with the result table, which shares this stdout.
        // Its stderr stays visible.
        if (!freopen("/dev/null", "w", stdout)) _exit(127);
        // The search through PATH lets "xdelta3" be given without a folder. execvp returns only on
        // failure, and the child then ends with 127, which the caller sees as the status.
        execvp(argv[0], argv.data());
        _exit(127);
    }
    struct rusage ru;
    int status = 0;
    // wait4 reports the usage of this one child, where getrusage would add up all children waited
    // for so far.
    wait4(pid, &status, 0, &ru);
    result.cpuSeconds = ru.ru_utime.tv_sec + ru.ru_stime.tv_sec + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
    result.peakKiB = ru.ru_maxrss;
    // A child ended by a signal has no exit code and counts as -1.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Arguments travel NUL-separated, ended by an empty one.
void StartSpawner() {
    int down[2], up[2];
    if (pipe(down) != 0 || pipe(up) != 0) exit(1);
    // Text still in the buffer would be copied into the spawner and its children, and written once
    // more when freopen closes stdout there.
    fflush(stdout);
    if (fork() == 0) {
        // Without this close the spawner would hold a write end of its own request pipe, never see
        // its end, and live on after the benchmark is gone.
        close(down[1]);
        close(up[0]);
        FILE* in = fdopen(down[0], "r");
        for (;;) {
            std::vector<std::string> args;
            std::string arg;
            int c;
            // Collects one request. The bytes "kwarc", 0, "store", 0, 0 give two arguments: the
            // second zero in a row finds arg empty and ends the list. An empty argument therefore
            // cannot be passed on.
            while ((c = fgetc(in)) != EOF) {
                if (c) { arg += static_cast<char>(c); continue; }
                if (arg.empty()) break;
                args.push_back(arg);
                arg.clear();
            }
            // The pipe ends when the benchmark exits, which is the spawner's signal to stop.
            if (c == EOF) _exit(0);
            Child r = RunDirect(args);
            if (write(up[1], &r, sizeof r) != sizeof r) _exit(1);
        }
    }
    close(down[0]);
    // With the benchmark's copy closed, a spawner that dies makes the read in RunChild end instead
    // of waiting for ever.
    close(up[1]);
    g_spawner.toSpawner = down[1];
    g_spawner.fromSpawner = up[0];
}

// Sends one request and blocks until its result is back, so children run one at a time and results
// need no matching to requests.
Child RunChild(const std::vector<std::string>& args) {
    std::string message;
    for (const std::string& a : args) message += a + std::string(1, '\0');
    message += std::string(1, '\0');
    Child result;
    // A short write or read means the spawner is gone or out of step; this is reported as a failed
    // child.
    if (write(g_spawner.toSpawner, message.data(), message.size()) != static_cast<ssize_t>(message.size()) ||
        read(g_spawner.fromSpawner, &result, sizeof result) != sizeof result)
        result.status = -1;
    return result;
}

void WriteFile(const std::string& path, const std::string& data) {
    FILE* f = fopen(path.c_str(), "wb");
    fwrite(data.data(), 1, data.size(), f);
    fclose(f);
}

long FileSize(const std::string& path) {
    FILE* f = fopen(path.c_str(), "rb");
    // A file that cannot be opened gives -1, which then shows in the table as the patch size.
    if (!f) return -1;
    fseek(f, 0, SEEK_END);
    long n = ftell(f);
    fclose(f);
    return n;
}

// Text-like content: words from a small vocabulary, so sums repeat as in documents.
std::string MakeDocument(std::mt19937& rng, size_t size) {
    static const char* words[] = {"the ", "archive ", "version ", "document ", "keeps ", "every ", "change ",
                                  "of ", "and ", "a ", "report ", "quarterly ", "figures ", "\n"};
    std::string s;
    s.reserve(size);
    while (s.size() < size) s += words[rng() % (sizeof words / sizeof *words)];
    // The last word may run past the size, so the text is cut to exactly that many bytes.
    s.resize(size);
    return s;
}

// Returns a changed copy. The scattered kind grows by 100 bytes, the shifted kind by the length of
// its new line, and the unrelated kind keeps the length. The scattered kind needs a base of more
// than 16 bytes.
std::string Edit(const std::string& base, int kind, std::mt19937& rng) {
    std::string s = base;
    switch (kind) {
    case EDIT_SCATTERED: {  // about 50 scattered small edits and one 100-byte insertion
        for (int i = 0; i < 50; ++i) {
            // The largest offset is size - 17, so the eight bytes written from there end well
            // inside the text.
            size_t at = rng() % (s.size() - 16);
            for (int j = 0; j < 8; ++j) s[at + j] = static_cast<char>('A' + rng() % 26);
        }
        s.insert(rng() % s.size(), std::string(100, '#'));
        break;
    }
    case EDIT_SHIFTED:  // everything shifted by an insertion at the start
        s.insert(0, "A new first line that moves all that follows.\n");
        break;
    default: {  // unrelated content
        // The new content comes from a second generator, so this case takes a single number from
        // the shared one, whatever the document's size.
        std::mt19937 other(rng());
        s = MakeDocument(other, base.size());
        // Changes only the low five bits of each byte, by a different random value each time, so
        // that the vocabulary's words no longer repeat.
        for (char& c : s) c = static_cast<char>(c ^ (other() & 0x1F));
        break;
    }
    }
    return s;
}

// The oldest of 10 versions of a 32 MiB document with scattered edits, rebuilt
// by `kwarc extract` in its own process, beside xdelta3 -d of one version's delta.
int Rebuild(const std::string& kwarc, const std::string& work, std::mt19937& rng) {
    const size_t size = 32u << 20;
    std::string dir = work + "/rebuild", archive = dir + "/archive", doc = dir + "/Document.txt";
    if (system(("rm -rf '" + dir + "' && mkdir -p '" + archive + "'").c_str()) != 0) return 1;
    std::string content = MakeDocument(rng, size), previous;
    for (int v = 1; v <= kVersions; ++v) {
        if (v > 1) {
            // After the loop this holds the version just before the newest, the target of the
            // xdelta3 delta below.
            previous = content;
            content = Edit(content, EDIT_SCATTERED, rng);
        }
        WriteFile(doc, content);
        std::vector<std::string> args = {kwarc, "store", archive, doc};
        // The first store creates the archive; later ones name it, so that they add to it.
        if (v > 1) args.push_back("Document.kwd");
        if (RunChild(args).status != 0) return 1;
    }
    Child extract = RunChild({kwarc, "extract", archive + "/Document.kwd", "0", dir + "/oldest.bin"});
    if (extract.status != 0) return 1;
    WriteFile(dir + "/new.bin", content);
    WriteFile(dir + "/old.bin", previous);
    std::string xpatch = dir + "/x.vcdiff";
    // The newer file is the source and the older one the target, so the delta leads backwards in
    // time.
    RunChild({"xdelta3", "-e", "-f", "-s", dir + "/new.bin", dir + "/old.bin", xpatch});
    Child dec = RunChild({"xdelta3", "-d", "-f", "-s", dir + "/new.bin", xpatch, dir + "/x.out"});
    // The ratio sets a rebuild across nine version steps against a single xdelta3 step: 1.8 s
    // against 0.2 s prints 9.00.
    printf("rebuild of the oldest of 10 versions (32 MiB): kwarc extract %.2fs CPU, peak %.1f MiB; "
           "xdelta3 -d of one version %.2fs CPU; ratio %.2f\n",
           extract.cpuSeconds, extract.peakKiB / 1024.0, dec.cpuSeconds,
           dec.cpuSeconds > 0 ? extract.cpuSeconds / dec.cpuSeconds : 0.0);
    return system(("rm -rf '" + dir + "'").c_str()) != 0;
}

// Indexed by EditKind, so the order must follow the enumeration.
const char* const kCaseNames[EDIT_KINDS] = {"scattered edits + 100-byte insertion", "insertion at the start", "unrelated content"};
}

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: store_bench KWARC WORK_FOLDER\n");
        return 2;
    }
    std::string kwarc = argv[1], work = argv[2];
    StartSpawner();
    // The fixed seed gives the same documents and edits in every run. All cases draw from this one
    // generator in turn, so an added draw changes all later content.
    std::mt19937 rng(12345);
    printf("%-38s %10s %10s %8s %9s %10s %10s %10s %12s %12s %10s %10s\n", "case (64 MiB)", "store cpu", "xd3 -e",
           "ratio", "peak MiB", "max step", "assemble", "patch", "extract 1/10", "xd3 -d 1/10", "xd3 -d", "xd3 patch");
    for (int kind = 0; kind < EDIT_KINDS; ++kind) {
        std::string dir = work + "/case" + std::to_string(kind);
        std::string archive = dir + "/archive";
        if (system(("rm -rf '" + dir + "' && mkdir -p '" + archive + "'").c_str()) != 0) return 1;
        std::string doc = dir + "/Document.txt";
        std::string oldContent = MakeDocument(rng, kSize);
        std::string newContent = Edit(oldContent, kind, rng);
        WriteFile(doc, oldContent);
        WriteFile(dir + "/old.bin", oldContent);
        WriteFile(dir + "/new.bin", newContent);
        if (RunChild({kwarc, "store", archive, doc}).status != 0) return 1;

        // The whole store in its own process: CPU and peak memory.
        WriteFile(doc, newContent);
        Child store = RunChild({kwarc, "store", archive, doc, "Document.kwd"});
        if (store.status != 0) return 1;
        long patch = 0;
        {
            CKWArchiveDirectory d;
            d.SetPath(archive.c_str());
            SegmentHeader h;
            bool newest = false;
            // Read while the archive holds just two versions, so the oldest one's segment is the
            // delta made by the store above. Its length includes the segment header, which is
            // taken off. If the read fails, the table shows 0.
            if (d.ReadVersionHeader("Document.kwd", 0, &h, &newest) == 0) patch = h.length - SEGMENT_HEADER_SIZE;
        }

        // The same store again in this process, timing every step; then 10 versions for extraction.
        double maxStep = 0, assembleMs = 0;
        // Versions 0 and 1 are already stored. Adding 2 to 10 puts the oldest ten steps behind the
        // newest.
        for (int v = 2; v <= kVersions; ++v) {
            // Only the first change of the unrelated case is unrelated. Its later versions get
            // scattered edits, so its step times describe those.
            newContent = Edit(newContent, kind == EDIT_UNRELATED ? EDIT_SCATTERED : kind, rng);
            WriteFile(doc, newContent);
            WriteFile(dir + "/v" + std::to_string(v) + ".bin", newContent);
            CKWSaveJob job((archive + "/Document.kwd").c_str(), doc.c_str(), archive.c_str());
            ErrCode s;
            do {
                // Read before the step, which may move the job on: the time belongs to the state
                // the step began in.
                int before = job.State();
                auto t0 = std::chrono::steady_clock::now();
                s = job.Step();
                double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
                // The assembling steps, apart: the longest of them.
                bool assembling = before == CKWSaveJob::STATE_DELTA_DONE || before == CKWSaveJob::STATE_ASSEMBLING;
                // Picks which maximum this step may raise. Both run over all nine stores, so each
                // reports its single slowest step, not a sum.
                double& slot = assembling ? assembleMs : maxStep;
                if (ms > slot) slot = ms;
                if (getenv("KW_BENCH_SLOW_MS") && ms > atof(getenv("KW_BENCH_SLOW_MS")))
                    fprintf(stderr, "slow step: state %d -> %d, %.2f ms\n", before, job.State(), ms);
            } while (s == JOB_CONTINUE);
            if (s != 0) {
                fprintf(stderr, "store failed: %d\n", s);
                return 1;
            }
        }
        auto e0 = std::chrono::steady_clock::now();
        std::string rebuilt = dir + "/oldest.bin";
        if (ExtractArchiveVersion((archive + "/Document.kwd").c_str(), 0, rebuilt.c_str()) != 0) return 1;
        double extractMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - e0).count();

        // xdelta3 rebuilding the same oldest version through the same reverse deltas, newest first.
        auto version = [&](int v) {
            // Version 0 is old.bin, 1 is new.bin, and from 2 on the files written in the loop
            // above, such as v2.bin.
            return v == 0 ? dir + "/old.bin" : v == 1 ? dir + "/new.bin" : dir + "/v" + std::to_string(v) + ".bin";
        };
        // All deltas are made before the clock starts: d9 leads from version 10 to 9, and d0 from
        // 1 to 0.
        for (int v = kVersions; v >= 1; --v)
            RunChild({"xdelta3", "-e", "-f", "-s", version(v), version(v - 1), dir + "/d" + std::to_string(v - 1)});
        auto c0 = std::chrono::steady_clock::now();
        // Each round needs the output of the one before: v10.bin and d9 give x9, x9 and d8 give
        // x8, down to x0. The order must therefore be descending.
        for (int v = kVersions; v >= 1; --v)
            RunChild({"xdelta3", "-d", "-f", "-s", v == kVersions ? version(v) : dir + "/x" + std::to_string(v),
                      dir + "/d" + std::to_string(v - 1), dir + "/x" + std::to_string(v - 1)});
        // Wall time, including the start of ten processes, whereas the extraction above ran inside
        // this one.
        double chainMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - c0).count();

        std::string xpatch = dir + "/x.vcdiff";
        Child enc = RunChild({"xdelta3", "-e", "-f", "-s", dir + "/new.bin", dir + "/old.bin", xpatch});
        Child dec = RunChild({"xdelta3", "-d", "-f", "-s", dir + "/new.bin", xpatch, dir + "/x.out"});
        printf("%-38s %9.2fs %9.2fs %8.2f %9.1f %8.2fms %8.0fms %10ld %10.0fms %10.0fms %9.2fs %10ld\n", kCaseNames[kind],
               store.cpuSeconds, enc.cpuSeconds, enc.cpuSeconds > 0 ? store.cpuSeconds / enc.cpuSeconds : 0.0,
               store.peakKiB / 1024.0, maxStep, assembleMs, patch, extractMs, chainMs, dec.cpuSeconds, FileSize(xpatch));
        fflush(stdout);
        // Each case clears its files before the next begins, so only one case takes up disk space
        // at a time.
        if (system(("rm -rf '" + dir + "'").c_str()) != 0) return 1;
    }
    return Rebuild(kwarc, work, rng);
}
