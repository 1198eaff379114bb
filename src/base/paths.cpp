/*
 * Splits, joins, shortens and classifies paths without touching what they name; only the volume
 * root and the kind of a path ask the platform. The splitting functions rest on PathFileName and
 * PathExtension, which answer pointers into the caller's own text, so their results live no longer
 * than that text. Scans step with PlatCharNext so that they stop at whole characters only.
 */
#include "paths.h"

#include <cstring>
#include <string>

#include "../resources/kwstrings.h"
#include "strings.h"

bool EqualNoCase(const char* a, const char* b) { return PlatCompareNoCase(a ? a : "", b ? b : "") == 0; }

bool IsPathSeparator(char c) { return c == '\\' || c == '/'; }

// Finds the root by text alone: "C:\a\b" gives "C:\", "\\server\share\x" gives "\\server\share\",
// and a path without a separator is answered whole. A null path gives an empty root.
void GetPathRoot(const char* path, CKWString* root) {
    char copy[KW_MAX_PATH];
    size_t n = 0;
    // A copy of at most 259 bytes, cut at a whole character.
    for (const char* p = path ? path : ""; *p;) {
        const char* next = PlatCharNext(p);
        size_t len = static_cast<size_t>(next - p);
        if (n + len > KW_MAX_PATH - 1) break;
        memcpy(copy + n, p, len);
        n += len;
        p = next;
    }
    copy[n] = '\0';

    const char* doubled = nullptr;
    const char* firstSeparator = nullptr;
    for (const char* p = copy; *p; p = PlatCharNext(p)) {
        if (!IsPathSeparator(*p)) continue;
        if (!firstSeparator) firstSeparator = p;
        if (IsPathSeparator(p[1])) {
            doubled = p;
            break;
        }
    }
    const char* end = copy + n;
    if (doubled) {
        // \\server\share\ : past the next two separators after the pair.
        const char* p = doubled + 2;
        for (int separators = 0; separators < 2; ++separators) {
            while (*p && !IsPathSeparator(*p)) p = PlatCharNext(p);
            // With the second separator missing, as in "\\server\share", `end` keeps its first
            // value and the whole copy is the root.
            if (!*p) break;
            ++p;
            if (separators == 1) end = p;
        }
    } else if (firstSeparator) {
        end = firstSeparator + 1;
    }
    root->Assign(copy, static_cast<size_t>(end - copy));
}

void GetVolumeRoot(const char* path, CKWString* root) {
    std::string mount;
    if (PlatGetMountRoot(path, &mount) == 0) root->Assign(mount.c_str(), mount.size());
    else GetPathRoot(path, root);
}

void AppendPathComponent(CKWString* path, const char* name) {
    // The last whole character counts: a two-byte character may end in the separator's byte.
    const char* end = path->Get() + path->Length();
    const char* last = PlatCharPrev(path->Get(), end);
    bool endsInSeparator = last + 1 == end && *last == PLAT_PATH_SEPARATOR;
    if (!path->IsEmpty() && !endsInSeparator) {
        const char separator[2] = {PLAT_PATH_SEPARATOR, '\0'};
        // Joined in a separate string, so that a failed append leaves *path as it was.
        CKWString joined(*path);
        if (!joined.Append(separator) || !joined.Append(name)) return;
        *path = static_cast<CKWString&&>(joined);
        return;
    }
    path->Append(name);
}

void AppendLimited(CKWString* text, const char* suffix, size_t limit) {
    size_t suffixLength = strlen(suffix);
    if (text->Length() + suffixLength <= limit) {
        text->Append(suffix, suffixLength);
        return;
    }
    // The suffix is kept and the text gives way: with limit 10, "abcdefgh" and ".txt" leave room
    // for 6 bytes, giving "abcdef.txt". The comparison keeps the unsigned subtraction from
    // wrapping.
    size_t room = limit > suffixLength ? limit - suffixLength : 0;
    const char* start = text->Get();
    const char* keep = start;
    while (*keep) {
        const char* next = PlatCharNext(keep);
        if (static_cast<size_t>(next - start) > room) break;
        keep = next;
    }
    CKWString result(start, static_cast<size_t>(keep - start));
    if (result.Append(suffix, suffixLength)) *text = static_cast<CKWString&&>(result);
}

const char* PathFileName(const char* path) {
    const char* name = path;
    for (const char* p = path; *p; p = PlatCharNext(p))
        if (IsPathSeparator(*p)) name = p + 1;
    return name;
}

const char* PathExtension(const char* path) {
    const char* name = PathFileName(path);
    const char* dot = nullptr;
    const char* p = name;
    for (; *p; p = PlatCharNext(p))
        if (*p == '.') dot = p;
    // Without a full stop this is the terminator inside `path`, not a separate "", because
    // PathBaseName subtracts pointers: "a.tar.gz" gives ".gz" and the base "a.tar", while "readme"
    // gives its full length.
    return dot ? dot : p;
}

CKWString PathBaseName(const char* path) {
    const char* name = PathFileName(path);
    return CKWString(name, static_cast<size_t>(PathExtension(name) - name));
}

CKWString PathDirectory(const char* path) {
    return CKWString(path, static_cast<size_t>(PathFileName(path) - path));
}

namespace {
const char* CatalogExtension() { return PathExtension(KWLoadString(IDS_CATALOG_FILE)); }
}

PathKind ClassifyPath(const char* path) {
    uint32_t attributes = 0;
    if (!path || PlatGetAttributes(path, &attributes) != 0) return PATH_MISSING;
    // Tested before the extension, so a folder named "x.exe" is still a directory.
    if (attributes & PLAT_ATTR_DIRECTORY) return PATH_DIRECTORY;
    const char* ext = PathExtension(path);
    if (EqualNoCase(ext, ".lnk")) return PATH_SHORTCUT;
    if (EqualNoCase(ext, ".exe") || EqualNoCase(ext, ".com")) return PATH_PROGRAM;
    if (EqualNoCase(ext, ".kwd")) return PATH_ARCHIVE;
    // The *ext test keeps files without an extension from matching should the catalog name have
    // none either.
    if (*ext && EqualNoCase(ext, CatalogExtension())) return PATH_CATALOG;
    return PATH_OTHER;
}
