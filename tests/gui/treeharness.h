// A top-level window that owns a catalog tree window over a temporary archive
// folder and records the registered messages it is sent.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "archive/archivedirectory.h"
#include "modal.h"
#include "support/fsfixture.h"
#include "ui/treeview.h"

// The tree's boxes are answered with ModalAnswerer under this limit.
const DWORD TREE_BOX_LIMIT_MS = 8000;

// One registered message as the owner window received it.
struct OwnerNotice {
    bool archiveChanging;
    KWItem item;
    bool recordPresent;  // the item still had its record when the notice came
    std::string text;
};

class TreeWindowTest : public FsTest {
protected:
    // One owner window for all the tests: taking a top-level window down is slow under Wine.
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // A fresh tree window over the archive folder; false when Create failed.
    bool OpenTree();
    void CloseTree();
    std::string Archives() const { return dir / "archive"; }
    std::string InArchives(const std::string& name) const { return Archives() + "\\" + name; }
    // A file in the test folder, its folders made, with `content`.
    std::string MakeFile(const std::string& relative, const std::string& content = "text");
    // A file list as the shell hands it over (DROPFILES), or null.
    static HGLOBAL MakeFileList(const std::vector<std::string>& paths);
    // Posts a real WM_DROPFILES with these paths and lets the tree handle it.
    void Drop(const std::vector<std::string>& paths);
    // Handles the messages already waiting.
    void Pump();
    // Handles messages until the release of `key` has been handled (at most
    // `limitMs`); whatever the key press made is handled with it.
    bool PumpPastKeyRelease(WORD key, DWORD limitMs = 5000);
    std::string Text(KWItem item);
    std::vector<std::string> Texts(KWItem parent);
    KWItem Find(const std::string& text, KWItem parent = KW_NO_ITEM);
    KWItem Version(KWItem document, int index);
    void Select(KWItem item);
    // Makes the shell a recorder: every verb is noted and answered with `result`.
    void RecordShell(int32_t result = 42);
    // Saves the harness window's picture as a BMP file.
    bool SaveScreenshot(const std::string& path);

    static HWND owner;
    std::unique_ptr<CKWTreeView> tree;
    CKWArchiveDirectory archives;
    std::vector<OwnerNotice> notices;
    std::vector<WPARAM> commands;
    int helpRequests = 0;  // WM_HELP that reached the owner
    std::vector<std::string> shellCalls;
    std::deque<std::string> chosenFiles;  // for a recording file chooser; "" cancels
    std::vector<KWFileDialog> fileDialogs;

private:
    static LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
};
