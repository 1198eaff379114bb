// The parts that the main window object owns and drives, each behind a small
// interface: the catalog tree object (with its window and the item commands),
// the tracking engine and help. The real parts plug in behind these; until
// they do, the stand-ins below keep the window working without a catalog.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

#include "base/errcode.h"
#include "catalog/records.h"

struct KWTreeItem;  // the catalog's item handle: a tree control item

// The catalog tree object as the main window sees it.
class CKWCatalogView {
public:
    virtual ~CKWCatalogView() {}
    // False for a stand-in that never has a catalog: then no archive warning is due.
    virtual bool HasCatalog() const { return true; }
    // Makes sure the archive directory exists (one missing level is made) and
    // makes this program its owner; ERR_SHARING_VIOLATION while another
    // process owns it.
    virtual ErrCode PrepareArchiveDirectory(const char* path) = 0;
    // After ERR_SHARING_VIOLATION: the owner's name for the message.
    virtual std::string ArchiveHolderName() const { return std::string(); }
    // Creates the tree window as child IDC_TREE of `parent` in `area` and loads
    // the catalog; false when it could not, and then no tree window exists.
    virtual bool CreateTreeWindow(HWND parent, const RECT& area) = 0;
    // The tree control, or null when there is none.
    virtual HWND GetWindow() const = 0;
    // Destroys the tree window, which saves the catalog if it was loaded.
    virtual void DestroyTreeWindow() = 0;
    virtual KWRecordKind GetSelectionKind() = 0;
    // The catalog's changed mark, and saving the catalog file.
    virtual bool IsChanged() const = 0;
    virtual void ClearChanged() = 0;
    virtual ErrCode SaveCatalog() = 0;

    // The commands that act on the catalog.
    virtual void OpenSelected() = 0;
    virtual void PrintSelected() = 0;
    virtual void OpenContainingFolder() = 0;
    virtual void CopySelectedTo() = 0;
    virtual void DeleteSelected() = 0;
    virtual void DeleteVersionsOfSelected() = 0;
    virtual void ShowSettingsSheet() = 0;
    virtual void PageSetup() = 0;
    virtual void PrintWindow() = 0;
};

// The tracking engine as the idle step and the commands use it.
class CKWEngineLink {
public:
    virtual ~CKWEngineLink() {}
    // One step; 1 while more work is pending.
    virtual int Step() = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool IsWorking() const = 0;
    virtual int32_t GetJobSteps() const = 0;
    virtual bool IsVolumeFull() const = 0;
    virtual void ClearVolumeFull() = 0;
    // Refresh: the space hold and the change detector's volume test times.
    virtual void ResetSpaceThreshold() = 0;
    virtual void ForgetVolumeTestTimes() = 0;
    virtual void ForgetItem(KWTreeItem* item) = 0;
};

// Help requests of dialogs and windows; null asks for the contents.
class CKWHelpService {
public:
    virtual ~CKWHelpService() {}
    virtual void ShowHelp(const HELPINFO* request) = 0;
};

// No catalog yet: no tree window, nothing selected, the commands do nothing.
class CKWCatalogStandIn : public CKWCatalogView {
public:
    bool HasCatalog() const override { return false; }
    ErrCode PrepareArchiveDirectory(const char*) override { return 0; }
    bool CreateTreeWindow(HWND, const RECT&) override { return false; }
    HWND GetWindow() const override { return nullptr; }
    void DestroyTreeWindow() override {}
    KWRecordKind GetSelectionKind() override { return RECORD_NONE; }
    bool IsChanged() const override { return false; }
    void ClearChanged() override {}
    ErrCode SaveCatalog() override { return 0; }
    void OpenSelected() override {}
    void PrintSelected() override {}
    void OpenContainingFolder() override {}
    void CopySelectedTo() override {}
    void DeleteSelected() override {}
    void DeleteVersionsOfSelected() override {}
    void ShowSettingsSheet() override {}
    void PageSetup() override {}
    void PrintWindow() override {}
};

// No engine yet: nothing to track. `jobSteps` stands for the running job's
// step count, which drives the busy indicator.
class CKWEngineStandIn : public CKWEngineLink {
public:
    int Step() override { return 0; }
    void SetEnabled(bool on) override { enabled = on; }
    bool IsWorking() const override { return false; }
    int32_t GetJobSteps() const override { return jobSteps; }
    bool IsVolumeFull() const override { return false; }
    void ClearVolumeFull() override {}
    void ResetSpaceThreshold() override {}
    void ForgetVolumeTestTimes() override {}
    void ForgetItem(KWTreeItem*) override {}

    bool enabled = true;
    int32_t jobSteps = 0;
};
