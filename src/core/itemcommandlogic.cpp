// The messages, filters and decisions of the item commands.
#include "itemcommandlogic.h"

#include <cstring>

#include "../archive/archivefile.h"
#include "../archive/versionname.h"
#include "../base/paths.h"
#include "../platform/platform.h"
#include "../resources/kwstrings.h"

namespace {
// The text up to its first line feed: a line feed would end the entry early.
std::string OneLine(const char* text) {
    std::string line(text ? text : "");
    size_t end = line.find('\n');
    if (end != std::string::npos) line.erase(end);
    return line;
}
}

// The missing association is named only for KW_FAILED, because the shell's result means something
// only when the shell caused the failure. The caption names the verb in every case, unlike
// CopyFailureMessage, where the cause picks the caption too.
KWMessage VerbFailureMessage(bool print, ErrCode status, int32_t shellResult) {
    int caption = print ? IDS_PRINT_FAILED_CAPTION : IDS_OPEN_FAILED_CAPTION;
    int text = print ? IDS_PRINT_FAILED : IDS_OPEN_FAILED;
    if (status == KW_FAILED && ShellHasNoAssociation(shellResult))
        text = print ? IDS_NO_PRINT_ASSOCIATION : IDS_NO_OPEN_ASSOCIATION;
    else if (status == ERR_DISK_FULL)
        text = IDS_DISK_FULL;
    else if (status == ERR_WRITE_PROTECT)
        text = IDS_WRITE_PROTECTED;
    return {text, caption, KW_BOX_WARNING};
}

KWMessage OperationFailedMessage() { return {IDS_OPERATION_FAILED, IDS_OPERATION_FAILED_CAPTION, KW_BOX_WARNING}; }

KWMessage CopyFailureMessage(ErrCode status) {
    if (status == ERR_WRITE_PROTECT) return {IDS_WRITE_PROTECTED, IDS_WRITE_PROTECTED_CAPTION, KW_BOX_ERROR};
    if (status == ERR_DISK_FULL) return {IDS_DISK_FULL, IDS_DISK_FULL_CAPTION, KW_BOX_ERROR};
    return OperationFailedMessage();
}

// Both parts are cut to one line before the line feeds are added, since the loop turns each line
// feed into a zero. "Text" and ".txt" give "Text", a zero, "*.txt" and two zeros: 12 characters by
// size(). Code that copies the result as a C string would lose everything after the first zero.
std::string FileDialogFilter(const char* description, const char* extension) {
    std::string filter = OneLine(description);
    filter += '\n';
    filter += '*';
    filter += OneLine(extension);
    filter += "\n\n";
    for (char& c : filter)
        if (c == '\n') c = '\0';
    return filter;
}

CKWString DialogDefaultExtension(const char* extension) {
    if (!extension) return CKWString();
    // Only one leading dot is dropped: ".txt" gives "txt", and "txt" stays as it is.
    return CKWString(*extension == '.' ? extension + 1 : extension);
}

bool FolderExists(const char* path) {
    uint32_t attributes = 0;
    return path && *path && PlatGetAttributes(path, &attributes) == 0 && (attributes & PLAT_ATTR_DIRECTORY);
}

bool OrdinaryFileExists(const char* path) {
    uint32_t attributes = 0;
    // Not the opposite of FolderExists: both answer false for a null, empty or missing path, or
    // when the attributes cannot be read.
    return path && *path && PlatGetAttributes(path, &attributes) == 0 && !(attributes & PLAT_ATTR_DIRECTORY);
}

bool LiesInFolder(const char* path, const char* folder) {
    CKWString own = PathDirectory(path);
    CKWString given(folder);
    // Both with their last separator, whichever way the folder was written.
    if (!given.IsEmpty() && !IsPathSeparator(given.Last())) {
        char separator[2] = {PLAT_PATH_SEPARATOR, '\0'};
        given += separator;
    }
    // The paths are compared as written; unlike LiesWithinFolder, nothing is made a full path
    // first. An empty directory part never matches, not even an empty folder.
    return !own.IsEmpty() && EqualNoCase(own, given) && IsUsableFileName(PathFileName(path));
}

KWVersionDeletion VersionDeletion(int index, int count) {
    // DeleteSelected starts with index -1, so an index that was not found ends here and nothing is
    // asked or deleted.
    if (index < 0 || index >= count) return KW_VERSION_NONE;
    return IsDeletableVersion(index, count) ? KW_VERSION_ASK : KW_VERSION_REFUSE;
}

// Index 0 stands for the whole document: with one version the oldest is also the newest and is
// refused, with two the dialog opens.
KWVersionsDeletion VersionsDeletion(int count) {
    if (count <= 0) return KW_VERSIONS_NOTHING;
    // The dialog lists them all; the oldest is deletable unless it is the newest too.
    return IsDeletableVersion(0, count) ? KW_VERSIONS_DIALOG : KW_VERSIONS_REFUSE;
}
