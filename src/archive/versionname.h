// Choosing the file name for a rebuilt version: the version's name with its
// date and time, numbered when taken, or short numbered names on volumes that
// only allow those.
#pragma once
#include <cstdint>

#include "../base/kwstring.h"
#include "shortname.h"

// What to do when a candidate is taken by a file.
enum : int {
    VERSION_CHECK_NONE = 0,        // the file there counts as the copy
    VERSION_CHECK_TIME = 1,        // its last-write time must match; unreadable times match
    VERSION_CHECK_TIME_STRICT = 2, // as 1, but unreadable times do not match
    VERSION_CHECK_FREE = 3,        // every file there is passed over: only a free name will do
};

const uint32_t VERSION_SHORT_NAME_LIMIT = 8;
const size_t VERSION_MAX_PATH = 259;

// The mode that Open and Print use on this platform family.
int VersionCheckModeForPlatform();

// Whether `name` can stand as one file name inside a folder.
bool IsUsableFileName(const char* name);
// The name a rebuilt version gets inside the chosen folder: the last component
// of the stored version name, or the document's own name when that is no
// usable name, a device name of Windows, or a name ending in a dot or a blank
// (the archive may come from anyone). Empty when neither will do.
CKWString SafeVersionFileName(const char* storedName, const char* documentPath);

// The candidates in their four stages: the long name, numbered long names,
// drawn short names, counted short names.
class CKWVersionNamer {
public:
    CKWVersionNamer(const char* directory, const char* fileName, const char* dateAndTime, uint32_t maxLength,
                    FileTime lastWriteTime);
    // The next candidate's full path; -1 when a short name's path grows too long.
    ErrCode Next(CKWString* path);

private:
    bool FitsLong(const CKWString& name, CKWString* path) const;
    CKWString directory;
    CKWString base;
    CKWString extension;
    CKWString longName;
    uint32_t maxLength;
    int stage;
    long number = 2;
    int drawn = 0;
    CKWShortNameGenerator generator;
};

// Proposes a path for version `versionIndex` of the archive and tells (*exists)
// whether a copy of it is there already. `directory` null or empty: the folder
// of the document path stored in the archive. Creates and writes nothing.
ErrCode ProposeVersionPath(const char* archivePath, int16_t versionIndex, int mode, const char* directory,
                           CKWString* path, int* exists);
