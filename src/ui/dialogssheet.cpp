// The settings sheet itself, the page base and the shared settings controls.
#include <memory>
#include <vector>

#include "base/strings.h"
#include "core/settingslogic.h"
#include "dialogspages.h"
#include "resources/dialogs_ids.h"
#include "resources/kwstrings.h"
#include "resources/resource.h"

namespace {
// Loaded once per process and kept.
const KWUnitNames& UnitNames() {
    static const KWUnitNames units = StandardUnitNames();
    return units;
}
}

// Answers the identifier of the button pressed, which callers compare with IDYES or IDOK.
int ShowTextBox(HWND owner, const char* text, int captionId, UINT flags) {
    return MessageBoxA(owner, text, KWLoadString(captionId), flags);
}

int ShowStringBox(HWND owner, int textId, int captionId, UINT flags) {
    return ShowTextBox(owner, KWLoadString(textId), captionId, flags);
}

void ShowOperationFailedBox(HWND owner) {
    ShowStringBox(owner, IDS_OPERATION_FAILED, IDS_OPERATION_FAILED_CAPTION, MB_OK | MB_ICONWARNING);
}

// Hands this object's address to the page window through lParam, so the object must stay alive and
// in place until the sheet has closed.
HPROPSHEETPAGE CKWSettingsPage::Create(HINSTANCE instance, int templateId) {
    PROPSHEETPAGEA page = {};
    page.dwSize = sizeof page;
    page.dwFlags = PSP_DEFAULT;
    page.hInstance = instance;
    page.pszTemplate = MAKEINTRESOURCEA(templateId);
    page.pfnDlgProc = StaticPageProc;
    page.lParam = reinterpret_cast<LPARAM>(this);
    return CreatePropertySheetPageA(&page);
}

// Routes window messages to the page object. Messages that arrive before WM_INITDIALOG, such as
// WM_SETFONT, find no stored pointer and answer FALSE for default handling.
INT_PTR CALLBACK CKWSettingsPage::StaticPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    CKWSettingsPage* self = nullptr;
    if (message == WM_INITDIALOG) {
        // For a property page, WM_INITDIALOG's lParam points to the PROPSHEETPAGE, and the object
        // is in that structure's own lParam. It is stored and given its hwnd before PageProc runs,
        // because OnInit already uses hwnd.
        self = reinterpret_cast<CKWSettingsPage*>(reinterpret_cast<const PROPSHEETPAGEA*>(lParam)->lParam);
        SetWindowLongPtrA(page, DWLP_USER, reinterpret_cast<LONG_PTR>(self));
        self->hwnd = page;
    } else {
        self = reinterpret_cast<CKWSettingsPage*>(GetWindowLongPtrA(page, DWLP_USER));
    }
    return self ? self->PageProc(message, wParam, lParam) : FALSE;
}

INT_PTR CKWSettingsPage::PageProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        OnInit();
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDC_MORE_INFO && HIWORD(wParam) == BN_CLICKED) {
            if (context->help) context->help->ShowHelpTopic(MoreInfoTopic());
        } else {
            OnCommand(LOWORD(wParam), HIWORD(wParam));
        }
        return TRUE;
    case WM_NOTIFY: {
        const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->code == PSN_KILLACTIVE) {
            // The procedure's own return value only says that the message was handled; the verdict
            // travels in DWLP_MSGRESULT, where TRUE keeps the page active.
            SetWindowLongPtrA(hwnd, DWLP_MSGRESULT, OnKillActive() ? FALSE : TRUE);
            return TRUE;
        }
        if (header->code == PSN_APPLY) {
            bool accepted = OnApply();
            // Lives in the context shared by the pages, so it is still there for RunSettingsSheet
            // to return after the windows are gone.
            if (accepted) context->applied = true;
            SetWindowLongPtrA(hwnd, DWLP_MSGRESULT, accepted ? PSNRET_NOERROR : PSNRET_INVALID);
            return TRUE;
        }
        return FALSE;
    }
    default:
        return HandleDialogHelp(context->help, hwnd, message, wParam, lParam, true) ? TRUE : FALSE;
    }
}

// Fills the unit list and sets the spin ranges. Call it once per page window, before
// FillSettingsControls, since each call adds the unit names again.
void InitSettingsControls(HWND page) {
    const KWUnitNames& units = UnitNames();
    HWND unitList = GetDlgItem(page, IDC_INTERVAL_UNIT);
    for (const CKWString& name : units.names)
        SendMessageA(unitList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.Get()));
    // The up-down control takes its upper limit in the low word and its lower limit in the high
    // word.
    SendDlgItemMessageA(page, IDC_MAX_VERSIONS_SPIN, UDM_SETRANGE, 0,
                        MAKELPARAM(KW_MAX_VERSIONS_HIGH, KW_MAX_VERSIONS_LOW));
    SendDlgItemMessageA(page, IDC_INTERVAL_SPIN, UDM_SETRANGE, 0, MAKELPARAM(KW_INTERVAL_HIGH, KW_INTERVAL_LOW));
}

void FillSettingsControls(const ItemSettings& settings, HWND page) {
    KWSettingsView view = ViewOfSettings(settings);
    CheckRadioButton(page, IDC_TRIGGER_SAVED, IDC_TRIGGER_CLOSED,
                     view.closedTrigger ? IDC_TRIGGER_CLOSED : IDC_TRIGGER_SAVED);
    SetDlgItemInt(page, IDC_MAX_VERSIONS, static_cast<UINT>(view.maxVersions), TRUE);
    SetDlgItemInt(page, IDC_INTERVAL, static_cast<UINT>(view.intervalValue), TRUE);
    // Selects by text, searching from the start of the list; view.unit indexes the same names that
    // filled it.
    SendDlgItemMessageA(page, IDC_INTERVAL_UNIT, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                        reinterpret_cast<LPARAM>(UnitNames().names[view.unit].Get()));
}

// Collects what the controls hold and leaves judging it to ApplySettingsInput. Each number goes
// with a flag, because GetDlgItemInt returns 0 both for a typed 0 and for text that is no number.
void ReadSettingsControls(HWND page, ItemSettings* settings) {
    KWSettingsInput input;
    BOOL isNumber = FALSE;
    input.closedChecked = IsDlgButtonChecked(page, IDC_TRIGGER_CLOSED) == BST_CHECKED;
    input.maxValue = GetDlgItemInt(page, IDC_MAX_VERSIONS, &isNumber, FALSE);
    // Copied at once, as the next GetDlgItemInt call overwrites isNumber.
    input.maxIsNumber = isNumber != FALSE;
    char unit[64] = {};
    GetDlgItemTextA(page, IDC_INTERVAL_UNIT, unit, sizeof unit);
    input.unitText = unit;
    input.intervalValue = GetDlgItemInt(page, IDC_INTERVAL, &isNumber, FALSE);
    input.intervalIsNumber = isNumber != FALSE;
    ApplySettingsInput(input, UnitNames(), settings);
}

bool RunSettingsSheet(HINSTANCE instance, HWND owner, CKWCatalog* catalog, KWItem selected,
                      CKWSettingsOwner* settingsOwner, CKWHelpRequests* help) {
    KWSheetContext context = {catalog, selected, settingsOwner, help, false};
    // Short-circuits, so a null catalog is not asked; kind then stays RECORD_NONE and only the
    // Advanced page is added.
    bool loaded = catalog && catalog->IsLoaded();
    uint32_t kind = loaded && catalog->GetRecord(selected) ? catalog->GetRecord(selected)->kind : RECORD_NONE;

    // Owns the page objects throughout the modal PropertySheetA call, while the page windows hold
    // bare pointers to them.
    std::vector<std::unique_ptr<CKWSettingsPage>> pages;
    std::vector<HPROPSHEETPAGE> handles;
    // Ownership is taken before Create, so a page whose handle fails is still freed, merely not
    // shown.
    auto add = [&](CKWSettingsPage* page, int templateId) {
        if (!page) return;
        pages.emplace_back(page);
        if (HPROPSHEETPAGE handle = page->Create(instance, templateId)) handles.push_back(handle);
    };
    if (kind == RECORD_CATEGORY || kind == RECORD_DOCUMENT || kind == RECORD_VERSION)
        add(NewItemSettingsPage(&context), IDD_ITEM_SETTINGS);
    if (loaded) add(NewGlobalSettingsPage(&context), IDD_GLOBAL_SETTINGS);
    add(NewAdvancedPage(&context), IDD_ADVANCED);
    if (handles.empty()) return false;

    PROPSHEETHEADERA header = {};
    header.dwSize = sizeof header;
    header.dwFlags = PSH_NOAPPLYNOW;
    header.hwndParent = owner;
    header.hInstance = instance;
    header.pszCaption = KWLoadString(IDS_SETTINGS_SHEET_CAPTION);
    header.nPages = static_cast<UINT>(handles.size());
    header.nStartPage = 0;
    header.phpage = handles.data();
    PropertySheetA(&header);
    return context.applied;
}
