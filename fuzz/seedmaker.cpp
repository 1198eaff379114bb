// Writes small valid inputs for every fuzz target into OUTPUT/<target>/:
// archives stored by the real jobs (in the compact form), the patches inside
// them with their bases, catalogs written by the real writer, and INI files
// written by the settings store, each with a value to set appended.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "archive/archivefile.h"
#include "archive/createjob.h"
#include "archive/jobfiles.h"
#include "archive/savejob.h"
#include "base/stream.h"
#include "catalog/catalog.h"
#include "catalog/catalogfile.h"
#include "catalog/memorytree.h"
#include "core/settings.h"
#include "delta/patch.h"
#include "archivemodel.h"
#include "fuzzcatalog.h"
#include "fuzzsupport.h"

namespace {
// A fixed start for the file and version times set here, so they do not depend on the clock.
// Versions lie one kMinute apart: version 2 gets kTime0 plus two minutes.
const FileTime kTime0 = 131000000000000000ULL;
const FileTime kMinute = 60 * FILETIME_TICKS_PER_SECOND;

std::string g_out;
int g_written = 0;

// Makes the target's folder on each call and ignores the result, since from the second seed on it
// is already there. mkdir makes one level only, so g_out must exist before the first call; main
// sees to that.
void Seed(const char* target, const std::string& name, const std::string& bytes) {
    std::string folder = g_out + "/" + target;
    mkdir(folder.c_str(), 0755);
    WriteWholeFile(folder + "/" + name, bytes);
    ++g_written;
}

// Drives a job as its owner would, one Step at a time, until it answers something other than
// JOB_CONTINUE. A job still going after 100000 steps ends the loop with JOB_CONTINUE instead of
// hanging the run.
template <class Job>
ErrCode RunJob(Job* job) {
    ErrCode status = JOB_CONTINUE;
    for (int guard = 0; status == JOB_CONTINUE && guard < 100000; ++guard) status = job->Step();
    return status;
}

// The value's four bytes in memory order. The explicit length keeps zero bytes, which a plain C
// string would end at. The hand-made patches below are strings of such words.
std::string Word(uint32_t value) { return std::string(reinterpret_cast<const char*>(&value), 4); }

// Text that changes a little from one version to the next.
std::string VersionText(int version, size_t lines) {
    std::string text;
    for (size_t i = 0; i < lines; ++i) {
        char line[96];
        snprintf(line, sizeof line, "Line %zu of the report, %s.\n", i,
                 (i + static_cast<size_t>(version)) % 7 == 0 ? "changed in this version" : "as before");
        text += line;
        if (version % 2 && i == lines / 2) text += "An inserted paragraph.\n";
    }
    return text;
}

// Stores each content as a new version of one document; answers the archive's bytes.
std::string StoreVersions(const std::string& name, const std::vector<std::string>& contents, int deleteIndex) {
    std::string folder = ScratchPath(name.c_str());
    mkdir(folder.c_str(), 0700);
    std::string document = folder + "/" + name + ".txt";
    // Filled by the create job for the first content; each later save job needs it to find the
    // archive.
    CKWString archiveName;
    for (size_t i = 0; i < contents.size(); ++i) {
        WriteWholeFile(document, contents[i]);
        // Gives each version its own document time, in the order of storing.
        SetFileTimesByPath(document.c_str(), kTime0, kTime0 + kMinute * i);
        ErrCode err;
        if (i == 0) {
            ItemSettings settings = {};
            settings.maxVersions = 50;
            CKWCreateArchiveJob job(folder.c_str(), document.c_str(), settings);
            err = RunJob(&job);
            archiveName = job.ArchiveName();
        } else {
            CKWSaveJob job((folder + "/" + archiveName.Get()).c_str(), document.c_str(), folder.c_str());
            err = RunJob(&job);
        }
        FUZZ_CHECK(err == 0, "storing version %zu of %s: %ld", i, name.c_str(), static_cast<long>(err));
    }
    std::string archivePath = folder + "/" + archiveName.Get();
    // Deleting comes after the last store, so every content is already in the chain. A negative
    // index deletes nothing.
    if (deleteIndex >= 0) FUZZ_CHECK(MarkSegmentDeleted(archivePath.c_str(), static_cast<int16_t>(deleteIndex)) == 0, "deleting");
    std::string bytes;
    FUZZ_CHECK(ReadWholeFile(archivePath, &bytes), "reading %s", archivePath.c_str());
    return bytes;
}

// One patch seed: base length, junk count, base, junk, patch.
std::string PatchSeed(const std::string& base, const std::string& patch, uint8_t junk) {
    // The length field has two bytes, so a base must stay below 65536 bytes. A 20-byte base with 3
    // junk bytes puts the patch at 2 + 1 + 20 + 3 = 26.
    uint16_t length = static_cast<uint16_t>(base.size());
    std::string seed(reinterpret_cast<const char*>(&length), 2);
    seed += static_cast<char>(junk);
    return seed + base + std::string(junk, '\x5A') + patch;
}

// Stores each set through the real jobs, seeds the whole archive, then cuts the patches out of its
// segments. The rest is built by hand: one chain whose versions grow enormously, and three minimal
// patches.
void MakeArchiveAndPatchSeeds() {
    struct Set {
        const char* name;
        std::vector<std::string> contents;
        int deleteIndex;
    };
    // The sets range from one version without any patch, through very short texts that end in an
    // empty newest version, to a chain with a version marked deleted.
    std::vector<Set> sets = {
        {"single", {VersionText(0, 5)}, -1},
        {"tiny", {"abc", "abcd", "xbcd", ""}, -1},
        {"report", {VersionText(0, 40), VersionText(1, 40), VersionText(2, 42), VersionText(3, 30)}, -1},
        {"pruned", {VersionText(4, 20), VersionText(5, 22), VersionText(6, 21)}, 1},
    };
    for (const Set& set : sets) {
        std::string archive = StoreVersions(set.name, set.contents, set.deleteIndex);
        // The same compact bytes serve two targets.
        Seed("archive", set.name, CompactArchive(archive));
        Seed("store", set.name, CompactArchive(archive));
        // The patch of each older segment rebuilds its version from the next newer one.
        std::vector<std::pair<uint32_t, uint32_t>> segments;
        // Segments follow the archive header back to back, and each starts with a length that
        // includes its own header. The loop needs room for a full header before it reads one.
        for (uint64_t at = ARCHIVE_HEADER_SIZE; at + SEGMENT_HEADER_SIZE <= archive.size();) {
            uint32_t length = LoadU32(archive, static_cast<size_t>(at));
            // A shorter length cannot be a segment, and a length of 0 would keep the walk at the
            // same place forever.
            if (length < SEGMENT_HEADER_SIZE) break;
            segments.push_back({static_cast<uint32_t>(at), length});
            at += length;
        }
        // Segment i is paired with content i + 1, the base its patch needs. The last segment is
        // left out because it holds the newest content itself: the four contents of "report" give
        // three patches, "single" gives none.
        for (size_t i = 0; i + 1 < segments.size() && i + 1 < set.contents.size(); ++i) {
            std::string patch = archive.substr(segments[i].first + SEGMENT_HEADER_SIZE, segments[i].second - SEGMENT_HEADER_SIZE);
            std::string name = std::string(set.name) + "-" + std::to_string(i);
            // Each patch is seeded twice: directly behind its base, and behind 7 junk bytes, so
            // that a patch start other than the end of the base is covered too.
            Seed("patch", name, PatchSeed(set.contents[i + 1], patch, 0));
            Seed("patch", name + "-placed", PatchSeed(set.contents[i + 1], patch, 7));
        }
    }
    // Four older versions, each a hundred copies of the whole next newer one:
    // 100 bytes of newest content rebuild to 10^10 bytes.
    std::string chain;
    // Oldest first, each the size of the next newer version. Rebuilding runs the other way: 100
    // copies of 100 bytes make 10000, then 1000000, then 100000000, and the oldest reaches 10^10.
    std::vector<uint32_t> lengths = {100000000, 1000000, 10000, 100};
    for (uint32_t length : lengths) {
        std::string patch;
        // A copy is three words: the operation in the upper half of the first, then the offset in
        // the base, then the length. The hundred copies and the end word take only 1204 bytes.
        for (int i = 0; i < 100; ++i) patch += Word(uint32_t(PATCH_COPY) << 16) + Word(0) + Word(length);
        patch += Word(uint32_t(PATCH_END) << 16);
        SegmentHeader header = {};
        // The length counts the header as well, as the walk above expects.
        header.length = static_cast<uint32_t>(SEGMENT_HEADER_SIZE + patch.size());
        chain += std::string(reinterpret_cast<const char*>(&header), sizeof header) + patch;
    }
    // The newest segment closes the chain and carries plain content instead of a patch, so the
    // rebuilding has something to start from.
    SegmentHeader newest = {};
    newest.length = SEGMENT_HEADER_SIZE + 100;
    newest.flags = SEGMENT_NEWEST;
    chain += std::string(reinterpret_cast<const char*>(&newest), sizeof newest) + std::string(100, 'n');
    std::string compact(16, '\0');
    compact[1] = 1;  // format tag 256
    compact[6] = 50;  // at most 50 versions
    Seed("archive", "explosive", compact + chain);

    std::string end = Word(uint32_t(PATCH_END) << 16);
    // A literal gives its byte count and then the bytes themselves.
    std::string literal = Word(uint32_t(PATCH_LITERAL) << 16) + Word(3) + "abc";
    // Offset 10, length 5: from the 20-byte base used below this takes "abcde".
    std::string copy = Word(uint32_t(PATCH_COPY) << 16) + Word(10) + Word(5);
    Seed("patch", "end-only", PatchSeed("", end, 0));
    Seed("patch", "literal", PatchSeed("", literal + end, 0));
    Seed("patch", "copy", PatchSeed("0123456789abcdefghij", copy + Word(0x00120000) + literal + end, 3));
}

// Runs the real writer into memory. The string is built with the stream's size because catalog
// bytes can include zeros.
std::string Written(FuzzCatalog& c) {
    CKWMemoryStream stream;
    FUZZ_CHECK(WriteCatalog(&c.catalog, &stream) == 0, "writing a catalog");
    return std::string(reinterpret_cast<const char*>(stream.Data()), stream.Size());
}

// Builds catalogs through the catalog's own calls and writes them out: an empty one, one with
// documents in mixed states, and one with very long texts. The last is then altered by hand into a
// file with a text that is too long.
void MakeCatalogSeeds() {
    {
        FuzzCatalog empty;
        Seed("catalog", "empty", Written(empty));
    }
    std::string folder = ScratchPath("documents");
    mkdir(folder.c_str(), 0700);
    FuzzCatalog full;
    // Two names share the base name Plan and two share the extension .txt, so neither alone tells
    // the documents apart.
    const char* names[] = {"Plan.doc", "notes.txt", "Budget.xls", "Plan.txt"};
    for (const char* name : names) {
        std::string path = folder + "/" + name;
        WriteWholeFile(path, std::string("content of ") + name);
        KWItem document = KW_NO_ITEM;
        FUZZ_CHECK(full.catalog.AddDocument(path.c_str(), &document) == 0, "adding %s", name);
        // The first version has no name of its own (null), the second has one, so both forms are
        // in the seed.
        for (int v = 0; v < 2; ++v) {
            VersionItem version;
            version.time = kTime0 + kMinute * v;
            KWItem item;
            FUZZ_CHECK(full.catalog.AddVersion(document, v ? "Earlier.doc" : nullptr, version, &item, true) == 0, "version");
        }
        // Expands the two Plan documents only, which leaves both expanded and unexpanded ones in
        // the tree.
        if (name[0] == 'P') full.tree.Expand(document);
    }
    KWItem notes = full.catalog.FirstDocument(full.catalog.FindCategory(".txt"));
    full.catalog.SetTrackingState(notes, TRACKING_UNREACHABLE);
    full.tree.Expand(full.catalog.FirstCategory());
    Seed("catalog", "documents", Written(full));

    // Texts at the longest the writer writes, for the fuzzer to lengthen.
    FuzzCatalog longest;
    CategoryItem category;
    category.extension = ".txt";
    category.programPath = "";
    category.settings = longest.catalog.DefaultSettings();
    KWItem categoryItem;
    FUZZ_CHECK(longest.catalog.InsertCategory(std::string(79, 'C').c_str(), 0, category, &categoryItem) == 0, "category");
    DocumentItem document;
    document.path = (std::string(250, 'p') + ".txt").c_str();
    document.archiveName = "Longest.kwd";
    document.settings = longest.catalog.DefaultSettings();
    KWItem documentItem;
    FUZZ_CHECK(longest.catalog.InsertDocument(categoryItem, std::string(259, 'D').c_str(), 0, document,
                                              &documentItem) == 0, "document");
    VersionItem version;
    version.time = kTime0;
    KWItem versionItem;
    FUZZ_CHECK(longest.catalog.AddVersion(documentItem, std::string(300, 'v').c_str(), version, &versionItem, false) == 0,
               "version");
    std::string bytes = Written(longest);
    Seed("catalog", "longest", bytes);

    // The same with a document text three bytes longer than the writer writes.
    size_t documentLengthAt = 84 + LoadU32(bytes, 80) + 4;
    std::string text(259, 'D');
    // The two bytes before the text hold its length plus one, low byte first: 259 + 1 = 260 =
    // 0x0104. Searching for them together with the text finds the field and not just a run of D.
    size_t textAt = bytes.find(std::string("\x04\x01", 2) + text);
    FUZZ_CHECK(textAt != std::string::npos, "the longest text");
    // Three more characters make the stored length 263 = 0x0107.
    bytes.replace(textAt, 2 + text.size(), std::string("\x07\x01", 2) + text + "DDD");
    // The enclosing record grew by the same three bytes, so its length must follow, or the seed
    // would be wrong in two places. This field lies before the text, so the replacement has not
    // moved it.
    uint32_t documentLength = LoadU32(bytes, documentLengthAt) + 3;
    memcpy(&bytes[documentLengthAt], &documentLength, 4);
    Seed("catalog", "too-long", bytes);
}

// An INI text with a value to set appended: the choice byte, then its length.
std::string IniSeed(const std::string& text, const std::string& value, uint8_t choice) {
    // With the two bytes at the very end, a reader can work backwards from the last byte.
    // "C:\Kept" with choice 6 ends the seed with those 7 characters, then 6, then 7. The one-byte
    // length limits a value to 255 bytes.
    return text + value + static_cast<char>(choice) + static_cast<char>(value.size());
}

void MakeIniSeeds() {
    // The trailing slash matters, as the file name is appended to this string directly below.
    std::string folder = ScratchPath("program") + "/";
    mkdir(folder.c_str(), 0700);
    SettingsRecord record;
    record.SetProgramDirectory(folder.c_str());
    FUZZ_CHECK(SaveSettings(record, true) == 0, "saving settings");
    std::string text;
    FUZZ_CHECK(ReadWholeFile(folder + "Keepwrt.ini", &text), "reading the settings");
    Seed("ini", "first-run", IniSeed(text, "C:\\Kept", 1 + 5 * 1));
    // Changes a path with spaces, a rectangle with a negative edge, a flag and a drive policy, so
    // the second file differs from the first in several kinds of value.
    record.SetArchivePath("D:\\Archive of mine");
    record.normalRect = SettingsRect{-20, 30, 1200, 900};
    record.minimized = true;
    record.drivePolicy.SetDrivePolicy(3, 5, 50);
    FUZZ_CHECK(SaveSettings(record, true) == 0, "saving settings");
    FUZZ_CHECK(ReadWholeFile(folder + "Keepwrt.ini", &text), "reading the settings");
    Seed("ini", "changed", IniSeed(text, "10 10 500 500 1", 2 + 5 * 2));
    // Text the settings store did not write: a comment, an indented and quoted value, a line
    // without a key, a section repeated in other case, duplicate keys and an unclosed section at
    // the end.
    Seed("ini", "by-hand", IniSeed("; kept by hand\n[settings]\n  archivepath = \"E:\\Old\" \nstray line\n"
                                   "[Settings]\nArchivePath=F:\\Second\n[DrivePolicy]\n2=1 2\n2=3 4\n[",
                                   "7 8", 3 + 5 * 3));
}
}

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: kw_fuzz_seeds OUTPUT_FOLDER\n");
        return 2;
    }
    g_out = argv[1];
    // Must come before the seeds, as Seed makes only the folder below this one. An existing folder
    // is fine.
    mkdir(g_out.c_str(), 0755);
    MakeArchiveAndPatchSeeds();
    MakeCatalogSeeds();
    MakeIniSeeds();
    printf("%d seeds written\n", g_written);
    return 0;
}
