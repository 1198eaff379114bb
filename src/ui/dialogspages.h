// The pages of the settings sheet: one object per page, handed to its page
// window through the page's lParam, answering the sheet's notifications.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include "archive/itemsettings.h"
#include "dialogssettings.h"

// What every page of one sheet shares.
struct KWSheetContext {
    CKWCatalog* catalog;          // none without a catalog
    KWItem selected;
    CKWSettingsOwner* owner;
    CKWHelpRequests* help;
    bool applied;                 // some page took OK's apply
};

class CKWSettingsPage {
public:
    explicit CKWSettingsPage(KWSheetContext* context) : context(context) {}
    CKWSettingsPage(const CKWSettingsPage&) = delete;
    CKWSettingsPage& operator=(const CKWSettingsPage&) = delete;
    virtual ~CKWSettingsPage() {}

    // The page for the sheet, or none when it could not be made.
    HPROPSHEETPAGE Create(HINSTANCE instance, int templateId);

    HWND hwnd = nullptr;

protected:
    virtual void OnInit() = 0;
    // False keeps the page active (the sheet does not move on or close).
    virtual bool OnKillActive() { return true; }
    // False refuses OK: the sheet stays open on this page.
    virtual bool OnApply() = 0;
    virtual void OnCommand(int id, int code) {}
    virtual DWORD MoreInfoTopic() const = 0;

    KWSheetContext* const context;

private:
    INT_PTR PageProc(UINT message, WPARAM wParam, LPARAM lParam);
    static INT_PTR CALLBACK StaticPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
};

// The controls that Global Settings and Item Settings share.
void InitSettingsControls(HWND page);
void FillSettingsControls(const ItemSettings& settings, HWND page);
void ReadSettingsControls(HWND page, ItemSettings* settings);

// A message box with string `textId` as its text and string `captionId` as its caption.
int ShowStringBox(HWND owner, int textId, int captionId, UINT flags);
int ShowTextBox(HWND owner, const char* text, int captionId, UINT flags);
// The generic warning that an operation could not be completed, with one OK button.
void ShowOperationFailedBox(HWND owner);

CKWSettingsPage* NewItemSettingsPage(KWSheetContext* context);
CKWSettingsPage* NewGlobalSettingsPage(KWSheetContext* context);
CKWSettingsPage* NewAdvancedPage(KWSheetContext* context);
