/*
 * Loads and saves the settings record through one backend interface, with either the registry or
 * an INI file behind it. SetProgramDirectory has to run before LoadSettings, because it sets the
 * INI path and puts the archive path back to its default. SelectSettingsBackend may then name a
 * registry path, and from there on loading and saving both use the registry. An archive path,
 * window rectangle or drive interval that cannot be read keeps the value the record already held.
 * Window and drive values are stored as text, which ParseSettingsNumbers turns back into numbers.
 */
#include "settings.h"

#include <cstdio>
#include <memory>

#include "../base/paths.h"
#include "../base/strings.h"
#include "../resources/kwstrings.h"
#include "settingsbackend.h"

const char* const KW_REGISTRY_PATH = "Software\\Tallow Systems\\Keepwrite\\1.1";

const char* const SETTINGS_GROUP_KEEPWRITE = "Keepwrite";
const char* const SETTINGS_GROUP_SETTINGS = "Settings";
const char* const SETTINGS_GROUP_MAIN_WINDOW = "MainWindow";
const char* const SETTINGS_GROUP_DRIVE_POLICY = "DrivePolicy";
const char* const SETTINGS_VALUE_VERSION = "Version";
const char* const SETTINGS_VALUE_ARCHIVE_PATH = "ArchivePath";
const char* const SETTINGS_VALUE_WINDOW = "Window";

namespace {
CKWString Joined(const char* directory, const char* name) {
    CKWString path(directory);
    AppendPathComponent(&path, name);
    return path;
}

// The INI file's place: beside the program.
CKWString IniPathIn(const char* programDirectory) { return Joined(programDirectory, KWLoadString(IDS_INI_FILE)); }

// A non-empty registry path alone decides for the registry; `iniPath` is then ignored, and
// otherwise `root` is.
std::unique_ptr<CKWSettingsBackend> BackendFor(PlatRegKey root, const char* registryPath, const char* iniPath) {
    if (registryPath && *registryPath) return std::unique_ptr<CKWSettingsBackend>(new CKWRegistrySettings(root, registryPath));
    return std::unique_ptr<CKWSettingsBackend>(new CKWIniSettings(iniPath));
}

// The range from tab to carriage return also takes in line feed, vertical tab and form feed. Plain
// comparisons depend on no locale and accept negative chars.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The window value: left, top, right, bottom and whether it was minimized.
const int WINDOW_NUMBERS = 5;
// A drive policy value: the reachable and the unreachable interval.
const int POLICY_NUMBERS = 2;

// Takes all five numbers or none: "10 20 650 500 1" gives a rectangle and a minimized window,
// while a value with four numbers leaves normalRect alone and clears `minimized`.
void ReadWindow(CKWSettingsBackend* store, SettingsRecord* settings) {
    CKWString text;
    int32_t numbers[WINDOW_NUMBERS];
    bool placed = store->OpenGroup(SETTINGS_GROUP_MAIN_WINDOW) &&
                  store->ReadValue(SETTINGS_VALUE_WINDOW, VALUE_ANY, SETTINGS_VALUE_BUFFER, &text) &&
                  ParseSettingsNumbers(text, numbers, WINDOW_NUMBERS) == WINDOW_NUMBERS;
    // Reached even when OpenGroup failed, so a backend has to accept that.
    store->CloseGroup();
    if (!placed) {
        settings->minimized = false;
        return;
    }
    settings->normalRect = SettingsRect{numbers[0], numbers[1], numbers[2], numbers[3]};
    settings->minimized = numbers[4] != 0;
}

void ReadDrivePolicy(CKWSettingsBackend* store, DrivePolicyTable* table) {
    if (!store->OpenGroup(SETTINGS_GROUP_DRIVE_POLICY)) return;
    // Each drive type has a value named by its decimal number. Asking by type means that other
    // names in the group are ignored, and a value with fewer than two numbers leaves the table
    // unchanged for that type.
    for (int32_t type = 0; type <= SETTINGS_LAST_DRIVE_TYPE; ++type) {
        char name[16];
        snprintf(name, sizeof name, "%ld", static_cast<long>(type));
        CKWString text;
        int32_t intervals[POLICY_NUMBERS];
        if (store->ReadValue(name, VALUE_STRING, SETTINGS_VALUE_BUFFER, &text) &&
            ParseSettingsNumbers(text, intervals, POLICY_NUMBERS) == POLICY_NUMBERS)
            table->SetDrivePolicy(type, intervals[0], intervals[1]);
    }
    store->CloseGroup();
}

void WriteOne(CKWSettingsBackend* store, const char* group, const char* name, const char* value) {
    // A group or value that cannot be written is skipped; the others still are.
    if (store->OpenGroup(group)) store->WriteValue(name, value);
    store->CloseGroup();
}
}

// Drops any archive path configured before, so it must not follow LoadSettings. An empty directory
// leaves iniPath as it was.
void SettingsRecord::SetProgramDirectory(const char* directory) {
    programDirectory = directory;
    if (!programDirectory.IsEmpty()) iniPath = IniPathIn(programDirectory);
    SetArchivePath("");
}

void SettingsRecord::UseRegistry(PlatRegKey root, const char* path) {
    registryRoot = root;
    registryPath = path;
}

// Keeps the path as configured beside the one in use. SaveSettings writes the configured one, so
// an empty setting stays empty and the default keeps following the program directory, which must
// be set by now.
void SettingsRecord::SetArchivePath(const char* path) {
    configuredArchivePath = path;
    archivePath = configuredArchivePath.IsEmpty() ? Joined(programDirectory, KWLoadString(IDS_ARCHIVE_FOLDER))
                                                  : configuredArchivePath;
}

// Otherwise the record is left alone, and an empty registryPath makes BackendFor choose the INI
// file.
void SelectSettingsBackend(SettingsRecord* settings, int platformFamily, bool registryAvailable) {
    if (platformFamily != PLAT_FAMILY_WIN32S && registryAvailable) settings->UseRegistry(PlatRegCurrentUser(), KW_REGISTRY_PATH);
}

void SelectSettingsBackend(SettingsRecord* settings) {
    int family = 0;
    int major = 0;
    PlatGetVersion(&family, &major);
    SelectSettingsBackend(settings, family, PlatRegistryAvailable());
}

// If the store cannot be opened, the record stays entirely as it was.
void LoadSettings(SettingsRecord* settings) {
    std::unique_ptr<CKWSettingsBackend> store = BackendFor(settings->registryRoot, settings->registryPath, settings->iniPath);
    if (!store->OpenForReading()) return;

    CKWString path;
    if (store->OpenGroup(SETTINGS_GROUP_SETTINGS) &&
        store->ReadValue(SETTINGS_VALUE_ARCHIVE_PATH, VALUE_STRING, SETTINGS_PATH_BUFFER, &path))
        settings->SetArchivePath(path);
    store->CloseGroup();

    ReadWindow(store.get(), settings);
    ReadDrivePolicy(store.get(), &settings->drivePolicy);
    store->Close();
}

// Without a window the stored placement is not written, so the earlier one is not replaced by a
// rectangle that belongs to no window. The result tells of opening and closing the store; a
// skipped value does not show in it.
ErrCode SaveSettings(const SettingsRecord& settings, bool windowExists) {
    std::unique_ptr<CKWSettingsBackend> store = BackendFor(settings.registryRoot, settings.registryPath, settings.iniPath);
    if (!store->OpenForWriting()) return KW_FAILED;

    WriteOne(store.get(), SETTINGS_GROUP_KEEPWRITE, SETTINGS_VALUE_VERSION, "1");
    WriteOne(store.get(), SETTINGS_GROUP_SETTINGS, SETTINGS_VALUE_ARCHIVE_PATH, settings.configuredArchivePath);
    if (windowExists) {
        const SettingsRect& r = settings.normalRect;
        char text[64];
        // The order is the one ReadWindow expects. Four numbers of at most 11 characters, four
        // spaces, the flag and the end mark make 50 characters, which fit in `text`.
        snprintf(text, sizeof text, "%ld %ld %ld %ld %ld", static_cast<long>(r.left), static_cast<long>(r.top),
                 static_cast<long>(r.right), static_cast<long>(r.bottom), settings.minimized ? 1L : 0L);
        WriteOne(store.get(), SETTINGS_GROUP_MAIN_WINDOW, SETTINGS_VALUE_WINDOW, text);
    }
    if (store->OpenGroup(SETTINGS_GROUP_DRIVE_POLICY)) {
        const DrivePolicyTable& table = settings.drivePolicy;
        for (int i = 0; i < table.count; ++i) {
            char name[16];
            char text[32];
            // The name is the drive type in decimal, just as ReadDrivePolicy looks it up.
            snprintf(name, sizeof name, "%ld", static_cast<long>(table.entries[i].driveType));
            snprintf(text, sizeof text, "%ld %ld", static_cast<long>(table.entries[i].reachableInterval),
                     static_cast<long>(table.entries[i].unreachableInterval));
            store->WriteValue(name, text);
        }
    }
    store->CloseGroup();
    return store->Close();
}

// Stores the archive path alone, for callers without a settings record. Unlike SaveSettings, it
// reports a group that did not open or a value that was not written.
ErrCode SaveArchivePath(const char* path, const char* programDirectory, PlatRegKey root, const char* registryPath) {
    bool registry = registryPath && *registryPath;
    // Without a program directory there is no INI file to write to.
    if (!registry && !(programDirectory && *programDirectory)) return KW_FAILED;
    CKWString iniPath = registry ? CKWString() : IniPathIn(programDirectory);
    std::unique_ptr<CKWSettingsBackend> store = BackendFor(root, registryPath, iniPath);
    if (!store->OpenForWriting()) return KW_FAILED;
    bool written = store->OpenGroup(SETTINGS_GROUP_SETTINGS) && store->WriteValue(SETTINGS_VALUE_ARCHIVE_PATH, path) == 0;
    store->CloseGroup();
    ErrCode err = store->Close();
    // The store is closed even after a failed write, and an error from closing comes before the
    // plain KW_FAILED of the write.
    return err ? err : written ? 0 : KW_FAILED;
}

// Answers how many numbers were read, stopping at the first thing that is not one; later entries
// of `values` stay unset. "10 -20 x" gives 2. Spaces are not required before a sign, so "10-20"
// also gives 10 and -20.
int ParseSettingsNumbers(const char* text, int32_t* values, int count) {
    const char* p = text;
    int parsed = 0;
    while (parsed < count) {
        while (IsSpace(*p)) ++p;
        bool negative = *p == '-';
        if (*p == '-' || *p == '+') ++p;
        if (*p < '0' || *p > '9') break;
        int64_t value = 0;
        // Further digits are passed over once the value exceeds INT32_MAX, so it never grows
        // beyond 21474836479 and fits in 64 bits. They are still consumed, or they would be read
        // as the next number. "99999999999" ends up as 2147483647 through the limits below.
        for (; *p >= '0' && *p <= '9'; ++p)
            if (value <= INT32_MAX) value = value * 10 + (*p - '0');
        if (negative) value = -value;
        if (value > INT32_MAX) value = INT32_MAX;
        if (value < INT32_MIN) value = INT32_MIN;
        values[parsed++] = static_cast<int32_t>(value);
    }
    return parsed;
}
