// Print Window over a real tree control, with the print job's calls recorded
// on a memory context instead of a printer, so no printer is needed.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "printscene.h"
#include "ui/globalblock.h"
#include "ui/printtree.h"
#include "ui/printwindow.h"

namespace {

// One printed row as the canvas saw it. The marker is the "+ " or "- " drawn before the text,
// empty when there was none, and x and y are those of the text, not of the marker.
struct RecordedRow {
    std::string font, marker, text;
    int32_t x, y;
};

// Keeps every row drawn, with its font and marker.
class RowCanvas : public CKWPrintCanvas {
public:
    // Accepting each page keeps the printing from stopping early, so the rows recorded depend on
    // the tree and the range alone.
    bool StartPage(int32_t, int32_t) override { ++pages; return true; }
    bool EndPage() override { return true; }
    void BeginRow(KWPrintFont font) override {
        // The font value is the index here, so the names must stand in the order of the
        // KWPrintFont values.
        static const char* const NAMES[] = {"current", "regular", "bold", "italic"};
        rows.push_back(RecordedRow{NAMES[font], "", "", 0, 0});
    }
    // Marker and text arrive as separate calls after BeginRow, which must come first because
    // rows.back() needs a row. A first piece that is exactly "+ " or "- " becomes the marker and
    // its position is dropped. So "- " at some x and then ".bmp" at 12 leaves marker "- ", text
    // ".bmp" and x 12.
    void Text(int32_t x, int32_t y, const char* text, size_t length) override {
        std::string s(text, length);
        RecordedRow& row = rows.back();
        if (row.marker.empty() && (s == "+ " || s == "- ") && row.text.empty()) {
            row.marker = s;
            return;
        }
        row.text = s;
        row.x = x;
        row.y = y;
    }
    void EndRow() override {}

    std::vector<RecordedRow> rows;
    int pages = 0;
};

// The job's calls, answered as a printer would, failing where told.
class RecordingJob : public CKWPrintJob {
public:
    int StartJob(HDC, const DOCINFOA* info) override {
        // A null name is recorded apart from an empty one: "doc (none)" against "doc ".
        calls.push_back(std::string("doc ") + (info->lpszDocName ? info->lpszDocName : "(none)"));
        return failDoc ? 0 : 1;
    }
    int StartPage(HDC) override {
        calls.push_back("page");
        // The count goes up before the comparison, so failPageAt = 2 refuses the second call,
        // while -1 never matches. The refused call is already in the list by then.
        return ++pages == failPageAt ? 0 : 1;
    }
    int EndPage(HDC) override {
        calls.push_back("end page");
        return 1;
    }
    int EndJob(HDC) override {
        calls.push_back("end doc");
        return 1;
    }
    // Compares whole strings, so counting "page" leaves out "end page".
    int Count(const char* call) const {
        int n = 0;
        for (const std::string& c : calls) n += c == call;
        return n;
    }

    std::vector<std::string> calls;
    bool failDoc = false;
    int failPageAt = -1;
    int pages = 0;
};

// Each test gets a scene of its own, so the scrolling, selecting and resizing in one test cannot
// reach the next. The memory context is made on first use and freed with the fixture.
class PrintTreeTest : public testing::Test {
protected:
    PrintTreeTest() : scene(SeveralPagesOfCatalog()) {}
    ~PrintTreeTest() override {
        if (memory) DeleteDC(memory);
    }

    // A memory context measures like the screen; pages there are as long as
    // the screen is high, less the margins.
    HDC Memory() {
        if (!memory) memory = CreateCompatibleDC(nullptr);
        return memory;
    }
    // Works the page length out apart from the printing code's own paging. The division drops a
    // row that would fit only in part: a body of 950 with rows of 16 holds 59. A row taller than
    // the body still gets a page, hence the floor of 1.
    int32_t ExpectedRowsPerPage() {
        KWPrinterMetrics metrics = ReadPrinterMetrics(Memory());
        KWPageMapping mapping = MakePageMapping(metrics, PRINT_DEFAULT_MARGINS, ReadScreenDpi(scene.tree));
        int32_t body = BodyHeight(metrics, PRINT_DEFAULT_MARGINS, mapping);
        int32_t rowHeight = TreeView_GetItemHeight(scene.tree);
        return body / rowHeight > 0 ? body / rowHeight : 1;
    }
    // Counts from 0 at the root and steps over children of collapsed items; null when the tree has
    // fewer rows.
    HTREEITEM ItemAtRow(int row) {
        HTREEITEM item = TreeView_GetRoot(scene.tree);
        while (row-- > 0 && item) item = TreeView_GetNextVisible(scene.tree, item);
        return item;
    }

    PrintScene scene;
    HDC memory = nullptr;
};

TEST_F(PrintTreeTest, VisibleRowsPrintWithTheirFontsMarkersAndIndentation) {
    CKWTreeControlRows rows(scene.tree, *scene.catalog);
    RowCanvas canvas;
    // PrintPages is called directly here, so the test enlarges the tree itself. SWP_NOMOVE makes
    // the two zeros ignored, and the size need not be put back, as the scene ends with the test.
    SetWindowPos(scene.tree, nullptr, 0, 0, PRINT_TREE_EXTENT, PRINT_TREE_EXTENT, SWP_NOMOVE | SWP_NOZORDER);
    // The page height is large enough for all rows to share one page, so y never starts again and
    // equals row index times row height. The final 12 comes back below as the x of the category
    // texts.
    PrintPages(rows, canvas, 1000000, PRINT_ALL_PAGES, 12);
    // The scene has 128 visible rows; the bound catches a tree that was left mostly collapsed,
    // where the checks below would mean little.
    ASSERT_GT(scene.VisibleRows(), 100);
    ASSERT_EQ(scene.VisibleRows(), static_cast<int>(canvas.rows.size()));
    EXPECT_EQ(1, canvas.pages);

    // Answers the number of rows when nothing matches, so the ASSERT_LT checks that follow must
    // stay ahead of the indexing.
    auto find = [&](const std::string& text) {
        size_t i = 0;
        while (i < canvas.rows.size() && canvas.rows[i].text != text) ++i;
        return i;
    };
    int32_t rowHeight = TreeView_GetItemHeight(scene.tree);

    // Categories come sorted; the first one's text starts at 0, after the marker.
    const RecordedRow& bmp = canvas.rows[0];
    EXPECT_EQ(".bmp", bmp.text);
    EXPECT_EQ("bold", bmp.font);
    EXPECT_EQ("- ", bmp.marker);
    EXPECT_EQ(12, bmp.x);
    EXPECT_EQ(0, bmp.y);
    // Its documents are collapsed: "+ ", and their versions stay out.
    EXPECT_EQ("Annual Report.bmp", canvas.rows[1].text);
    EXPECT_EQ("+ ", canvas.rows[1].marker);
    EXPECT_EQ("Budget.bmp", canvas.rows[2].text);

    size_t doc = find(".doc");
    ASSERT_LT(doc + 2, canvas.rows.size());
    // The category and its documents are expanded, so its first document comes right after it and
    // that document's first version right after that.
    const RecordedRow& document = canvas.rows[doc + 1];
    const RecordedRow& version = canvas.rows[doc + 2];
    EXPECT_EQ("- ", canvas.rows[doc].marker);
    EXPECT_EQ(bmp.x, canvas.rows[doc].x);
    EXPECT_EQ("Annual Report.doc", document.text);
    EXPECT_EQ("regular", document.font);
    EXPECT_EQ("- ", document.marker);
    EXPECT_GT(document.x, bmp.x);
    EXPECT_EQ("italic", version.font);
    EXPECT_EQ("", version.marker);
    // Position 0 means that the text starts with this; what follows the dash is left unchecked.
    EXPECT_EQ(0u, version.text.find("Annual Report.doc  - ")) << version.text;
    EXPECT_GT(version.x, document.x);
    // Four .bmp rows come before .doc, which puts it at index 4 and the version at 6, six row
    // heights down.
    EXPECT_EQ(static_cast<int32_t>(doc + 2) * rowHeight, version.y);

    // A category without documents has no marker but keeps the indent.
    size_t pdf = find(".pdf");
    ASSERT_LT(pdf + 1, canvas.rows.size());
    EXPECT_EQ("", canvas.rows[pdf].marker);
    EXPECT_EQ(bmp.x, canvas.rows[pdf].x);

    // The collapsed category is one row with "+ "; none of its documents follows.
    size_t txt = pdf + 1;
    EXPECT_EQ(".txt", canvas.rows[txt].text);
    EXPECT_EQ("+ ", canvas.rows[txt].marker);
    EXPECT_EQ("bold", canvas.rows[txt].font);
    ASSERT_LT(txt + 1, canvas.rows.size());
    EXPECT_EQ(".wri", canvas.rows[txt + 1].text);
}

TEST_F(PrintTreeTest, PagesAreCutBetweenRowsAndTheTreeIsPutBack) {
    HTREEITEM first = ItemAtRow(20);
    HTREEITEM selected = ItemAtRow(25);
    // Selecting an item can scroll the tree to it, so the first visible row is set afterwards.
    TreeView_SelectItem(scene.tree, selected);
    TreeView_SelectSetFirstVisible(scene.tree, first);
    RECT before = scene.TreeRect();

    RecordingJob job;
    KWPrintOutcome outcome;
    ASSERT_TRUE(PrintTreeOnPrinter(scene.tree, *scene.catalog, PRINT_DEFAULT_MARGINS, Memory(), PRINT_ALL_PAGES,
                                   job, &outcome));
    int perPage = ExpectedRowsPerPage();
    // Rounds up, so that a last page only partly filled counts: 128 rows at 50 a page give 177 /
    // 50 = 3.
    int pages = (scene.VisibleRows() + perPage - 1) / perPage;
    // With a single page, the test would not show any cut between rows.
    EXPECT_GT(pages, 1);
    EXPECT_EQ(static_cast<uint32_t>(pages), outcome.pagesPrinted);
    EXPECT_EQ(pages, job.Count("page"));
    EXPECT_EQ(pages, job.Count("end page"));
    EXPECT_EQ("doc ", job.calls.front());  // named by the tree's (empty) title
    EXPECT_EQ("end doc", job.calls.back());

    RECT after = scene.TreeRect();
    EXPECT_TRUE(EqualRect(&before, &after));
    EXPECT_EQ(first, TreeView_GetFirstVisible(scene.tree));
    EXPECT_EQ(selected, TreeView_GetSelection(scene.tree));
}

TEST_F(PrintTreeTest, APageRangePrintsOnlyItsPages) {
    RecordingJob job;
    KWPrintOutcome outcome;
    ASSERT_TRUE(PrintTreeOnPrinter(scene.tree, *scene.catalog, PRINT_DEFAULT_MARGINS, Memory(),
                                   KWPageRange{true, 2, 2}, job, &outcome));
    // Page 1 is counted on the way to the range but not printed, so two are counted, one is
    // printed and the job starts only one.
    EXPECT_EQ(2u, outcome.pagesCounted);
    EXPECT_EQ(1u, outcome.pagesPrinted);
    EXPECT_EQ(1, job.Count("page"));
}

TEST_F(PrintTreeTest, AJobThatCannotStartLeavesTheTreeAlone) {
    HTREEITEM first = ItemAtRow(10);
    TreeView_SelectSetFirstVisible(scene.tree, first);
    RECT before = scene.TreeRect();
    RecordingJob job;
    job.failDoc = true;
    EXPECT_FALSE(PrintTreeOnPrinter(scene.tree, *scene.catalog, PRINT_DEFAULT_MARGINS, Memory(), PRINT_ALL_PAGES,
                                    job, nullptr));
    // After a refused start there must be neither a page nor an "end doc", since no job was
    // opened.
    EXPECT_EQ(std::vector<std::string>{"doc "}, job.calls);
    RECT after = scene.TreeRect();
    EXPECT_TRUE(EqualRect(&before, &after));
    EXPECT_EQ(first, TreeView_GetFirstVisible(scene.tree));
}

TEST_F(PrintTreeTest, APageThatFailsEndsTheJobAndRestoresTheTree) {
    RECT before = scene.TreeRect();
    RecordingJob job;
    job.failPageAt = 2;
    KWPrintOutcome outcome;
    EXPECT_FALSE(PrintTreeOnPrinter(scene.tree, *scene.catalog, PRINT_DEFAULT_MARGINS, Memory(), PRINT_ALL_PAGES,
                                    job, &outcome));
    EXPECT_TRUE(outcome.stopped);
    // Only page 1 was finished. The job still saw two page calls, as the refused one is recorded
    // too, and it must be closed all the same.
    EXPECT_EQ(1u, outcome.pagesPrinted);
    EXPECT_EQ(2, job.Count("page"));
    EXPECT_EQ("end doc", job.calls.back());
    RECT after = scene.TreeRect();
    EXPECT_TRUE(EqualRect(&before, &after));
}

// Stands outside the fixture because that one always fills its scene.
TEST(PrintEmptyTreeTest, AnEmptyTreeMakesAJobWithoutPages) {
    PrintScene scene({});
    HDC memory = CreateCompatibleDC(nullptr);
    RecordingJob job;
    EXPECT_TRUE(PrintTreeOnPrinter(scene.tree, *scene.catalog, PRINT_DEFAULT_MARGINS, memory, PRINT_ALL_PAGES,
                                   job, nullptr));
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ((std::vector<std::string>{"doc ", "end doc"}), job.calls);
    DeleteDC(memory);
}

TEST(PrintPageSetupTest, DefaultsAreInchMarginsWithoutAPrinter) {
    PageSetupState setup;
    InitPageSetup(setup);
    KWPrintMargins margins = PageSetupMargins(setup);
    // The flags set the unit to thousandths of an inch, so 1000 is one inch.
    EXPECT_EQ(1000, margins.left);
    EXPECT_EQ(1000, margins.top);
    EXPECT_EQ(1000, margins.right);
    EXPECT_EQ(1000, margins.bottom);
    EXPECT_EQ(static_cast<DWORD>(PSD_MARGINS | PSD_INTHOUSANDTHSOFINCHES), setup.dialog.Flags);
    EXPECT_EQ(nullptr, setup.dialog.hDevMode);
    EXPECT_EQ(nullptr, setup.dialog.hDevNames);
    ReleasePageSetup(setup);
}

TEST(PrintPageSetupTest, PrinterBlocksAreCopiedWhole) {
    // The seven bytes leave out the terminating null, so a copy made as a string would not do.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 7);
    memcpy(GlobalLock(block), "printer", 7);
    GlobalUnlock(block);
    HGLOBAL copy = CopyGlobalBlock(block);
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(block, copy);
    // The system may round a block up, so the sizes are compared with each other and not with 7.
    ASSERT_EQ(GlobalSize(block), GlobalSize(copy));
    EXPECT_EQ(0, memcmp(GlobalLock(copy), "printer", 7));
    GlobalUnlock(copy);
    GlobalFree(copy);
    GlobalFree(block);
    EXPECT_EQ(nullptr, CopyGlobalBlock(nullptr));
}

}  // namespace
