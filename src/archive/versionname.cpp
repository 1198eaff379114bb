/*
 * Finds a path for the file of an archived version: a free one, or one where an existing file
 * counts as the version's copy. ProposeVersionPath takes the name and time from the version's
 * segment, settles the folder and the volume's name length, and then tests candidates from
 * CKWVersionNamer against the disk. The namer remembers its stage between calls and only moves
 * forward: the long name with date and time, the same with a number, then short names with drawn
 * and at last counted numbers. Names that Windows would refuse or redirect are sorted out both
 * before and after a number is added.
 */
#include "versionname.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "../base/paths.h"
#include "archivefile.h"

namespace {
// Candidates that are skipped count as well, so the search ends even where no name is acceptable.
const int kMaxCandidates = 1000;
const int kDrawnShortNames = 100;
// Counting starts above the largest number that can be drawn, 98, so the two short stages do not
// repeat each other's numbers.
const long kFirstCountedShortName = 100;
// A volume of 8.3 names answers their whole length, the dot and the three
// letters after it included; the name before them gets the rest.
const uint32_t kShortNameLength = 12;
const uint32_t kShortExtensionLength = 4;
enum { STAGE_LONG = 1, STAGE_NUMBERED = 2, STAGE_DRAWN = 3, STAGE_COUNTED = 4 };

std::string Replaced(std::string text, char from, char to) {
    for (char& c : text)
        if (c == from) c = to;
    return text;
}

// Names that Windows takes as devices whatever folder they stand in, with
// any extension. Windows reads them in UTF-16, so the superscript digits of
// COM\u00B9 to LPT\u00B3 count in whatever bytes the narrow code page gives them.
bool IsDeviceName(const char* name) {
    // Only the part before the first dot matters: "aux.tar.gz" is tested as "aux", and "NUL .txt"
    // as "NUL" once the blanks are gone.
    std::u16string stem = PlatNarrowToWide(std::string(name, strcspn(name, ".")).c_str());
    while (!stem.empty() && stem.back() == u' ') stem.pop_back();
    // The longest name in the list, CONOUT$, has seven characters.
    if (stem.empty() || stem.size() > 7) return false;
    std::string ascii;
    for (char16_t c : stem) {
        if (c >= 0x80) {
            // A superscript digit counts only in fourth place, after three ASCII letters as in COM
            // or LPT; any other character beyond ASCII rules out a device.
            if (ascii.size() != 3 || (c != 0x00B9 && c != 0x00B2 && c != 0x00B3)) return false;
            ascii += '1';  // a superscript digit stands as any digit does
            continue;
        }
        ascii += static_cast<char>(c);
    }
    static const char* const devices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$", "CLOCK$"};
    for (const char* d : devices)
        if (EqualNoCase(ascii.c_str(), d)) return true;
    if (ascii.size() == 4 && ascii[3] >= '0' && ascii[3] <= '9') {
        std::string prefix = ascii.substr(0, 3);
        if (EqualNoCase(prefix.c_str(), "COM") || EqualNoCase(prefix.c_str(), "LPT")) return true;
    }
    return false;
}

// Windows drops a final dot or blank: such a name would land under another one.
bool EndsInDotOrBlank(const char* name) {
    size_t n = strlen(name);
    if (n == 0) return false;
    const char* last = PlatCharPrev(name, name + n);
    // The first test makes sure that the last character is a single byte, so the second half of a
    // double-byte character is not taken for a dot or blank.
    return last + 1 == name + n && (*last == '.' || *last == ' ');
}

bool IsSafeVersionName(const char* name) {
    // IsUsableFileName has to come first: it refuses null, which the other two would read through.
    return IsUsableFileName(name) && !IsDeviceName(name) && !EndsInDotOrBlank(name);
}

// A stored name like \\server\share names a share, not a file in it.
bool IsBareShare(const char* name) {
    if (!IsPathSeparator(name[0]) || !IsPathSeparator(name[1])) return false;
    int separators = 0;
    for (const char* p = name + 2; *p; p = PlatCharNext(p))
        if (IsPathSeparator(*p) && p[1]) ++separators;
    return separators < 2;
}

// Whether a file at `path` is the copy of the version by the check mode.
bool CountsAsCopy(const char* path, int mode, FileTime versionTime) {
    // With VERSION_CHECK_NONE any existing file is accepted, with VERSION_CHECK_FREE none is, so
    // only an unused name will do. The other modes compare the last-write time exactly and differ
    // only when it cannot be read: VERSION_CHECK_TIME then accepts the file, the strict mode does
    // not.
    if (mode == VERSION_CHECK_NONE) return true;
    if (mode == VERSION_CHECK_FREE) return false;
    PlatFile file;
    if (PlatOpenFile(path, PLAT_ACCESS_READ, PLAT_SHARE_READ_WRITE, PLAT_OPEN_EXISTING, &file) != 0)
        return mode == VERSION_CHECK_TIME;
    FileTime written = 0;
    ErrCode err = PlatGetFileTimes(file, nullptr, &written);
    PlatCloseFile(file);
    if (err) return mode == VERSION_CHECK_TIME;
    return written == versionTime;
}

// Each part brings its own leading blank, and separators that a file name cannot hold are
// replaced: "1/2/2024" becomes " 1-2-2024". A time that cannot be converted gives an empty text,
// and the long name is then the base name alone.
CKWString DateAndTime(FileTime lastWriteTime) {
    PlatLocalTime local;
    CKWString text;
    if (PlatFileTimeToLocal(lastWriteTime, &local) != 0) return text;
    std::string date = Replaced(PlatFormatDate(local, false), '/', '-');
    std::string time = Replaced(PlatFormatTime(local, false), ':', '.');
    if (!date.empty()) text += (" " + date).c_str();
    if (!time.empty()) text += (" " + time).c_str();
    return text;
}
}

// The answer decides how CountsAsCopy treats a file already at the proposed path; a platform of
// neither family gets the strictest comparison.
int VersionCheckModeForPlatform() {
    int family = 0, major = 0;
    PlatGetVersion(&family, &major);
    if (family == PLAT_FAMILY_NT) return VERSION_CHECK_NONE;
    if (family == PLAT_FAMILY_WIN95) return VERSION_CHECK_TIME;
    return VERSION_CHECK_TIME_STRICT;
}

bool IsUsableFileName(const char* name) {
    if (!name || !*name) return false;
    bool onlyDotsAndSpaces = true;
    for (const char* p = name; *p; p = PlatCharNext(p)) {
        unsigned char c = static_cast<unsigned char>(*p);
        // The second byte of a double-byte character can have the value of a backslash, so only
        // single-byte characters are compared with the forbidden ones.
        bool single = PlatCharNext(p) == p + 1;
        if (single && (c < 0x20 || strchr("\\/:<>\"|?*", c))) return false;
        if (!single || (c != '.' && c != ' ')) onlyDotsAndSpaces = false;
    }
    return !onlyDotsAndSpaces;
}

// Only the last component of the stored name is used, so the folder never comes from it. A stored
// "NUL.txt" or bare share gives way to the document's own name; if that will not do either, the
// empty answer makes ProposeVersionPath fail.
CKWString SafeVersionFileName(const char* storedName, const char* documentPath) {
    if (storedName && !IsBareShare(storedName)) {
        const char* last = PathFileName(storedName);
        if (IsSafeVersionName(last)) return CKWString(last);
    }
    const char* own = PathFileName(documentPath ? documentPath : "");
    return IsSafeVersionName(own) ? CKWString(own) : CKWString();
}

// The generator is seeded from the member `base`, which must therefore be declared before it. A
// volume with short names starts at the drawn stage and skips the long ones.
CKWVersionNamer::CKWVersionNamer(const char* directory, const char* fileName, const char* dateAndTime,
                                 uint32_t maxLength, FileTime lastWriteTime)
    : directory(directory),
      base(PathBaseName(fileName)),
      extension(PathExtension(fileName)),
      maxLength(maxLength),
      stage(maxLength <= VERSION_SHORT_NAME_LIMIT ? STAGE_DRAWN : STAGE_LONG),
      generator(base, lastWriteTime) {
    longName = base;
    longName += dateAndTime;
}

bool CKWVersionNamer::FitsLong(const CKWString& name, CKWString* path) const {
    // The name arrives with its extension, so the volume's limit applies to the complete
    // component; the path has a limit of its own. `path` is set only when both are kept.
    if (name.Length() > maxLength) return false;
    CKWString joined(directory);
    AppendPathComponent(&joined, name);
    if (joined.Length() > VERSION_MAX_PATH) return false;
    *path = joined;
    return true;
}

ErrCode CKWVersionNamer::Next(CKWString* path) {
    if (stage == STAGE_LONG) {
        CKWString name(longName);
        name += extension;
        // The plain long name is offered once. If it does not fit, the same call goes on to a
        // drawn short name.
        stage = FitsLong(name, path) ? STAGE_NUMBERED : STAGE_DRAWN;
        if (stage == STAGE_NUMBERED) return 0;
    }
    if (stage == STAGE_NUMBERED) {
        char suffix[24];
        snprintf(suffix, sizeof suffix, " (%ld)", number++);
        CKWString name(longName);
        name += suffix;
        name += extension;
        // A growing number can make the name too long; the short names then take over for good.
        if (FitsLong(name, path)) return 0;
        stage = STAGE_DRAWN;
    }
    long value;
    if (stage == STAGE_DRAWN) {
        value = static_cast<long>(generator.Draw());
        // The hundredth draw still uses its own value; counting begins with the next call. Draws
        // can repeat, which only costs the caller another test of the same name.
        if (++drawn == kDrawnShortNames) {
            stage = STAGE_COUNTED;
            number = kFirstCountedShortName;
        }
    } else {
        value = number++;
    }
    char digits[24];
    snprintf(digits, sizeof digits, "%ld", value);
    CKWString name(base);
    // The limit covers the base name and digits, as the extension is added afterwards; on a volume
    // of 8.3 names it is 8.
    AppendLimited(&name, digits, maxLength);
    name += extension;
    CKWString joined(directory);
    AppendPathComponent(&joined, name);
    if (joined.Length() > VERSION_MAX_PATH) return KW_FAILED;
    *path = joined;
    return 0;
}

ErrCode ProposeVersionPath(const char* archivePath, int16_t versionIndex, int mode, const char* directory,
                           CKWString* path, int* exists) {
    CKWString documentPath;
    ErrCode err = ReadDocumentPath(archivePath, &documentPath);
    if (err) return err;
    SegmentHeader header;
    uint32_t offset;
    err = FindVersionSegment(archivePath, versionIndex, &header, &offset);
    if (err) return StatusToSystemError(err);
    CKWString fileName = SafeVersionFileName(GetVersionFileName(header), documentPath);
    CKWString folder = directory && *directory ? CKWString(directory) : PathDirectory(documentPath);
    if (fileName.IsEmpty() || folder.IsEmpty()) return KW_FAILED;

    CKWString root;
    GetPathRoot(folder, &root);
    uint32_t maxLength = 0;
    err = PlatGetMaxComponentLength(root, &maxLength);
    if (err) return err;
    // A length of 12 becomes 8. Lengths of 4 or less become 0, as the unsigned subtraction would
    // otherwise wrap.
    if (maxLength <= kShortNameLength)
        maxLength = maxLength > kShortExtensionLength ? maxLength - kShortExtensionLength : 0;

    CKWVersionNamer namer(folder, fileName, DateAndTime(header.lastWriteTime), maxLength, header.lastWriteTime);
    for (int tried = 0; tried < kMaxCandidates; ++tried) {
        CKWString candidate;
        err = namer.Next(&candidate);
        if (err) return err;
        // An added number can spoil a good name: base "COM" with the number 5 makes the device
        // name COM5.
        if (!IsSafeVersionName(PathFileName(candidate))) continue;
        uint32_t attributes = 0;
        err = PlatGetAttributes(candidate, &attributes);
        // Only this error shows that the name is free. After any other one, or where a folder has
        // the name, the next candidate is tried.
        if (err == ERR_FILE_NOT_FOUND) {
            *path = candidate;
            *exists = 0;
            return 0;
        }
        if (err || (attributes & PLAT_ATTR_DIRECTORY)) continue;
        if (CountsAsCopy(candidate, mode, header.lastWriteTime)) {
            *path = candidate;
            *exists = 1;
            return 0;
        }
    }
    // `path` and `exists` are left untouched on failure.
    return KW_FAILED;
}
