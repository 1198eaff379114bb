// The Delete Versions dialog, driven through its list and buttons.
#include "archive/archivefile.h"
#include "base/strings.h"
#include "catalog/archivemaker.h"
#include "dialogsfixture.h"
#include "keyinput.h"
#include "resources/dialogs_ids.h"
#include "resources/kwstrings.h"

namespace {
// Only the LVIS_SELECTED bit is set and no row is cleared, so the rows add to whatever is already
// selected in the list.
void SelectRows(HWND dialog, std::initializer_list<int> rows) {
    HWND list = GetDlgItem(dialog, IDC_VERSION_LIST);
    for (int row : rows) ListView_SetItemState(list, row, LVIS_SELECTED, LVIS_SELECTED);
}

int ListRows(HWND dialog) { return ListView_GetItemCount(GetDlgItem(dialog, IDC_VERSION_LIST)); }
}

// The list runs from oldest to newest, so of three versions rows 0 and 1 are the older ones and
// row 2 is the newest. Deleting the first two must leave the newest as the document's first
// version.
TEST_F(DialogsTest, DeletesTheChosenOlderVersions) {
    KWItem document = Document("Report.doc", 3, Rules(50));
    KWItem newest = NewestVersion(document);
    char newestText[400] = {};
    catalog.GetText(newest, newestText, sizeof newestText);
    int rows = 0;
    std::string lastRow;
    // These steps are only queued here and run while RunDeleteVersions has the dialog open. The
    // lambdas write to locals of the test, which are checked once the dialog is gone.
    script
        .OnWindow(kDeleteVersions, [&](HWND dialog) {
            rows = ListRows(dialog);
            char text[400] = {};
            ListView_GetItemText(GetDlgItem(dialog, IDC_VERSION_LIST), 2, 0, text, sizeof text);
            lastRow = text;
            SelectRows(dialog, {0, 1});
        })
        .Shot(kDeleteVersions, "delete_versions")
        .OnWindow(kDeleteVersions, [&](HWND dialog) { PostClick(dialog, IDC_DELETE_CHOSEN); })
        .AnswerBox(kConfirmDelete, IDOK);
    EXPECT_EQ(KW_VERSIONS_PROCESSED, RunDeleteVersions(document));
    EXPECT_EQ("", script.Failure());
    EXPECT_EQ(3, rows);
    EXPECT_EQ(newestText, lastRow);
    EXPECT_EQ((std::vector<std::string>{std::string(kConfirmDelete) + "|" + KWLoadString(IDS_CONFIRM_DELETE_VERSIONS)}),
              script.boxes);
    EXPECT_EQ(1, catalog.CountVersions(document));
    EXPECT_EQ(newest, catalog.FirstVersion(document));
    // Deletion marks segments and does not remove them from the archive: all three are still
    // listed, the first two flagged as deleted and the last as the newest.
    EXPECT_EQ((std::vector<uint32_t>{SEGMENT_WRITTEN | SEGMENT_DELETED, SEGMENT_WRITTEN | SEGMENT_DELETED,
                                     SEGMENT_WRITTEN | SEGMENT_NEWEST}),
              SegmentFlags(ArchiveOf(document)));
}

TEST_F(DialogsTest, TheNewestIsRefusedAndTheOthersStillGo) {
    struct Case {
        std::vector<int> rows;
        int versionsLeft;
    } cases[] = {{{0, 1, 2, 3}, 1}, {{3}, 4}, {{1, 3}, 3}};
    // Row 3 is the newest of four versions. Choosing 0 to 3 deletes three and leaves 1, choosing
    // only 3 deletes none and leaves 4, and choosing 1 and 3 deletes one and leaves 3.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows.size());
        // Each case starts from an emptied catalog and a script of its own, so that neither
        // versions nor recorded boxes of the case before enter its counts.
        catalog.RemoveAllItems();
        KWItem document = Document("Report.doc", 4, Rules(50));
        KWItem newest = NewestVersion(document);
        ModalScript run;
        run.OnWindow(kDeleteVersions,
                     [&](HWND dialog) {
                         for (int row : c.rows)
                             ListView_SetItemState(GetDlgItem(dialog, IDC_VERSION_LIST), row, LVIS_SELECTED,
                                                   LVIS_SELECTED);
                         PostClick(dialog, IDC_DELETE_CHOSEN);
                     })
            .AnswerBox(kConfirmDelete, IDOK)
            .AnswerBox(kKeepwrite, IDOK);
        run.Start();
        // The version selected in the tree leads to its document.
        EXPECT_EQ(KW_VERSIONS_PROCESSED,
                  RunDeleteVersionsDialog(GetModuleHandleA(nullptr), nullptr, catalog, newest, &help));
        EXPECT_EQ("", run.Failure());
        ASSERT_EQ(2u, run.boxes.size());
        // The confirmation is boxes[0], so the refusal comes second. It appears even when the
        // newest row was the only one selected.
        EXPECT_EQ(std::string(kKeepwrite) + "|" + KWLoadString(IDS_NEWEST_VERSION_REFUSED), run.boxes[1]);
        EXPECT_EQ(c.versionsLeft, catalog.CountVersions(document));
        EXPECT_EQ(newest, NewestVersion(document));
    }
}

TEST_F(DialogsTest, DeletionsTheArchiveRefusesAreShownOnceAndKeepTheirVersions) {
    KWItem document = Document("Report.doc", 3, Rules(50));
    // Another writer of the archive holds it while the dialog deletes.
    CKWArchiveLock held;
    // Taken before the dialog opens and still held when it closes, so both deletions run into the
    // lock.
    ASSERT_EQ(0, held.Take(ArchiveOf(document).c_str()));
    script
        .OnWindow(kDeleteVersions, [&](HWND dialog) {
            SelectRows(dialog, {0, 1});
            PostClick(dialog, IDC_DELETE_CHOSEN);
        })
        .AnswerBox(kConfirmDelete, IDOK)
        .ShotBox(kKeepwrite, "delete_versions_failed")
        .AnswerBox(kKeepwrite, IDOK);
    EXPECT_EQ(KW_VERSIONS_PROCESSED, RunDeleteVersions(document));
    EXPECT_EQ("", script.Failure());
    // Two deletions fail but share one message: the confirmation and a single failure box make 2,
    // where a box for each version would make 3.
    ASSERT_EQ(2u, script.boxes.size());
    EXPECT_EQ(std::string(KWLoadString(IDS_OPERATION_FAILED_CAPTION)) + "|" + KWLoadString(IDS_OPERATION_FAILED),
              script.boxes[1]);
    // A refused deletion must leave both sides as they were, so the catalog still counts three
    // versions and the archive has no segment marked as deleted.
    EXPECT_EQ(3, catalog.CountVersions(document));
    EXPECT_EQ(0, DeletedSegments(document));
}

TEST_F(DialogsTest, CancellingTheConfirmationKeepsTheDialogOpen) {
    KWItem document = Document("Report.doc", 3, Rules(50));
    bool reopened = false;
    script
        .OnWindow(kDeleteVersions, [&](HWND dialog) {
            SelectRows(dialog, {0});
            PostClick(dialog, IDC_DELETE_CHOSEN);
        })
        .AnswerBox(kConfirmDelete, IDCANCEL)
        .OnWindow(kDeleteVersions, [&](HWND dialog) {
            // Reached only if the dialog is still there after the confirmation was cancelled. This
            // step then closes it, since nothing else would end the modal run.
            reopened = true;
            PostClick(dialog, IDCANCEL);
        });
    // This result comes from the later click on IDCANCEL; cancelling the confirmation does not end
    // the dialog.
    EXPECT_EQ(KW_VERSIONS_CANCELLED, RunDeleteVersions(document));
    EXPECT_EQ("", script.Failure());
    EXPECT_TRUE(reopened);
    EXPECT_EQ(3, catalog.CountVersions(document));
    EXPECT_EQ(0, DeletedSegments(document));
}

// An empty selection is not caught beforehand. The confirmation is the only box, and accepting it
// gives the same result as a real deletion although all three versions remain.
TEST_F(DialogsTest, NothingChosenStillAsksAndThenCloses) {
    KWItem document = Document("Report.doc", 3, Rules(50));
    script.OnWindow(kDeleteVersions, [&](HWND dialog) { PostClick(dialog, IDC_DELETE_CHOSEN); })
        .AnswerBox(kConfirmDelete, IDOK);
    EXPECT_EQ(KW_VERSIONS_PROCESSED, RunDeleteVersions(document));
    EXPECT_EQ("", script.Failure());
    EXPECT_EQ(1u, script.boxes.size());
    EXPECT_EQ(3, catalog.CountVersions(document));
}

TEST_F(DialogsTest, EnterWithoutMovingTheFocusCancels) {
    KWItem document = Document("Report.doc", 3, Rules(50));
    HWND focus = nullptr, list = nullptr;
    script.OnWindow(kDeleteVersions, [&](HWND dialog) {
        SelectRows(dialog, {0, 1});
        focus = GetFocus();
        list = GetDlgItem(dialog, IDC_VERSION_LIST);
        // The keys are posted and not sent because a dialog's keyboard handling works on messages
        // taken from the queue. A sent WM_KEYDOWN would go straight to the list.
        PostMessageA(focus, WM_KEYDOWN, VK_RETURN, 0);
        PostMessageA(focus, WM_KEYUP, VK_RETURN, KEY_RELEASE_LPARAM);
    });
    EXPECT_EQ(KW_VERSIONS_CANCELLED, RunDeleteVersions(document));
    EXPECT_EQ("", script.Failure());
    EXPECT_EQ(list, focus);
    // Two rows were selected, so if Enter had pressed the delete button the confirmation would be
    // recorded here.
    EXPECT_TRUE(script.boxes.empty());
    EXPECT_EQ(3, catalog.CountVersions(document));
}

TEST_F(DialogsTest, ACategoryIsNoDocumentToListVersionsOf) {
    KWItem document = Document("Report.doc", 3, Rules(50));
    // No step is scripted, so nobody would close a dialog that opened. The call has to come back
    // as cancelled by itself.
    EXPECT_EQ(KW_VERSIONS_CANCELLED, RunDeleteVersionsDialog(GetModuleHandleA(nullptr), nullptr, catalog,
                                                             catalog.ParentOf(document), &help));
    EXPECT_EQ(3, catalog.CountVersions(document));
}

TEST_F(DialogsTest, FieldHelpOfTheVersionList) {
    Document("Report.doc", 2, Rules(50));
    script.OnWindow(kDeleteVersions, [&](HWND dialog) {
        HWND list = GetDlgItem(dialog, IDC_VERSION_LIST);
        HELPINFO request = {sizeof request, HELPINFO_WINDOW, IDC_VERSION_LIST, list, 0, {0, 0}};
        // Two routes to help are tried: WM_HELP names the control in a HELPINFO and ends up in
        // help.fields, while WM_CONTEXTMENU passes its window handle and ends up in
        // help.contextControls.
        SendMessageA(dialog, WM_HELP, 0, reinterpret_cast<LPARAM>(&request));
        // MAKELPARAM puts 40 in the low word as x and 50 in the high word as y, and lastPoint must
        // show both unchanged.
        SendMessageA(dialog, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list), MAKELPARAM(40, 50));
        PostClick(dialog, IDCANCEL);
    });
    EXPECT_EQ(KW_VERSIONS_CANCELLED, RunDeleteVersions(catalog.FirstDocument(catalog.FirstCategory())));
    EXPECT_EQ("", script.Failure());
    EXPECT_EQ((std::vector<int>{IDC_VERSION_LIST}), help.fields);
    EXPECT_EQ((std::vector<int>{IDC_VERSION_LIST}), help.contextControls);
    EXPECT_EQ(40, help.lastPoint.x);
    EXPECT_EQ(50, help.lastPoint.y);
}
