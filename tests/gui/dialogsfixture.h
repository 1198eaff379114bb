// What the dialog tests share: a memory catalog over a real archive folder,
// recorders standing in for the main window and for help, and a script that
// drives the modal dialog from inside its loop.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "archive/archivedirectory.h"
#include "catalog/catalog.h"
#include "catalog/memorytree.h"
#include "core/settingslogic.h"
#include "dialogsdriver.h"
#include "support/fsfixture.h"
#include "ui/dialogsdelete.h"
#include "ui/dialogssettings.h"

extern const char kSheet[];
extern const char kConfirmDelete[];
extern const char kKeepwrite[];
extern const char kDeleteVersions[];

ItemSettings Rules(int16_t maximum, uint8_t trigger = 0, int16_t days = 0, int16_t hours = 0, int16_t minutes = 0);
// "trigger maximum Nd Nh Nm"
std::string Fields(const ItemSettings& s);
// String `id` with its inserts filled in.
std::string Formatted(int id, std::initializer_list<KWInsert> inserts);

class RecordingOwner : public CKWSettingsOwner {
public:
    CKWString GetConfiguredArchivePath() override { return configured.c_str(); }
    void RequestArchivePathChange(const char* path) override { requests.push_back(path); }
    std::string configured;
    std::vector<std::string> requests;
};

class RecordingHelp : public CKWHelpRequests {
public:
    void ShowHelpTopic(DWORD contextNumber) override { topics.push_back(contextNumber); }
    void ShowFieldHelp(const HELPINFO* request) override { fields.push_back(request->iCtrlId); }
    void ShowFieldContextHelp(HWND control, POINT point) override {
        contextControls.push_back(GetDlgCtrlID(control));
        lastPoint = point;
    }
    std::vector<DWORD> topics;
    std::vector<int> fields;
    std::vector<int> contextControls;
    POINT lastPoint = {0, 0};
};

class DialogsTest : public FsTest {
protected:
    DialogsTest();
    ~DialogsTest() override;

    // A tracked document whose archive holds `count` versions.
    KWItem Document(const std::string& name, int count, const ItemSettings& rules);
    std::string ArchiveOf(KWItem document);
    ItemSettings HeaderRules(KWItem document);
    int DeletedSegments(KWItem document);
    KWItem NewestVersion(KWItem document);

    // Start the script, then run the sheet or the dialog under it.
    bool RunSheet(KWItem selected, bool withCatalog = true);
    INT_PTR RunDeleteVersions(KWItem selected);

    std::string archiveFolder;
    CKWArchiveDirectory directory;
    CKWMemoryTree tree;
    CKWFixedIcons icons;
    CKWNoFileTypes types;
    CKWCatalog catalog;
    RecordingOwner owner;
    RecordingHelp help;
    ModalScript script;
};
