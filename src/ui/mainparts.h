// The parts that the main window object owns and drives, each behind a small
// interface: the catalog tree object (with its window and the item commands),
// the tracking engine it makes (CKWEngineLink, engine/engine.h) and help. The
// program's catalog part is the tree window object (treeview.h); the GUI tests
// put recording ones in their place.
#pragma once
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "base/errcode.h"
#include "base/kwstring.h"
#include "catalog/records.h"
#include "core/commandtable.h"
#include "engine/engine.h"

class CKWArchiveDirectory;

// The catalog tree object as the main window sees it.
class CKWCatalogView {
public:
    virtual ~CKWCatalogView() {}
    // The name of the catalog file in the archive directory.
    virtual CKWString CatalogFileName() const = 0;
    // Creates the tree window as child IDC_TREE of `parent` in `area` and loads
    // the catalog from `directory`, which outlives the window; false when it
    // could not, and then no tree window exists.
    virtual bool CreateTreeWindow(HWND parent, const RECT& area, CKWArchiveDirectory& directory) = 0;
    // The engine that walks the catalog the tree window has loaded; it must go
    // before the window. `directory` and `policy` outlive it.
    virtual std::unique_ptr<CKWEngineLink> MakeEngine(CKWArchiveDirectory& directory,
                                                      const DrivePolicyTable& policy) = 0;
    // The tree control, or null when there is none.
    virtual HWND GetWindow() const = 0;
    // Destroys the tree window, which saves the catalog if it was loaded.
    virtual void DestroyTreeWindow() = 0;
    virtual KWRecordKind GetSelectionKind() = 0;
    // The catalog's changed mark, and saving the catalog file; asked only
    // while the tree window exists, as are the selection and the commands on it.
    virtual bool IsChanged() const = 0;
    virtual void ClearChanged() = 0;
    virtual ErrCode SaveCatalog() = 0;

    // The commands that act on the catalog; the settings sheet and Page Setup
    // also run without a tree window.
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

// Help requests of dialogs and windows; null asks for the contents.
class CKWHelpService {
public:
    virtual ~CKWHelpService() {}
    virtual void ShowHelp(const HELPINFO* request) = 0;
};

