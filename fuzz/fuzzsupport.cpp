/*
 * Gives a fuzz target a private place on disk and plain helpers around it. ScratchFolder makes the
 * folder on demand and keeps its name in g_scratch, which the exit handler uses to remove it.
 * RemoveTree does the deleting for both that handler and EmptyFolder, listing names through
 * FolderEntries. A failed write aborts the run, while a file that cannot be opened for reading is
 * reported to the caller.
 */
#include "fuzzsupport.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {
std::string g_scratch;

void RemoveTree(const std::string& path) {
    for (const std::string& name : FolderEntries(path)) {
        std::string child = path + "/" + name;
        // lstat does not follow links, so a link to a folder is unlinked itself and the folder it
        // points to keeps its contents.
        struct stat st;
        if (lstat(child.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            RemoveTree(child);
            rmdir(child.c_str());
        } else {
            unlink(child.c_str());
        }
    }
}

void RemoveScratch() {
    if (g_scratch.empty()) return;
    RemoveTree(g_scratch);
    rmdir(g_scratch.c_str());
}
}

const std::string& ScratchFolder() {
    if (g_scratch.empty()) {
        const char* parent = getenv("TMPDIR");
        std::string pattern = std::string(parent && *parent ? parent : "/tmp") + "/kwfuzz.XXXXXX";
        // mkdtemp replaces the X's in place, so it needs a writable, NUL-terminated buffer.
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (!mkdtemp(name.data())) {
            perror("mkdtemp");
            abort();
        }
        g_scratch = name.data();
        // Registered once, after g_scratch was constructed, so the handler runs before that string
        // is destroyed.
        atexit(RemoveScratch);
    }
    return g_scratch;
}

std::string ScratchPath(const char* name) { return ScratchFolder() + "/" + name; }

void WriteWholeFile(const std::string& path, const std::string& bytes) {
    FILE* f = fopen(path.c_str(), "wb");
    FUZZ_CHECK(f, "cannot write %s", path.c_str());
    size_t put = bytes.empty() ? 0 : fwrite(bytes.data(), 1, bytes.size(), f);
    // fclose comes first in the test: it runs even after a short fwrite, and it reports buffered
    // bytes that could not be flushed.
    FUZZ_CHECK(fclose(f) == 0 && put == bytes.size(), "short write of %s", path.c_str());
}

bool ReadWholeFile(const std::string& path, std::string* bytes) {
    FILE* f = fopen(path.c_str(), "rb");
    // `bytes` keeps its old contents when the file does not open.
    if (!f) return false;
    bytes->clear();
    char buffer[65536];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, f)) > 0) bytes->append(buffer, got);
    fclose(f);
    return true;
}

bool FileExists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

std::vector<std::string> FolderEntries(const std::string& path) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(path.c_str())) {
        while (struct dirent* e = readdir(dir)) {
            std::string name = e->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        closedir(dir);
    }
    // readdir promises no order; sorting makes results repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

void EmptyFolder(const std::string& path) { RemoveTree(path); }

void FuzzFailure(const char* file, int line, const char* format, ...) {
    fprintf(stderr, "%s:%d: property failed: ", file, line);
    va_list args;
    va_start(args, format);
    vfprintf(stderr, format, args);
    va_end(args);
    fputc('\n', stderr);
    abort();
}

uint16_t LoadU16(const std::string& bytes, size_t at) {
    // Where char is signed, a byte such as 0x80 would widen to a negative int and spoil the upper
    // bits without the casts. Bytes 34 12 give 0x1234.
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
}

uint32_t LoadU32(const std::string& bytes, size_t at) {
    return LoadU16(bytes, at) | static_cast<uint32_t>(LoadU16(bytes, at + 2)) << 16;
}
