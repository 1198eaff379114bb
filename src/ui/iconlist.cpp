/*
 * Collects small icons in one image list and answers lookups with their indexes. With the newer
 * shell, the shell supplies the icon of a program or file; otherwise a program's icon is extracted
 * from its own file, and other files get one of two shared icons, depending on whether an
 * associated program is found. Failed lookups end at defaultIndex, which is itself -1 when the
 * standard icon could not be added.
 */
#include "iconlist.h"

#include <shellapi.h>

#include "filetypes.h"
#include "shellprobe.h"

namespace {
// ExtractIcon's answer for a file that is no icon source.
const HICON NOT_AN_ICON_FILE = reinterpret_cast<HICON>(1);
}

CKWIconList::CKWIconList(HINSTANCE instance) : CKWIconList(instance, ::NewerShell()) {}

CKWIconList::CKWIconList(HINSTANCE instance, bool newerShell) : instance(instance), newerShell(newerShell) {
    imageList = ImageList_Create(KW_SMALL_ICON_SIZE, KW_SMALL_ICON_SIZE, ILC_MASK | ILC_COLOR32, 1, 4);
    HICON standard = LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_APPLICATION));
    defaultIndex = standard ? AddIcon(standard) : -1;
    noIconIndex = associatedIndex = unassociatedIndex = defaultIndex;
}

CKWIconList::~CKWIconList() {
    if (imageList) ImageList_Destroy(imageList);
}

int32_t CKWIconList::AddIcon(HICON icon) {
    if (!imageList || !icon) return -1;
    // Index -1 appends a copy of the icon, so callers still destroy their own handle; repeated
    // lookups append again.
    return ImageList_ReplaceIcon(imageList, -1, icon);
}

int32_t CKWIconList::IconForProgram(const char* applicationPath) {
    int32_t index;
    bool empty = !applicationPath || !*applicationPath;
    if (newerShell) {
        index = empty ? defaultIndex : IconForFile(applicationPath);
    } else if (empty) {
        index = noIconIndex;
    } else {
        HICON icon = ExtractIconA(instance, applicationPath, 0);
        // Neither value is an icon handle, so neither may reach AddIcon or DestroyIcon.
        if (!icon || icon == NOT_AN_ICON_FILE) {
            index = noIconIndex;
        } else {
            index = AddIcon(icon);
            DestroyIcon(icon);
        }
    }
    return index < 0 ? defaultIndex : index;
}

int32_t CKWIconList::IconForFile(const char* path) {
    CKWShellProbe probe(path);
    int32_t index = -1;
    if (newerShell) {
        SHFILEINFOA info = {};
        // SHGFI_ICON hands over an icon that the caller must destroy.
        if (SHGetFileInfoA(probe.GetPath(), 0, &info, sizeof info, SHGFI_ICON | SHGFI_SMALLICON) && info.hIcon) {
            index = AddIcon(info.hIcon);
            DestroyIcon(info.hIcon);
        }
    } else {
        CKWString application;
        bool associated = ShellSucceeded(FindAssociatedProgram(probe.GetPath(), "", &application));
        index = associated ? associatedIndex : unassociatedIndex;
    }
    return index < 0 ? defaultIndex : index;
}
