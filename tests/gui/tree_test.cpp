// The catalog tree window in this process, over a temporary archive folder:
// loading and saving the catalog, real file drops, the registered messages,
// the keys and the double click, and the item commands with their boxes.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <dlgs.h>

#include <cstdlib>
#include <cstring>
#include <functional>

#include "core/treearchives.h"
#include "dataobject.h"
#include "keyinput.h"
#include "resources/resource.h"
#include "treeharness.h"
#include "ui/uinames.h"

namespace {
// Runs the catalog tree window with real files, archives and message boxes, and checks the tree,
// the disk and what the owner window was told. The harness keeps the shared state: the tree and
// its archive folder, the notices and commands the owner received, the recorded shell calls, and
// the file dialogs with the answers chosen for them. Tests usually drop files or an archive,
// select an item and run a command, often with a ModalAnswerer already in place, because a box
// would otherwise block the call. Helpers in TreeTest build the three-version archive and play the
// part of an OLE drag source.
const char DELETE_CAPTION[] = "Keepwrite - Confirm Delete";

// Every test starts with an open, empty tree. Tests about loading or creating the window call
// CloseTree first and open it again on their own terms.
class TreeTest : public TreeWindowTest {
protected:
    void SetUp() override {
        TreeWindowTest::SetUp();
        // A fatal failure here makes GoogleTest skip the test body, so no test runs with a null
        // tree window.
        ASSERT_TRUE(OpenTree());
    }
    // An archive of three versions of Report.txt, made in its own folder.
    std::string MakeArchiveElsewhere(const std::string& folder, const std::string& documentPath) {
        std::string path = dir / folder;
        PlatCreateDirectory(path.c_str());
        // A separate archive directory, so the one under test learns of this archive only when the
        // file is dropped.
        CKWArchiveDirectory elsewhere;
        elsewhere.SetPath(path.c_str());
        // Other tests depend on these values: the texts are what Open and Copy To must rebuild,
        // and 180 minutes must come back as the document's last saved time.
        std::string name = StoreVersions(elsewhere, documentPath,
                                         {{"one", MinutesIntoTheYear(60)},
                                          {"one and two", MinutesIntoTheYear(120)},
                                          {"one, two and three", MinutesIntoTheYear(180)}});
        EXPECT_FALSE(name.empty());
        return path + "\\" + name;
    }
    // A tracked Report.txt with three versions, brought in by a drop.
    KWItem DropReport() {
        // The document must exist under the path given to the archive, since later tests open it
        // there. Call this once per test and on an empty catalog: it takes the first category and
        // its first document, and a second archive of the same name would be refused.
        std::string document = MakeFile("docs/Report.txt");
        Drop({MakeArchiveElsewhere("made", document)});
        KWItem category = tree->Catalog().FirstCategory();
        KWItem report = tree->Catalog().FirstDocument(category);
        EXPECT_EQ(tree->Catalog().CountVersions(report), 3);
        return report;
    }
    // A drag over the tree that ends in a drop, as an OLE drag source runs
    // it; answers the drop's effect, and the entering one in `entered`.
    DWORD OleDrop(IDataObject* data, DWORD allowed, DWORD* entered = nullptr) {
        IDropTarget* target = tree->DropTarget();
        EXPECT_NE(target, nullptr);
        if (!target) return DROPEFFECT_NONE;
        RECT area;
        GetWindowRect(tree->hwnd, &area);
        // OLE passes drop points in screen coordinates, and the middle of the window is certain to
        // lie over the tree.
        POINTL at = {(area.left + area.right) / 2, (area.top + area.bottom) / 2};
        DWORD effect = allowed;
        EXPECT_EQ(target->DragEnter(data, MK_LBUTTON, at, &effect), S_OK);
        if (entered) *entered = effect;
        // The effect goes in as what the source allows and comes out as what the target chose, so
        // it has to be set again before each call. Otherwise a COPY chosen on entering would hide
        // that MOVE and LINK were allowed too.
        effect = allowed;
        EXPECT_EQ(target->DragOver(MK_LBUTTON, at, &effect), S_OK);
        effect = allowed;
        // No mouse button in the key state, since letting go of it is what causes the drop.
        EXPECT_EQ(target->Drop(data, 0, at, &effect), S_OK);
        Pump();
        return effect;
    }
    DWORD OleDropFiles(const std::vector<std::string>& paths, DWORD allowed = DROPEFFECT_COPY | DROPEFFECT_MOVE |
                                                                              DROPEFFECT_LINK) {
        // The data object lives on the stack, so the target must have given up its references by
        // the time the drop returns.
        OfferedData data(CF_HDROP, MakeFileList(paths));
        return OleDrop(&data, allowed);
    }
    void PressKey(WPARAM key, bool repeated = false) {
        // The low word is the repeat count; KW_KEY_WAS_DOWN marks the message as coming from a key
        // already held. The key is sent straight to the window and does not pass through a message
        // loop.
        SendMessageA(tree->hwnd, WM_KEYDOWN, key, repeated ? (KW_KEY_WAS_DOWN | 1) : 1);
        Pump();
    }
};
}

TEST_F(TreeTest, CatalogIsSavedAtDestructionAndLoadedAgain) {
    // Two files of the same name from different folders are both tracked, and the second is shown
    // as "Plan.txt (#2)". The extensions .txt and .csv give the two categories.
    Drop({MakeFile("a/Plan.txt"), MakeFile("b/Plan.txt"), MakeFile("a/Sheet.csv")});
    std::vector<std::string> categories = Texts(KW_NO_ITEM);
    ASSERT_EQ(categories.size(), 2u);
    // Dropping alone writes nothing; the file must appear only when the tree is closed.
    EXPECT_FALSE(FileExists(InArchives("Keepwrt.kwl")));

    CloseTree();
    ASSERT_TRUE(FileExists(InArchives("Keepwrt.kwl")));
    // Drops whatever closing the tree reported, so the check at the end speaks of loading alone.
    // Loading must neither send notices nor mark the catalog as changed.
    notices.clear();
    ASSERT_TRUE(OpenTree());
    EXPECT_EQ(Texts(KW_NO_ITEM), categories);
    KWItem text = tree->Catalog().FindCategory(".txt");
    EXPECT_EQ(Texts(text), (std::vector<std::string>{"Plan.txt", "Plan.txt (#2)"}));
    EXPECT_FALSE(tree->IsChanged());
    EXPECT_TRUE(notices.empty());
}

TEST_F(TreeTest, UnreadableCatalogLeavesNoWindowAndTheFileAsItWas) {
    // Close first: the open tree saves on its way out and would overwrite the unreadable file if
    // that were written earlier.
    CloseTree();
    WriteWholeFile(InArchives("Keepwrt.kwl"), "not a catalog at all");
    tree.reset(new CKWTreeView(GetModuleHandleA(nullptr)));
    tree->SetArchiveDirectory(&archives);
    RECT area = {0, 0, 200, 200};
    EXPECT_FALSE(tree->Create(owner, area, IDC_TREE));
    EXPECT_EQ(tree->hwnd, nullptr);
    EXPECT_EQ(GetDlgItem(owner, IDC_TREE), nullptr);
    tree.reset();
    // Read after the tree object is gone, so that a save from its destructor would show up here.
    EXPECT_EQ(ReadWholeFile(InArchives("Keepwrt.kwl")), "not a catalog at all");
}

TEST_F(TreeTest, AsTheMainWindowsCatalogPartItIsTheTreeChildAndSavesWhenTakenDown) {
    CloseTree();
    tree.reset(new CKWTreeView(GetModuleHandleA(nullptr)));
    // From here on the calls go through the interface the main window uses, not through the
    // concrete class.
    CKWCatalogView& part = *tree;
    EXPECT_STREQ(part.CatalogFileName().Get(), "Keepwrt.kwl");
    RECT area = {0, 0, 200, 200};
    ASSERT_TRUE(part.CreateTreeWindow(owner, area, archives));
    EXPECT_EQ(part.GetWindow(), GetDlgItem(owner, IDC_TREE));
    DrivePolicyTable policy;
    policy.SetDefaultDrivePolicy();
    EXPECT_NE(part.MakeEngine(archives, policy), nullptr);

    Drop({MakeFile("a/Plan.txt")});
    EXPECT_TRUE(part.IsChanged());
    part.DestroyTreeWindow();
    EXPECT_EQ(part.GetWindow(), nullptr);
    EXPECT_TRUE(FileExists(InArchives("Keepwrt.kwl")));
}

TEST_F(TreeTest, DroppedFilesAreTrackedInOrderAndShown) {
    std::string first = MakeFile("docs/First.txt");
    Drop({first});
    std::string link = MakeFile("docs/Shortcut.lnk");
    std::string folder = dir / "docs";
    // Of these seven paths only Second.txt and Third.txt are new files to track. First.txt is
    // tracked already, and the folder, the shortcut, the missing file and the path inside the
    // archive folder are passed over without a box.
    Drop({MakeFile("docs/Second.txt"), first, MakeFile("docs/Third.txt"), folder, link, dir / "gone.txt",
          InArchives("Keepwrt.kwl")});
    KWItem category = tree->Catalog().FindCategory(".txt");
    ASSERT_NE(category, KW_NO_ITEM);
    EXPECT_EQ(Texts(category), (std::vector<std::string>{"First.txt", "Second.txt", "Third.txt"}));
    EXPECT_EQ(tree->Catalog().CountCategories(), 1);
    EXPECT_TRUE(tree->Catalog().Tree()->IsExpanded(category));
    EXPECT_TRUE(tree->IsChanged());
}

// Programs that drag with OLE drop on the registered drop target; the files
// end in the same intake as those of the dropped-files message.
TEST_F(TreeTest, FilesDroppedWithOleAreTakenInLikeDroppedFiles) {
    std::string first = MakeFile("docs/First.txt");
    Drop({first});
    std::string link = MakeFile("docs/Shortcut.lnk");
    // Copy is chosen although a move was allowed as well, so the drag source has no reason to
    // delete its files.
    EXPECT_EQ(OleDropFiles({MakeFile("docs/Second.txt"), first, MakeFile("docs/Third.txt"), dir / "docs", link,
                            dir / "gone.txt", InArchives("Keepwrt.kwl")}),
              static_cast<DWORD>(DROPEFFECT_COPY));
    Drop({MakeFile("docs/Fourth.txt")});
    KWItem category = tree->Catalog().FindCategory(".txt");
    ASSERT_NE(category, KW_NO_ITEM);
    // Fourth.txt came last but stands second, because the documents are sorted by name and not by
    // arrival. Files from both ways of dropping are mixed in one list.
    EXPECT_EQ(Texts(category), (std::vector<std::string>{"First.txt", "Fourth.txt", "Second.txt", "Third.txt"}));
    EXPECT_EQ(tree->Catalog().CountCategories(), 1);
    EXPECT_TRUE(tree->Catalog().Tree()->IsExpanded(category));

    // An archive file comes back with its versions the same way.
    std::string archive = MakeArchiveElsewhere("made", MakeFile("docs/Report.txt"));
    OleDropFiles({archive});
    KWItem report = Find("Report.txt", category);
    ASSERT_NE(report, KW_NO_ITEM);
    EXPECT_EQ(tree->Catalog().CountVersions(report), 3);
    const char* pictures = getenv("KW_SCREENSHOTS");
    if (pictures) {
        EXPECT_TRUE(SaveScreenshot(std::string(pictures) + "\\ole-drop.bmp"));
    }
}

TEST_F(TreeTest, OleDragsOfferACopyOfFileListsOnly) {
    // Copy is preferred, link is taken when copy is not allowed, and move alone is refused. Data
    // other than a file list is refused whatever the source allows.
    struct Case { const char* what; CLIPFORMAT format; DWORD allowed; DWORD effect; } cases[] = {
        {"files that may be copied", CF_HDROP, DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK, DROPEFFECT_COPY},
        {"files that may only be linked", CF_HDROP, DROPEFFECT_LINK | DROPEFFECT_MOVE, DROPEFFECT_LINK},
        {"files that may only be moved", CF_HDROP, DROPEFFECT_MOVE, DROPEFFECT_NONE},
        {"text", CF_TEXT, DROPEFFECT_COPY, DROPEFFECT_NONE},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Numbered names, Case1.txt to Case4.txt, keep a file taken in an earlier case from being
        // mistaken for the current one.
        std::string path = MakeFile("docs/Case" + std::to_string(++n) + ".txt");
        HGLOBAL content = MakeFileList({path});
        if (c.format == CF_TEXT) {
            // The file list is freed before it is replaced by text, since nothing would refer to
            // it any more. The extra byte holds the terminator.
            GlobalFree(content);
            content = GlobalAlloc(GHND, path.size() + 1);
            memcpy(GlobalLock(content), path.c_str(), path.size() + 1);
            GlobalUnlock(content);
        }
        OfferedData data(c.format, content);
        DWORD entered = 0;
        EXPECT_EQ(OleDrop(&data, c.allowed, &entered), c.effect) << c.what;
        EXPECT_EQ(entered, c.effect) << c.what;
        // The count is checked first because without a category there is nothing to search in.
        // From the second case on the category made by the first one exists.
        bool taken = tree->Catalog().CountCategories() > 0 && Find("Case" + std::to_string(n) + ".txt",
                                                                   tree->Catalog().FirstCategory()) != KW_NO_ITEM;
        EXPECT_EQ(taken, c.effect != DROPEFFECT_NONE) << c.what;
    }
}

// Either way of dropping is refused whole, with one box.
TEST_F(TreeTest, UnwritableArchiveDirectoryRefusesTheWholeDrop) {
    // Points the archive directory at a folder that was never created, so no archive can be
    // written there.
    archives.SetPath((dir / "missing").c_str());
    const struct {
        const char* way;
        std::function<void(const std::vector<std::string>&)> drop;
    } cases[] = {
        {"file drop", [&](const std::vector<std::string>& paths) { Drop(paths); }},
        {"OLE drop", [&](const std::vector<std::string>& paths) { OleDropFiles(paths); }},
    };
    for (const auto& c : cases) {
        // A new answerer for each way of dropping, so the count of one box applies to that drop
        // alone.
        ModalAnswerer boxes(PressEach({IDOK}), TREE_BOX_LIMIT_MS);
        c.drop({MakeFile("docs/Plan.txt")});
        ASSERT_EQ(boxes.Boxes().size(), 1u) << c.way;
        // rfind with position 0 can match only at the start, so this asks whether the text begins
        // with the phrase.
        EXPECT_EQ(boxes.Boxes()[0].text.rfind("The operation could not be completed because the", 0), 0u) << c.way;
        EXPECT_EQ(tree->Catalog().CountCategories(), 0) << c.way;
    }
}

TEST_F(TreeTest, DroppedArchiveBringsItsDocumentBackWithItsVersions) {
    KWItem report = DropReport();
    EXPECT_EQ(Text(report), "Report.txt");
    DocumentItem* record = tree->Catalog().GetDocumentRecord(report);
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(FileExists(InArchives(record->archiveName.Get())));
    // The time of the newest of the three versions.
    EXPECT_EQ(record->lastSaved, MinutesIntoTheYear(180));
    // Versions are numbered from the oldest, so index 0 is "one", saved at minute 60.
    EXPECT_EQ(Text(Version(report, 0)).rfind("Report.txt  - ", 0), 0u);
}

TEST_F(TreeTest, ArchiveWhoseNameIsTakenIsRefusedWithAMessage) {
    KWItem report = DropReport();
    std::string archiveName = tree->Catalog().GetDocumentRecord(report)->archiveName.Get();
    std::string other = MakeArchiveElsewhere("other", MakeFile("other/Report.txt"));
    // Makes sure the two archives really have the same file name although their documents lie in
    // different folders; without that clash the refusal would not be tested.
    ASSERT_EQ(other.substr(other.size() - archiveName.size()), archiveName);
    ModalAnswerer boxes(PressEach({IDOK}), TREE_BOX_LIMIT_MS);
    Drop({other});
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].caption, "Keepwrite");
    EXPECT_EQ(boxes.Boxes()[0].text.rfind("The archive file could not be copied into the archive", 0), 0u);
    EXPECT_EQ(tree->Catalog().CountDocuments(tree->Catalog().FirstCategory()), 1);
    EXPECT_FALSE(boxes.TimedOut());
}

TEST_F(TreeTest, ADamagedArchiveIsRefusedWithAMessage) {
    std::string damaged = MakeArchiveElsewhere("damaged", MakeFile("damaged/Report.txt"));
    // The original bytes stay as they are and eight more follow, so the import has to notice data
    // left over at the end.
    WriteWholeFile(damaged, ReadWholeFile(damaged) + "12345678");
    ModalAnswerer boxes(PressEach({IDOK}), TREE_BOX_LIMIT_MS);
    Drop({damaged});
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].caption, "Keepwrite");
    EXPECT_EQ(boxes.Boxes()[0].text.rfind("The archive file could not be imported because it is damaged", 0), 0u);
    EXPECT_EQ(tree->Catalog().CountCategories(), 0);
    EXPECT_FALSE(boxes.TimedOut());
}

TEST_F(TreeTest, OwnerHearsOfEveryItemBeforeItGoes) {
    KWItem report = DropReport();
    KWItem oldest = Version(report, 0);
    notices.clear();
    Select(oldest);
    {
        ModalAnswerer boxes(PressEach({IDOK}), TREE_BOX_LIMIT_MS);
        PressKey(VK_DELETE);
        // One answer is prepared and one box expected. If the repeated key were handled, a second
        // deletion would start.
        PressKey(VK_DELETE, true);  // the key held down deletes only once
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].caption, DELETE_CAPTION);
        EXPECT_EQ(boxes.Boxes()[0].text.rfind("You have chosen to delete the selected\nversion.", 0), 0u);
    }
    // Deleting one version rewrites the archive, so the owner first hears that the archive is
    // changing and then that the item goes. Both come while the record still exists, so the owner
    // can still read it.
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_TRUE(notices[0].archiveChanging);
    EXPECT_FALSE(notices[1].archiveChanging);
    for (const OwnerNotice& notice : notices) {
        EXPECT_EQ(notice.item, oldest);
        EXPECT_TRUE(notice.recordPresent);
    }
    EXPECT_EQ(tree->Catalog().CountVersions(report), 2);

    notices.clear();
    Select(report);
    // The path is built now because the record that holds the archive's name goes with the item.
    std::string archive = InArchives(tree->Catalog().GetDocumentRecord(report)->archiveName.Get());
    {
        ModalAnswerer boxes(PressEach({IDOK}), TREE_BOX_LIMIT_MS);
        tree->Commands().DeleteSelected();
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].text.rfind("You have chosen to delete ALL versions of", 0), 0u);
    }
    // One notice for the document, which comes first, and one for each of its two remaining
    // versions. None speaks of a changing archive, since the file is deleted as a whole.
    ASSERT_EQ(notices.size(), 3u);
    EXPECT_EQ(notices[0].item, report);
    EXPECT_EQ(notices[0].text, "Report.txt");
    for (const OwnerNotice& notice : notices) {
        EXPECT_FALSE(notice.archiveChanging);
        EXPECT_TRUE(notice.recordPresent);
    }
    EXPECT_FALSE(FileExists(archive));
    EXPECT_EQ(tree->Catalog().CountDocuments(tree->Catalog().FirstCategory()), 0);
}

TEST_F(TreeTest, CancelledDeletionAndTheNewestVersionChangeNothing) {
    KWItem report = DropReport();
    notices.clear();
    // The answers are used in order: Cancel at the confirmation for version 1, OK at the message
    // that version 2 is the last one, and Cancel in the Delete Versions dialog.
    ModalAnswerer boxes(PressEach({IDCANCEL, IDOK, IDCANCEL}), TREE_BOX_LIMIT_MS);
    Select(Version(report, 1));
    tree->Commands().DeleteSelected();
    Select(Version(report, 2));
    tree->Commands().DeleteSelected();
    tree->Commands().DeleteVersionsOfSelected();  // opens the Delete Versions dialog
    ASSERT_EQ(boxes.Boxes().size(), 3u);
    EXPECT_EQ(boxes.Boxes()[1].caption, "Keepwrite");
    EXPECT_EQ(boxes.Boxes()[1].text.rfind("You have chosen to delete the last\nversion of a document.", 0), 0u);
    EXPECT_EQ(tree->Catalog().CountVersions(report), 3);
    // Notices may go out only after the user has confirmed, so all three attempts must leave the
    // list empty.
    EXPECT_TRUE(notices.empty());
    EXPECT_FALSE(boxes.TimedOut());
}

TEST_F(TreeTest, DoubleClickOpensWithoutExpandingAndF1AsksForHelp) {
    KWItem report = DropReport();
    RecordShell();
    ASSERT_FALSE(tree->Catalog().Tree()->IsExpanded(report));
    Select(report);
    RECT row = {};
    HTREEITEM handle = CKWTreeControlStore::HandleOf(report);
    memcpy(&row, &handle, sizeof handle);  // the item goes in, its rectangle comes out
    ASSERT_TRUE(SendMessageA(tree->hwnd, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&row)));
    // Two pixels inside the left edge of the text and halfway down the row, which hits the label
    // and not the expand button.
    SendMessageA(tree->hwnd, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(row.left + 2, (row.top + row.bottom) / 2));
    Pump();
    EXPECT_EQ(shellCalls, std::vector<std::string>{"open " + dir / "docs\\Report.txt"});
    // A tree control normally expands an item on a double click, so this shows that the window
    // keeps the click to itself.
    EXPECT_FALSE(tree->Catalog().Tree()->IsExpanded(report));

    // A version is rebuilt beside its document first, and that file is opened.
    tree->Catalog().Tree()->Expand(report);
    Select(Version(report, 0));
    tree->Commands().OpenSelected();
    ASSERT_EQ(shellCalls.size(), 2u);
    // Cuts off "open " with its five characters, leaving the path.
    std::string rebuilt = shellCalls[1].substr(5);
    EXPECT_EQ(rebuilt.rfind(dir / "docs\\Report ", 0), 0u) << rebuilt;
    EXPECT_EQ(ReadWholeFile(rebuilt), "one");

    PressKey(VK_F1);
    // The second press is a repeat, and the single command below shows that it was ignored.
    PressKey(VK_F1, true);
    EXPECT_EQ(commands, std::vector<WPARAM>{CMD_HELP_TOPICS});
}

// F1 typed in the tree asks the main window for the contents once: the
// platform's own help request for the same key press does not follow it.
TEST_F(TreeTest, F1FromTheKeyboardAsksForHelpOnce) {
    // Keyboard input goes to the focused window of the foreground thread, so both have to be set
    // before the key is typed.
    SetForegroundWindow(owner);
    SetFocus(tree->hwnd);
    ASSERT_EQ(tree->hwnd, GetFocus());
    ASSERT_TRUE(TypeKey(VK_F1));
    // Runs the messages past the key's release, so that a late help request would be counted
    // before the checks.
    EXPECT_TRUE(PumpPastKeyRelease(VK_F1));
    EXPECT_EQ(commands, std::vector<WPARAM>{CMD_HELP_TOPICS});
    EXPECT_EQ(helpRequests, 0);
}

TEST_F(TreeTest, CopyToRebuildsTheVersionAtTheChosenPath) {
    KWItem report = DropReport();
    // The target exists with other content, so the test also shows that it is replaced and not
    // added to.
    std::string target = MakeFile("out/Copy.txt", "old content");
    chosenFiles = {target};
    Select(Version(report, 1));
    tree->Commands().CopySelectedTo();
    EXPECT_EQ(ReadWholeFile(target), "one and two");
    ASSERT_EQ(fileDialogs.size(), 1u);
    EXPECT_TRUE(fileDialogs[0].save);
    EXPECT_EQ(std::string(fileDialogs[0].folder.Get()), dir / "docs\\");
    // A dialog filter is a list of strings separated by zeros; the part before the first zero is
    // the description, which must be the category's text.
    EXPECT_EQ(fileDialogs[0].filter.substr(0, fileDialogs[0].filter.find('\0')),
              Text(tree->Catalog().FirstCategory()));
}

TEST_F(TreeTest, CopyToThroughTheRealSaveDialog) {
    KWItem report = DropReport();
    // With no chooser set the command opens the system's own dialog, which the answerer then fills
    // in.
    tree->CommandHost().fileChooser = nullptr;
    std::string target = dir / "out";
    PlatCreateDirectory(target.c_str());
    target += "\\Chosen.txt";
    // Static, so that the lambda can use it without capturing anything.
    static std::string typed;
    typed = target;
    ModalAnswerer boxes(PressEach({IDOK}, [](HWND box, const ShownBox&) {
                            // The file name field of both dialog styles.
                            HWND name = GetDlgItem(box, cmb13);
                            // GetDlgItem gives null when the dialog has no combo box cmb13, and
                            // the plain edit field edt1 is used instead.
                            if (!name) name = GetDlgItem(box, edt1);
                            SetWindowTextA(name, typed.c_str());
                        }),
                        TREE_BOX_LIMIT_MS);
    Select(Version(report, 0));
    tree->Commands().CopySelectedTo();
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].caption, "Copy To");
    EXPECT_FALSE(boxes.TimedOut());
    EXPECT_EQ(ReadWholeFile(target), "one");
}

TEST_F(TreeTest, LocateRewritesTheArchiveHeaderPath) {
    KWItem report = DropReport();
    RecordShell();
    std::string old = dir / "docs\\Report.txt";
    std::string moved = MakeFile("moved/Summary.txt", "moved");
    // Removed only after the drop, so the catalog still holds a path where no file is left.
    PlatDeleteFile(old.c_str());
    chosenFiles = {moved};
    Select(report);
    {
        ModalAnswerer boxes(PressEach({IDOK}), TREE_BOX_LIMIT_MS);
        // One call runs the whole chain: the box says the document is missing, the file dialog
        // asks for it, the item and the archive take the new path, and the file is opened.
        tree->Commands().OpenSelected();
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].text.rfind("The original document could not be found.", 0), 0u);
    }
    ASSERT_EQ(fileDialogs.size(), 1u);
    EXPECT_EQ(std::string(fileDialogs[0].fileName.Get()), "Report.txt");
    EXPECT_EQ(Text(report), "Summary.txt");
    DocumentItem* record = tree->Catalog().GetDocumentRecord(report);
    EXPECT_EQ(std::string(record->path.Get()), moved);
    CKWString stored;
    // Read from the archive file itself: changing only the record would leave the old path in the
    // archive's header.
    ASSERT_EQ(archives.ReadDocumentPath(record->archiveName, &stored), 0);
    EXPECT_EQ(std::string(stored.Get()), moved);
    EXPECT_EQ(shellCalls, std::vector<std::string>{"open " + moved});
}

TEST_F(TreeTest, OpenWithoutAnAssociationSaysSo) {
    Drop({MakeFile("docs/Data.kwnoassoc")});
    Select(tree->Catalog().FirstDocument(tree->Catalog().FirstCategory()));
    // One answer for opening and one for printing; the texts differ only in the verb.
    ModalAnswerer boxes(PressEach({IDOK, IDOK}), TREE_BOX_LIMIT_MS);
    tree->Commands().OpenSelected();
    tree->Commands().PrintSelected();
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_EQ(boxes.Boxes()[0].text.rfind("The item could not be opened.\nA file association", 0), 0u);
    EXPECT_EQ(boxes.Boxes()[1].text.rfind("The item could not be printed.\nA file association", 0), 0u);
}

TEST_F(TreeTest, Picture) {
    KWItem report = DropReport();
    Drop({MakeFile("docs/Plan.txt"), MakeFile("docs/Budget.csv"), MakeFile("other/Plan.txt")});
    tree->Catalog().Tree()->Expand(report);
    KWItem budget = tree->Catalog().FirstDocument(tree->Catalog().FindCategory(".csv"));
    // Gives the picture a document in another tracking state beside the ordinary ones.
    tree->Catalog().SetTrackingState(budget, TRACKING_UNREACHABLE);
    Select(Version(report, 2));
    const char* where = getenv("KW_TREE_SCREENSHOT");
    if (where) {
        EXPECT_TRUE(SaveScreenshot(where));
    }
    // Checked with or without a picture: Report and both Plans are .txt and Budget is .csv, which
    // makes two categories.
    EXPECT_EQ(tree->Catalog().CountCategories(), 2);
}
