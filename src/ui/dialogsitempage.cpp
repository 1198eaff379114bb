// Item Settings (the selected category, document or version) and Global
// Settings (the defaults that new document types receive).
#include <new>

#include "base/strings.h"
#include "core/settingslogic.h"
#include "dialogspages.h"
#include "resources/dialogs_ids.h"
#include "resources/kwstrings.h"
#include "resources/resource.h"

namespace {
const size_t kItemTextRoom = 261;

// Everything a version's page disables: it has no settings of its own.
const int kSettingControls[] = {IDC_TRIGGER_GROUP, IDC_MAX_GROUP,   IDC_FREQUENCY_GROUP,   IDC_MAX_LABEL,
                                IDC_FREQUENCY_LABEL, IDC_TRIGGER_SAVED, IDC_TRIGGER_CLOSED, IDC_MAX_VERSIONS,
                                IDC_MAX_VERSIONS_SPIN, IDC_INTERVAL, IDC_INTERVAL_SPIN, IDC_INTERVAL_UNIT};

// Edits the settings of the selected item. OnInit remembers the item and its kind; OnApply looks
// the record up again rather than keeping a pointer, and the kind also picks the help topic.
class CKWItemSettingsPage : public CKWSettingsPage {
public:
    using CKWSettingsPage::CKWSettingsPage;

protected:
    void OnInit() override;
    bool OnApply() override;
    DWORD MoreInfoTopic() const override;

private:
    bool ApplyToDocument(DocumentItem* current);

    KWItem item_ = KW_NO_ITEM;
    uint32_t kind_ = RECORD_NONE;
};

void CKWItemSettingsPage::OnInit() {
    CKWCatalog* catalog = context->catalog;
    item_ = context->selected;
    CatalogRecord* record = catalog->GetRecord(item_);
    kind_ = record ? record->kind : RECORD_NONE;
    // Must come before the fill, because selecting a unit searches the list that this call builds.
    InitSettingsControls(hwnd);

    char text[kItemTextRoom] = {};
    catalog->GetText(item_, text, sizeof text);
    const KWInsert name[] = {TextInsert(text)};
    if (CategoryItem* category = AsCategory(record)) {
        FillSettingsControls(category->settings, hwnd);
        SetDlgItemTextA(hwnd, IDC_ITEM_HEADER, FormatInserts(KWLoadString(IDS_CATEGORY_HEADER), name, 1));
    } else if (DocumentItem* document = AsDocument(record)) {
        FillSettingsControls(document->settings, hwnd);
        SetDlgItemTextA(hwnd, IDC_ITEM_HEADER, FormatInserts(KWLoadString(IDS_DOCUMENT_HEADER), name, 1));
    } else {
        for (int id : kSettingControls) EnableWindow(GetDlgItem(hwnd, id), FALSE);
        SetDlgItemTextA(hwnd, IDC_ITEM_HEADER, KWLoadString(IDS_VERSION_HEADER));
    }
}

bool CKWItemSettingsPage::OnApply() {
    CKWCatalog* catalog = context->catalog;
    CatalogRecord* record = catalog->GetRecord(item_);
    // The item must still be the one the page was opened for.
    if (!record || record->kind != kind_) return true;
    if (CategoryItem* category = AsCategory(record)) {
        // Works on a copy, so the catalog sees the edit only through ChangeCategorySettings, whose
        // nonzero answer brings up the failure box.
        ItemSettings settings = category->settings;
        ReadSettingsControls(hwnd, &settings);
        if (catalog->ChangeCategorySettings(item_, settings)) ShowOperationFailedBox(hwnd);
        return true;
    }
    if (DocumentItem* document = AsDocument(record)) return ApplyToDocument(document);
    return true;
}

// Applies the edited settings, asking first when existing versions exceed the new maximum.
// Answering anything but Yes changes nothing in the catalog and refuses the sheet's OK.
bool CKWItemSettingsPage::ApplyToDocument(DocumentItem* current) {
    ItemSettings settings = current->settings;
    ReadSettingsControls(hwnd, &settings);
    long versions = context->catalog->CountVersions(item_);
    long pruned = VersionsBeyondMaximum(versions, settings.maxVersions);
    if (pruned > 0) {
        // The question's inserts go by position: new maximum, present number of versions, number
        // beyond the maximum. The resource text relies on this order.
        const KWInsert numbers[] = {NumberInsert(settings.maxVersions), NumberInsert(versions),
                                    NumberInsert(pruned)};
        CKWString question = FormatInserts(KWLoadString(IDS_LOWER_MAXIMUM), numbers, 3);
        // Without an owner window, the task-modal flag is what keeps this thread's other top-level
        // windows, the sheet included, from taking input meanwhile.
        if (ShowTextBox(nullptr, question, IDS_LOWER_MAXIMUM_CAPTION, MB_YESNO | MB_ICONWARNING | MB_TASKMODAL) !=
            IDYES) {
            // Puts back the stored maximum in its field only; the trigger and interval stay as the
            // user left them.
            SetDlgItemInt(hwnd, IDC_MAX_VERSIONS, static_cast<UINT>(current->settings.maxVersions), TRUE);
            return false;
        }
    }
    // The settings are kept even when their archive refused them; the sheet closes.
    if (context->catalog->ChangeDocumentSettings(item_, settings))
        ShowOperationFailedBox(hwnd);
    return true;
}

// Follows the kind seen by OnInit; anything other than a category or document gets the version
// topic.
DWORD CKWItemSettingsPage::MoreInfoTopic() const {
    if (kind_ == RECORD_CATEGORY) return HELP_CATEGORY_SETTINGS;
    if (kind_ == RECORD_DOCUMENT) return HELP_DOCUMENT_SETTINGS;
    return HELP_VERSION_SETTINGS;
}

// Edits the catalog's default settings with the same shared controls as the item page. Its apply
// asks nothing and accepts in every case, so it does not hold the sheet open.
class CKWGlobalSettingsPage : public CKWSettingsPage {
public:
    using CKWSettingsPage::CKWSettingsPage;

protected:
    void OnInit() override {
        InitSettingsControls(hwnd);
        FillSettingsControls(context->catalog->DefaultSettings(), hwnd);
    }
    bool OnApply() override {
        ItemSettings defaults = context->catalog->DefaultSettings();
        ReadSettingsControls(hwnd, &defaults);
        context->catalog->ChangeDefaultSettings(defaults);
        return true;
    }
    DWORD MoreInfoTopic() const override { return HELP_GLOBAL_SETTINGS; }
};
}

// Null when memory runs out; RunSettingsSheet then leaves the page out.
CKWSettingsPage* NewItemSettingsPage(KWSheetContext* context) {
    return new (std::nothrow) CKWItemSettingsPage(context);
}

CKWSettingsPage* NewGlobalSettingsPage(KWSheetContext* context) {
    return new (std::nothrow) CKWGlobalSettingsPage(context);
}
