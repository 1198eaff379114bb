// Advanced: where the archive directory is. A new location takes effect by a
// restart of the application core once the sheet has closed.
#include <new>

#include "archive/archivedirectory.h"
#include "base/paths.h"
#include "core/settingslogic.h"
#include "dialogspages.h"
#include "resources/dialogs_ids.h"
#include "resources/kwstrings.h"

namespace {
class CKWAdvancedPage : public CKWSettingsPage {
public:
    using CKWSettingsPage::CKWSettingsPage;

protected:
    void OnInit() override {
        CKWString path = context->owner ? context->owner->GetConfiguredArchivePath() : CKWString();
        // The longest path the platform takes; a longer one would be cut when read.
        SendDlgItemMessageA(hwnd, IDC_ARCHIVE_PATH, EM_LIMITTEXT, KW_MAX_PATH - 1, 0);
        bool own = !path.IsEmpty();
        CheckRadioButton(hwnd, IDC_DEFAULT_LOCATION, IDC_FOLLOWING_PATH,
                         own ? IDC_FOLLOWING_PATH : IDC_DEFAULT_LOCATION);
        if (own) SetDlgItemTextA(hwnd, IDC_ARCHIVE_PATH, path);
        EnableWindow(GetDlgItem(hwnd, IDC_ARCHIVE_PATH), own);
    }

    void OnCommand(int id, int code) override {
        if (code != BN_CLICKED) return;
        HWND edit = GetDlgItem(hwnd, IDC_ARCHIVE_PATH);
        if (id == IDC_DEFAULT_LOCATION) {
            EnableWindow(edit, FALSE);
        } else if (id == IDC_FOLLOWING_PATH) {
            EnableWindow(edit, TRUE);
            SetFocus(edit);
        }
    }

    bool OnKillActive() override {
        CKWString path;
        if (!ChosenPath(&path) || path.IsEmpty()) return true;
        CKWArchiveDirectory directory;
        directory.SetPath(path);
        // Made here, the directory stays even if the sheet is then cancelled.
        if (IsFullyQualifiedPath(path) && directory.Create() == 0) return true;
        ShowStringBox(GetParent(hwnd), IDS_INVALID_PATH, IDS_INVALID_PATH_CAPTION, MB_OK | MB_ICONERROR);
        return false;
    }

    bool OnApply() override {
        CKWString path;
        if (!context->owner) return true;
        if (!ChosenPath(&path)) {
            context->owner->RequestArchivePathChange("");
        } else if (!path.IsEmpty()) {
            context->owner->RequestArchivePathChange(path);
        }
        return true;
    }

    DWORD MoreInfoTopic() const override { return HELP_ADVANCED; }

private:
    // False for the default location; else the edit's text.
    bool ChosenPath(CKWString* path) {
        if (IsDlgButtonChecked(hwnd, IDC_FOLLOWING_PATH) != BST_CHECKED) return false;
        char text[KW_MAX_PATH] = {};
        GetDlgItemTextA(hwnd, IDC_ARCHIVE_PATH, text, sizeof text);
        *path = text;
        return true;
    }
};
}

CKWSettingsPage* NewAdvancedPage(KWSheetContext* context) {
    return new (std::nothrow) CKWAdvancedPage(context);
}
