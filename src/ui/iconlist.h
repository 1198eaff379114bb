// The catalog tree's list of small icons: the shell's icon for a file or a
// program, with fixed icons to fall back on when the shell has none.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <cstdint>

#include "catalog/shellinfo.h"

// The side of the list's icons, in pixels; icons from the resources are loaded at it.
const int KW_SMALL_ICON_SIZE = 16;

class CKWIconList : public CKWIconSource {
public:
    // `instance`: the module icons are extracted for; the platform decides the shell.
    explicit CKWIconList(HINSTANCE instance);
    CKWIconList(HINSTANCE instance, bool newerShell);
    ~CKWIconList() override;
    CKWIconList(const CKWIconList&) = delete;
    CKWIconList& operator=(const CKWIconList&) = delete;

    // Appends a copy of the icon; its index, or -1.
    int32_t AddIcon(HICON icon);
    void SetNoIconIndex(int32_t index) { noIconIndex = index; }
    void SetAssociatedIndex(int32_t index) { associatedIndex = index; }
    void SetUnassociatedIndex(int32_t index) { unassociatedIndex = index; }
    HIMAGELIST GetImageList() const { return imageList; }

    bool NewerShell() const override { return newerShell; }
    int32_t DefaultIndex() const override { return defaultIndex; }
    int32_t NoIconIndex() const override { return noIconIndex; }
    int32_t AssociatedIndex() const override { return associatedIndex; }
    int32_t UnassociatedIndex() const override { return unassociatedIndex; }

    // Never negative when the list holds the standard icon.
    int32_t IconForProgram(const char* applicationPath) override;
    int32_t IconForFile(const char* path) override;

    HIMAGELIST imageList = nullptr;
    int32_t defaultIndex = -1;
    int32_t noIconIndex = -1;
    int32_t associatedIndex = -1;
    int32_t unassociatedIndex = -1;
    HINSTANCE instance;

private:
    bool newerShell;
};
