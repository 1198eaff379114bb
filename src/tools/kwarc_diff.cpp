// kwarc diff: two kept versions compared line by line, or as a whole when
// they are not text or too large to hold.
#include <cstdio>
#include <cstring>
#include <string>

#include "../archive/archivefile.h"
#include "../archive/extract.h"
#include "../archive/jobfiles.h"
#include "kwarc.h"
#include "textdiff.h"
#include "versions.h"

namespace {
const long kDefaultContext = 3;
// 64 MiB, or 67,108,864 bytes, for each version. Both are held in memory at once for a line
// comparison, so the contents alone can take twice that.
const uint64_t kLargestText = 64ULL << 20;
const size_t kTextProbe = 8192;
const uint32_t kChunk = 1 << 16;

// A version rebuilt into the temporary folder, removed again at the end.
class RebuiltVersion {
public:
    // The path is set only while a rebuilt file belongs to this object, so an object that was
    // never used, or whose rebuild failed, deletes nothing.
    ~RebuiltVersion() {
        if (!path.IsEmpty()) PlatDeleteFile(path);
    }
    ErrCode Rebuild(const char* archivePath, size_t index) {
        std::string folder;
        ErrCode err = PlatGetTempDirectory(&folder);
        // Between deleting the placeholder and extracting, another program can take the name. The
        // extraction then answers ERR_FILE_EXISTS and the loop tries a new name, up to 10 times;
        // success or another error ends it at once.
        for (int attempt = 0; !err && attempt < 10; ++attempt) {
            // Only the unique name is used: the extraction makes the file itself.
            err = MakeTempFile(folder.c_str(), "kwd", &path);
            if (err) break;
            // The placeholder has to go first, or the extraction would find its own target name
            // taken.
            PlatDeleteFile(path);
            err = ExtractArchiveVersion(archivePath, static_cast<int16_t>(index), path);
            if (err != ERR_FILE_EXISTS) break;
        }
        // After a lost race the name belongs to someone else's file. Forgetting it keeps the
        // destructor from deleting that file.
        if (err) path = CKWString();
        return err;
    }
    // The pointer is good only while this object lives and is not rebuilt.
    const char* Path() const { return path; }

private:
    CKWString path;
};

ErrCode FileSize(const char* path, uint64_t* size) {
    PlatFile file;
    ErrCode err = PlatOpenFile(path, PLAT_ACCESS_READ, PLAT_SHARE_READ_WRITE, PLAT_OPEN_EXISTING, &file);
    if (err) return err;
    int64_t end = 0;
    // The position after seeking to the end is the size. On an error the caller's value is left as
    // it was.
    err = PlatSeekFile(file, 0, PLAT_SEEK_END, &end);
    PlatCloseFile(file);
    if (!err) *size = static_cast<uint64_t>(end);
    return err;
}

ErrCode ReadWhole(const char* path, uint64_t size, std::string* content) {
    PlatFile file;
    ErrCode err = PlatOpenFile(path, PLAT_ACCESS_READ, PLAT_SHARE_READ_WRITE, PLAT_OPEN_EXISTING, &file);
    if (err) return err;
    content->resize(static_cast<size_t>(size));
    size_t done = 0;
    while (!err && done < content->size()) {
        // The last read asks only for what is left: 100,000 bytes are read as 65,536 and then
        // 34,464. A size of 0 needs no read at all.
        uint32_t want = static_cast<uint32_t>(std::min<size_t>(kChunk, content->size() - done)), got = 0;
        err = PlatReadFile(file, &(*content)[done], want, &got);
        // A file that turns out shorter than measured is an error; otherwise the rest of the
        // buffer would pass as zero bytes of content.
        if (!err && got == 0) err = ERR_HANDLE_EOF;
        done += got;
    }
    PlatCloseFile(file);
    return err;
}

// Compares two files chunk by chunk, holding neither.
ErrCode SameContent(const char* a, const char* b, bool* same) {
    PlatFile fa, fb;
    ErrCode err = PlatOpenFile(a, PLAT_ACCESS_READ, PLAT_SHARE_READ_WRITE, PLAT_OPEN_EXISTING, &fa);
    if (err) return err;
    err = PlatOpenFile(b, PLAT_ACCESS_READ, PLAT_SHARE_READ_WRITE, PLAT_OPEN_EXISTING, &fb);
    if (err) {
        PlatCloseFile(fa);
        return err;
    }
    std::string ba(kChunk, '\0'), bb(kChunk, '\0');
    *same = true;
    for (;;) {
        uint32_t ga = 0, gb = 0;
        err = PlatReadFile(fa, &ba[0], kChunk, &ga);
        if (!err) err = PlatReadFile(fb, &bb[0], kChunk, &gb);
        // On a read error the result keeps its starting value of true, so the caller must look at
        // the error before it uses the result.
        if (err || ga != gb || memcmp(ba.data(), bb.data(), ga) != 0) {
            *same = err == 0 ? false : *same;
            break;
        }
        // Both counts are equal at this point, so 0 means that both files ended together without a
        // difference.
        if (ga == 0) break;
    }
    PlatCloseFile(fa);
    PlatCloseFile(fb);
    return err;
}

bool IsText(const std::string& content) {
    // A zero byte within the first 8192 bytes rules out text cheaply; UTF-16 text with plain Latin
    // letters is caught here too and is compared as a whole. What passes is then checked over its
    // full length.
    if (memchr(content.data(), 0, std::min(content.size(), kTextProbe))) return false;
    return PlatIsNarrowText(content.data(), content.size());
}

std::string Label(const KeptVersions& versions, size_t index) {
    const SegmentHeader& header = versions.chain[versions.kept[index]].header;
    // A tab separates the name from the time, as in the file header lines of a unified diff.
    return std::string(GetVersionFileName(header).Get()) + " (version " + std::to_string(index) + ")\t" +
           IsoTime(header.lastWriteTime);
}

// Parses a version index given on the command line; answers false when it is no kept version.
bool VersionArgument(const char* text, size_t count, size_t* index) {
    long value = ParseIndex(text);
    // The negative test has to come before the cast, which would turn -1 into a huge number. On
    // false the caller's index is unchanged.
    if (value < 0 || static_cast<unsigned long>(value) >= count) return false;
    *index = static_cast<size_t>(value);
    return true;
}

// Answers 0 whether the versions differ or not, so a script cannot read the outcome from the exit
// code as it can with the usual diff tool.
int WholeComparison(size_t i, size_t j, uint64_t sizeI, uint64_t sizeJ, bool same) {
    if (same)
        printf("Versions %lu and %lu are identical: %llu bytes\n", static_cast<unsigned long>(i),
               static_cast<unsigned long>(j), static_cast<unsigned long long>(sizeI));
    else
        printf("Versions %lu and %lu differ: %llu and %llu bytes\n", static_cast<unsigned long>(i),
               static_cast<unsigned long>(j), static_cast<unsigned long long>(sizeI),
               static_cast<unsigned long long>(sizeJ));
    return 0;
}
}

int CmdDiff(int argc, char** argv) {
    const char* positional[3];
    int count = 0;
    long context = kDefaultContext;
    for (int k = 0; k < argc; ++k) {
        const char* arg = argv[k];
        const char* number = nullptr;
        // Four spellings lead to the same ParseIndex call below: "--context 5", "-U 5",
        // "--context=5" and "-U5". If the option is repeated, the last number counts.
        if (strcmp(arg, "--context") == 0 || strcmp(arg, "-U") == 0) {
            if (k + 1 == argc) return UsageError(arg, "needs a number of lines");
            number = argv[++k];
        } else if (strncmp(arg, "--context=", 10) == 0) {
            number = arg + 10;
        } else if (strncmp(arg, "-U", 2) == 0) {
            number = arg + 2;
        } else if (arg[0] == '-' && arg[1]) {
            return UsageError(arg, "is not an option of diff");
        } else {
            // The array has room for the archive and two indexes, so a fourth name is refused
            // before it could be written past the end.
            if (count == 3) return Usage();
            positional[count++] = arg;
            continue;
        }
        context = ParseIndex(number);
        if (context < 0) return UsageError(number, "is not a number of lines");
    }
    if (count == 0) return Usage();
    const char* archive = positional[0];
    KeptVersions versions;
    ReadKeptVersions(archive, &versions);
    if (!versions.whole) return FailText(archive, versions.problem);
    size_t kept = versions.kept.size();
    if (kept == 0) return FailText(archive, "keeps no version");
    // Without indexes the last two versions are compared: with 5 kept, 3 against 4. A single index
    // replaces the older side only, so 1 is compared with 4. With one version kept, both start at
    // 0.
    size_t i = kept >= 2 ? kept - 2 : 0, j = kept - 1;
    for (int k = 1; k < count; ++k) {
        size_t* index = k == 1 ? &i : &j;
        if (!VersionArgument(positional[k], kept, index))
            return UsageError(positional[k], "is not a version index: the archive keeps versions 0 to " +
                                                 std::to_string(kept - 1));
    }
    // Applies only when no index was given. Naming version 0 of a single-version archive is
    // allowed and compares it with itself.
    if (count == 1 && kept < 2) return FailText(archive, "keeps one version only: there is nothing to compare");

    // Both objects live until the function returns, so the temporary files are removed on each of
    // the returns below, and the paths taken from them stay valid until then.
    RebuiltVersion older, newer;
    ErrCode err = older.Rebuild(archive, i);
    // When both indexes are equal the version is rebuilt once, and its path serves for both sides.
    if (!err && i != j) err = newer.Rebuild(archive, j);
    // From here on errors name the archive, because the temporary files are nothing the user has
    // heard of.
    if (err) return Fail(archive, err);
    const char* olderPath = older.Path();
    const char* newerPath = i != j ? newer.Path() : olderPath;
    uint64_t sizeI = 0, sizeJ = 0;
    err = FileSize(olderPath, &sizeI);
    if (!err) err = FileSize(newerPath, &sizeJ);
    if (err) return Fail(archive, err);

    if (sizeI > kLargestText || sizeJ > kLargestText) {
        bool same = false;
        // Different sizes already prove a difference, so the files are read only when the sizes
        // match.
        err = sizeI == sizeJ ? SameContent(olderPath, newerPath, &same) : 0;
        return err ? Fail(archive, err) : WholeComparison(i, j, sizeI, sizeJ, same);
    }
    std::string a, b;
    err = ReadWhole(olderPath, sizeI, &a);
    if (!err) err = ReadWhole(newerPath, sizeJ, &b);
    if (err) return Fail(archive, err);
    if (!IsText(a) || !IsText(b)) return WholeComparison(i, j, sizeI, sizeJ, a == b);
    // Without binary mode, Windows would write each line feed as a carriage return and a line
    // feed, changing the line ends that come from the versions themselves.
    PlatSetBinaryStdout();
    WriteUnifiedDiff(a, b, Label(versions, i), Label(versions, j), context,
                     [](const char* data, size_t size) { fwrite(data, 1, size, stdout); });
    // Output is buffered, so a full disk or a closed pipe may show up only when the buffer is
    // flushed. Checking here keeps a cut-off diff from ending with exit code 0.
    return fflush(stdout) == 0 ? 0 : FailText("stdout", "cannot be written");
}
