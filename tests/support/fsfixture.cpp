/*
 * Gives tests a private folder on disk, small file helpers and ways to make file operations fail
 * on purpose. TempFolder claims a fresh folder through MakeFreshFolder and removes it with all its
 * contents when it is destroyed. HeldFile and FileSizeLimit work the same way, taking effect in
 * the constructor and undoing it in the destructor, so their scope sets how long the condition
 * lasts. Most access goes through the Plat functions, with separate Windows and POSIX branches for
 * listing, permissions and limits. ExpectFlushedBeforeNamed stands apart and checks the order of a
 * recorded list of calls.
 */
#include "fsfixture.h"

#include "base/paths.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "platform/platform.h"

namespace {
#if defined(_WIN32)
bool ClearReadOnly(const std::string& path) { return SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL) != 0; }
#else
bool ClearReadOnly(const std::string& path) { return chmod(path.c_str(), 0666) == 0; }
#endif

#if defined(_WIN32)
std::vector<std::string> Entries(const std::string& path) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((path + "\\*").c_str(), &fd);
    // A folder that can't be listed gives the same empty result as one with no entries.
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
        std::string n = fd.cFileName;
        if (n != "." && n != "..") names.push_back(n);
    } while (FindNextFileA(h, &fd));
    FindClose(h);
    return names;
}
#else
std::vector<std::string> Entries(const std::string& path) {
    std::vector<std::string> names;
    DIR* d = opendir(path.c_str());
    if (!d) return names;
    while (struct dirent* e = readdir(d)) {
        std::string n = e->d_name;
        if (n != "." && n != "..") names.push_back(n);
    }
    closedir(d);
    return names;
}
#endif

// Works from the inside out, because a folder can be removed only once it is empty. Failures are
// not reported, so whatever can't be deleted stays behind along with the folders above it.
void RemoveTree(const std::string& path) {
    for (const std::string& n : Entries(path)) {
        std::string child = path + PLAT_PATH_SEPARATOR + n;
        uint32_t attrs = 0;
        if (PlatGetAttributes(child.c_str(), &attrs) == 0 && (attrs & PLAT_ATTR_DIRECTORY)) RemoveTree(child);
        else if (PlatDeleteFile(child.c_str()) != 0 && ClearReadOnly(child)) PlatDeleteFile(child.c_str());
    }
    PlatRemoveDirectory(path.c_str());
}
}

TempFolder::TempFolder() {
    std::string tmp;
    PlatGetTempDirectory(&tmp);
    Make(tmp);
    // A fatal assertion can't be used in a constructor, so the failure is added and path_ stays
    // empty.
    if (path_.empty()) ADD_FAILURE() << "cannot make a test folder in " << tmp;
}

// Unlike the default constructor, this one adds no failure. A folder that could not be made shows
// only as an empty path.
TempFolder::TempFolder(const std::string& parent) { Make(parent); }

namespace {
uint32_t ProcessTag() {
#if defined(_WIN32)
    return static_cast<uint32_t>(GetCurrentProcessId());
#else
    return static_cast<uint32_t>(getpid());
#endif
}
}

std::string MakeFreshFolder(const std::string& parent) {
    // Creating the folder is the claim: a name another process made first
    // answers "exists" and the next one is tried, so no two ever share one.
    static uint32_t counter = 0;
    std::string base = parent;
    if (!base.empty() && base.back() != '/' && base.back() != '\\') base += PLAT_PATH_SEPARATOR;
    // The salt varies with the time, which makes it unlikely to meet names left by an earlier
    // process with the same id.
    uint32_t salt = PlatTickCount() * 2654435761u;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        char name[48];
        // The parts are the process id, a counter that goes up with each try, and 20 bits of salt,
        // all in hex. With process id 4660, counter 0 and salt 16 the first name is kwt1234-0-10.
        // If that is taken, 16 + 40503 gives kwt1234-1-9E47. The longest name has 26 characters,
        // so it fits the buffer.
        snprintf(name, sizeof name, "kwt%X-%X-%X", ProcessTag(), counter++, (salt + attempt * 40503u) & 0xFFFFF);
        std::string candidate = base + name;
        ErrCode err = PlatCreateDirectory(candidate.c_str());
        if (err == 0) return candidate;
        // Another name helps only if this one was taken. After a different error, such as a
        // missing parent, the loop stops and the result is empty.
        if (err != ERR_ALREADY_EXISTS && err != ERR_FILE_EXISTS) break;
    }
    return std::string();
}

void TempFolder::Make(const std::string& parent) { path_ = MakeFreshFolder(parent); }

TempFolder::~TempFolder() {
    // The check matters: with an empty path, RemoveTree on Windows would search "\*", the root of
    // the current drive.
    if (!path_.empty()) RemoveTree(path_);
}

std::string TempFolder::operator/(const std::string& name) const { return path_ + PLAT_PATH_SEPARATOR + name; }

void WriteWholeFile(const std::string& path, const std::string& content) {
    PlatFile f;
    // On failure this leaves only this function. The caller carries on and has to check for itself
    // if it depends on the file.
    ASSERT_EQ(0, PlatOpenFile(path.c_str(), PLAT_ACCESS_WRITE, PLAT_SHARE_EXCLUSIVE, PLAT_CREATE_ALWAYS, &f)) << path;
    uint32_t done = 0;
    EXPECT_EQ(0, PlatWriteFile(f, content.data(), static_cast<uint32_t>(content.size()), &done));
    EXPECT_EQ(content.size(), done);
    PlatCloseFile(f);
}

std::string ReadWholeFile(const std::string& path) {
    PlatFile f;
    if (PlatOpenFile(path.c_str(), PLAT_ACCESS_READ, PLAT_SHARE_READ_WRITE, PLAT_OPEN_EXISTING, &f) != 0) {
        ADD_FAILURE() << "cannot read " << path;
        return std::string();
    }
    std::string content;
    char buf[65536];
    for (;;) {
        uint32_t got = 0;
        if (PlatReadFile(f, buf, sizeof buf, &got) != 0 || got == 0) break;
        content.append(buf, got);
    }
    PlatCloseFile(f);
    return content;
}

// True for folders as well, since only the attributes are asked for.
bool FileExists(const std::string& path) {
    uint32_t attrs;
    return PlatGetAttributes(path.c_str(), &attrs) == 0;
}

std::vector<std::string> ListFolder(const std::string& path) {
    std::vector<std::string> names = Entries(path);
    // The system lists entries in no promised order, so they are sorted to let tests compare
    // against a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

void SetLastWriteTime(const std::string& path, FileTime time) {
    PlatFile f;
    ASSERT_EQ(0, PlatOpenFile(path.c_str(), PLAT_ACCESS_READ_WRITE, PLAT_SHARE_READ_WRITE, PLAT_OPEN_EXISTING, &f));
    EXPECT_EQ(0, PlatSetFileTimes(f, nullptr, &time));
    PlatCloseFile(f);
}

FileTime GetLastWriteTime(const std::string& path) {
    PlatFile f;
    // Zero is also the answer when the file can't be opened, and no failure is added.
    FileTime t = 0;
    if (PlatOpenFile(path.c_str(), PLAT_ACCESS_READ, PLAT_SHARE_READ_WRITE, PLAT_OPEN_EXISTING, &f) == 0) {
        PlatGetFileTimes(f, nullptr, &t);
        PlatCloseFile(f);
    }
    return t;
}

std::string PatternBytes(size_t size, unsigned seed, uint32_t start) {
    std::string bytes(size, '\0');
    // The same size, seed and start give the same bytes, and a longer run begins with the shorter
    // one. With seed 0 and start 0 the state goes to 12345 and then 3554416254, so the first bytes
    // are 0x00 and 0xA7. Overflow is intended and wraps at 32 bits.
    uint32_t state = seed * 2654435761u + start;
    for (char& c : bytes) {
        state = state * 1103515245u + 12345u;
        // Takes bits 23 to 30, because the low bits of such a generator repeat after very few
        // steps.
        c = static_cast<char>(state >> 23);
    }
    return bytes;
}

#if defined(_WIN32)
bool MakeReadOnly(const std::string& path) { return SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY) != 0; }
// Wine run by root writes read-only files; Windows itself never does.
bool PermissionsApply() {
    // -1 means not yet tried. The probe runs once and its answer is kept for the rest of the
    // process.
    static int answer = -1;
    if (answer < 0) {
        std::string tmp, probe;
        PlatGetTempDirectory(&tmp);
        // Permissions are taken to apply unless a read-only probe file can be opened for writing.
        // If the probe can't be made, the answer stays 1.
        answer = 1;
        if (PlatGetTempFileName(tmp.c_str(), "kwp", &probe) == 0 && MakeReadOnly(probe)) {
            PlatFile f;
            if (PlatOpenFile(probe.c_str(), PLAT_ACCESS_WRITE, PLAT_SHARE_EXCLUSIVE, PLAT_OPEN_EXISTING, &f) == 0) {
                PlatCloseFile(f);
                answer = 0;
            }
        }
        if (!probe.empty()) {
            // Windows refuses to delete a read-only file, so the mark has to go first.
            ClearReadOnly(probe);
            PlatDeleteFile(probe.c_str());
        }
    }
    return answer == 1;
}
#else
bool MakeReadOnly(const std::string& path) { return chmod(path.c_str(), 0444) == 0; }
// Root passes over the permission bits, so a read-only file would not stop its writes.
bool PermissionsApply() { return geteuid() != 0; }
#endif

HeldFile::HeldFile(const std::string& path, int share, int access)
    : result_(PlatOpenFile(path.c_str(), access, share, PLAT_OPEN_EXISTING, &file_)) {}

HeldFile::~HeldFile() {
    // Only a successful open left a file to close.
    if (result_ == 0) PlatCloseFile(file_);
}

#if defined(_WIN32)
// Has no effect on Windows, so a write there does not fail because of it.
FileSizeLimit::FileSizeLimit(uint64_t) {}
FileSizeLimit::~FileSizeLimit() {}
#else
FileSizeLimit::FileSizeLimit(uint64_t bytes) {
    struct rlimit old;
    if (getrlimit(RLIMIT_FSIZE, &old) != 0) return;
    struct rlimit limited = old;
    // Only the soft limit is lowered. The hard one stays, which lets the destructor raise the soft
    // limit again without special rights. The limit covers the whole process, so other files
    // written meanwhile are held to it too.
    limited.rlim_cur = static_cast<rlim_t>(bytes);
    // Past the limit a write fails with EFBIG instead of raising SIGXFSZ.
    signal(SIGXFSZ, SIG_IGN);
    if (setrlimit(RLIMIT_FSIZE, &limited) != 0) return;
    previous_[0] = old.rlim_cur;
    previous_[1] = old.rlim_max;
    active_ = true;
}

FileSizeLimit::~FileSizeLimit() {
    if (!active_) return;
    struct rlimit old;
    old.rlim_cur = static_cast<rlim_t>(previous_[0]);
    old.rlim_max = static_cast<rlim_t>(previous_[1]);
    // The old limit comes back before the signal's default action. The other way round, a write
    // past the limit in between would end the process.
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, SIG_DFL);
}
#endif

namespace {
std::string LastPart(const std::string& path) { return PathFileName(path.c_str()); }
// The folder without its last separator, as a folder's flush names it.
std::string FolderPart(const std::string& path) {
    // "a/b.txt" gives "a", and a bare "b.txt" has no folder part and gives ".".
    std::string folder = PathDirectory(path.c_str()).Get();
    if (!folder.empty()) folder.pop_back();
    return folder.empty() ? std::string(".") : folder;
}
}

// Takes a log with entries such as "write t.tmp", "flush t.tmp", "name t.tmp a/t.dat" and "folder
// a". For target a/t.dat the naming is at index 2 and its source is t.tmp. The last write, at 0,
// sets from to 1, where the flush is found. The folder entry at 3 completes the order.
void ExpectFlushedBeforeNamed(const std::vector<std::string>& calls, const std::string& target) {
    std::string listing;
    for (const std::string& c : calls) listing += "\n  " + c;
    // The last naming that gave the target its name.
    size_t named = calls.size(), from = 0;
    std::string source;
    for (size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].compare(0, 5, "name ") != 0) continue;
        // The first space after "name " splits the two paths, so the source must not contain one,
        // while the new name may.
        size_t space = calls[i].find(' ', 5);
        if (space == std::string::npos) continue;
        std::string to = calls[i].substr(space + 1);
        if (LastPart(to) != LastPart(target) || FolderPart(to) != FolderPart(target)) continue;
        // The search goes on after a match, so a later naming of the same target replaces this
        // one.
        named = i;
        source = calls[i].substr(5, space - 5);
    }
    ASSERT_LT(named, calls.size()) << LastPart(target) << " was never named:" << listing;
    // Each write to the source moves the start past it, so a flush that came before a later write
    // does not count.
    for (size_t i = 0; i < named; ++i)
        if (calls[i] == "write " + source) from = i + 1;
    bool flushed = false;
    for (size_t i = from; i < named && !flushed; ++i) flushed = calls[i] == "flush " + source;
    EXPECT_TRUE(flushed) << source << " was not flushed between its last write and its naming:" << listing;
#if !defined(_WIN32)
    // On POSIX systems the new name lives in the folder, which needs a flush of its own for the
    // naming to survive a crash.
    bool folder = false;
    for (size_t i = named + 1; i < calls.size() && !folder; ++i) folder = calls[i] == "folder " + FolderPart(target);
    EXPECT_TRUE(folder) << "the folder of " << LastPart(target) << " was not flushed after the naming:" << listing;
#endif
}
