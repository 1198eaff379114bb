// The settings kept outside the catalog: the archive location, the main
// window's placement and the drive policy, in the current user's registry or
// in the INI file next to the program.
#pragma once
#include <cstdint>

#include "../base/kwstring.h"
#include "../platform/registry.h"
#include "../engine/drivepolicy.h"

extern const char* const KW_REGISTRY_PATH;  // below the current user's root

// Group and value names, the same in both back-ends.
extern const char* const SETTINGS_GROUP_KEEPWRITE;
extern const char* const SETTINGS_GROUP_SETTINGS;
extern const char* const SETTINGS_GROUP_MAIN_WINDOW;
extern const char* const SETTINGS_GROUP_DRIVE_POLICY;
extern const char* const SETTINGS_VALUE_VERSION;
extern const char* const SETTINGS_VALUE_ARCHIVE_PATH;
extern const char* const SETTINGS_VALUE_WINDOW;

const size_t SETTINGS_PATH_BUFFER = 260;   // bytes, terminator included
const size_t SETTINGS_VALUE_BUFFER = 256;
const int32_t SETTINGS_LAST_DRIVE_TYPE = 6;  // the drive policy values read are "0" to "6"

struct SettingsRect {
    int32_t left, top, right, bottom;
};

const SettingsRect SETTINGS_DEFAULT_RECT = {10, 10, 500, 500};

// The settings part of the main window object. Without a registry path the
// INI file at `iniPath` is used.
struct SettingsRecord {
    CKWString programDirectory;
    PlatRegKey registryRoot = PLAT_NO_KEY;
    CKWString registryPath;
    CKWString iniPath;
    CKWString configuredArchivePath;  // empty: the default location
    CKWString archivePath;            // the effective archive directory
    SettingsRect normalRect = SETTINGS_DEFAULT_RECT;
    bool minimized = false;
    DrivePolicyTable drivePolicy;

    SettingsRecord() { drivePolicy.SetDefaultDrivePolicy(); }

    // Also puts the INI file there and the archive at its default location.
    void SetProgramDirectory(const char* directory);
    void UseRegistry(PlatRegKey root, const char* path);
    // Empty means `programDirectory` + "Archive". No check is made here.
    void SetArchivePath(const char* path);
    CKWString GetConfiguredArchivePath() const { return configuredArchivePath; }
};

// `platformFamily` as PlatGetVersion reports it: every family but PLAT_FAMILY_WIN32S
// keeps its settings in the registry, where there is one.
void SelectSettingsBackend(SettingsRecord* settings, int platformFamily, bool registryAvailable);
void SelectSettingsBackend(SettingsRecord* settings);

// Missing or unusable values leave what the record holds; nothing is reported.
void LoadSettings(SettingsRecord* settings);
// The window placement is written only while the main window exists.
// Answers the INI file's write error; the caller reports nothing.
ErrCode SaveSettings(const SettingsRecord& settings, bool windowExists);
// Between the two halves of a restart, when no main window object exists:
// writes only the archive path, into the registry when a path is given,
// else into the INI file in `programDirectory`.
ErrCode SaveArchivePath(const char* path, const char* programDirectory, PlatRegKey root, const char* registryPath);

// Reads up to `count` signed decimal numbers as "%ld %ld ..." would, each
// clamped to 32 bits; answers how many were read.
int ParseSettingsNumbers(const char* text, int32_t* values, int count);
