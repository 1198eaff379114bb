/*
 * Checks how a tree of rows is turned into printed pages, without a window or a printer. FakeTree
 * supplies row text and rectangles, RecordingCanvas turns the drawing calls into log lines, and
 * PrintPages runs between the two, so a test compares the log or the page bounds with expected
 * text. The mapping tests cover the step before that: MakePageMapping and BodyHeight derive from
 * printer resolution and margins the body height that PrintPages takes as its page size.
 */
#include "core/printlayout.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "catalog/records.h"

namespace {

// One visible row of a fake tree; rows follow each other without gaps unless
// a height of 0 says the tree cannot give the row's rectangles.
struct FakeRow {
    // Left edge of the text in tree coordinates; the printed x is taken relative to the first
    // row's value.
    int32_t textLeft;
    int32_t height;
    // Not copied by the tree, so the string has to outlive it.
    const char* text;
    KWRecordKind kind;
    bool hasChild;
    bool expanded;
};

class FakeTree : public CKWPrintTree {
public:
    explicit FakeTree(std::vector<FakeRow> rows) : rows_(std::move(rows)) {
        int32_t y = 0;
        for (const FakeRow& r : rows_) {
            // The top is recorded before the height is added, so a row of height 0 shares its top
            // with the row after it.
            tops_.push_back(y);
            y += r.height;
        }
    }
    KWItem Root() override { return rows_.empty() ? KW_NO_ITEM : ItemAt(0); }
    KWItem NextVisible(KWItem item) override {
        // Past the last row the answer is KW_NO_ITEM, which ends the walk over the tree.
        size_t i = IndexOf(item) + 1;
        return i < rows_.size() ? ItemAt(i) : KW_NO_ITEM;
    }
    bool RowBottom(KWItem item, int32_t* bottom) override {
        size_t i = IndexOf(item);
        // The output stays untouched on failure, so the caller has to go by the return value.
        if (rows_[i].height == 0) return false;
        *bottom = tops_[i] + rows_[i].height;
        return true;
    }
    bool TextOrigin(KWItem item, int32_t* left, int32_t* top) override {
        size_t i = IndexOf(item);
        if (rows_[i].height == 0) return false;
        *left = rows_[i].textLeft;
        *top = tops_[i];
        return true;
    }
    void GetRow(KWItem item, Row* row) override {
        const FakeRow& r = rows_[IndexOf(item)];
        // snprintf cuts the text to the row's buffer and still terminates it.
        snprintf(row->text, sizeof row->text, "%s", r.text);
        row->hasChild = r.hasChild;
        row->expanded = r.expanded;
        row->kind = r.kind;
    }

private:
    // Handles are the row index plus one, so that the first row does not get a handle of value
    // zero; IndexOf takes the one off again.
    static KWItem ItemAt(size_t i) { return reinterpret_cast<KWItem>(i + 1); }
    static size_t IndexOf(KWItem item) { return reinterpret_cast<size_t>(item) - 1; }

    std::vector<FakeRow> rows_;
    std::vector<int32_t> tops_;
};

// Writes down what the printer would be asked, one line per call.
class RecordingCanvas : public CKWPrintCanvas {
public:
    bool StartPage(int32_t top, int32_t bottom) override {
        // Logged before the result is decided, so a page whose start fails still shows up in
        // Pages().
        log.push_back("page " + std::to_string(top) + "-" + std::to_string(bottom));
        // The counter is raised first, so failStartAt counts from 1 and its default of -1 matches
        // no call.
        return ++starts != failStartAt;
    }
    bool EndPage() override {
        log.push_back("end");
        return ++ends != failEndAt;
    }
    void BeginRow(KWPrintFont font) override {
        // Indexed by the KWPrintFont value, so the names must stay in the order of that enum.
        static const char* const NAMES[] = {"current", "regular", "bold", "italic"};
        font_ = NAMES[font];
    }
    void Text(int32_t x, int32_t y, const char* text, size_t length) override {
        // Takes exactly length characters, which makes a wrong length from the caller visible in
        // the log.
        log.push_back(font_ + " " + std::to_string(x) + "," + std::to_string(y) + " " +
                      std::string(text, length));
    }
    // Text drawn outside BeginRow and EndRow would be logged with the font "none" and fail the
    // comparison.
    void EndRow() override { font_ = "none"; }

    std::vector<std::string> Pages() const {
        std::vector<std::string> pages;
        // Keeps the bounds without the leading "page ", for example "0-32".
        for (const std::string& line : log)
            if (line.compare(0, 5, "page ") == 0) pages.push_back(line.substr(5));
        return pages;
    }

    std::vector<std::string> log;
    int failStartAt = -1, failEndAt = -1;

private:
    int starts = 0, ends = 0;
    std::string font_ = "none";
};

// Identical rows with neither children nor marker, so that page breaks depend on count and height
// alone.
std::vector<FakeRow> Documents(int count, int32_t height) {
    return std::vector<FakeRow>(count, FakeRow{38, height, "Letter.doc", RECORD_DOCUMENT, false, false});
}

TEST(PrintMappingTest, SixHundredDpiWithInchMarginsGivesTheKnownBody) {
    KWPrinterMetrics printer = {600, 600, 50, 50, 6400};
    KWPageMapping mapping = MakePageMapping(printer, PRINT_DEFAULT_MARGINS, 96);
    EXPECT_TRUE(mapping.isotropic);
    // One inch is 600 printer pixels; less the offset of 50 that leaves 550.
    EXPECT_EQ(550, mapping.originX);
    EXPECT_EQ(550, mapping.originY);
    EXPECT_EQ(96, mapping.screenDpi);
    // 6400 - 3 * 550 = 4750 printer pixels, which are 4750 * 96 / 600 = 760 units at 96 dpi.
    EXPECT_EQ(760, BodyHeight(printer, PRINT_DEFAULT_MARGINS, mapping));
}

TEST(PrintMappingTest, MappingFollowsResolutionsAndMargins) {
    struct Case {
        KWPrinterMetrics printer;
        KWPrintMargins margins;
        int32_t screenDpi;
        bool isotropic;
        // usedScreenDpi differs from screenDpi in the row that passes 0. The body may be negative:
        // (600 - 3 * 300) * 96 / 300 = -96.
        int32_t originX, originY, usedScreenDpi, body;
    } cases[] = {
        // Unequal resolutions need the anisotropic mode; x and y scale apart.
        {{300, 600, 25, 50, 6400}, {1000, 1000, 1000, 1000}, 96, false, 275, 550, 96, 760},
        // A display resolution that cannot be read counts as 96.
        {{600, 600, 50, 50, 6400}, {1000, 1000, 1000, 1000}, 0, true, 550, 550, 96, 760},
        {{600, 600, 50, 50, 6400}, {1000, 1000, 1000, 1000}, 120, true, 550, 550, 120, 950},
        // Half-inch margins on a 300 dpi page without offsets: 3300 - 150 - 150 - 150.
        {{300, 300, 0, 0, 3300}, {500, 500, 500, 500}, 96, true, 150, 150, 96, 912},
        // Margins are truncated to whole printer pixels.
        {{300, 300, 0, 0, 3300}, {333, 333, 0, 333}, 96, true, 99, 99, 96, 960},
        // Margins larger than the page leave a body of no height.
        {{300, 300, 0, 0, 600}, {1000, 1000, 1000, 1000}, 96, true, 300, 300, 96, -96},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        KWPageMapping mapping = MakePageMapping(c.printer, c.margins, c.screenDpi);
        EXPECT_EQ(c.isotropic, mapping.isotropic);
        EXPECT_EQ(c.originX, mapping.originX);
        EXPECT_EQ(c.originY, mapping.originY);
        EXPECT_EQ(c.usedScreenDpi, mapping.screenDpi);
        EXPECT_EQ(c.body, BodyHeight(c.printer, c.margins, mapping));
    }
}

TEST(PrintPaginationTest, PagesAreCutBetweenRowsAndFollowTheRange) {
    struct Case {
        const char* name;
        int rows;
        int32_t rowHeight;
        int32_t body;
        // The braces hold whether a range applies, then its first and last page, both counted from
        // 1.
        KWPageRange range;
        std::vector<std::string> pages;
        // Pages walked through, printed or not. Range 2 to 2 over five possible pages gives 2
        // counted but one printed, because the walk ends after the last wanted page.
        uint32_t counted;
    } cases[] = {
        {"empty tree", 0, 16, 760, PRINT_ALL_PAGES, {}, 0},
        {"all on one page", 5, 16, 760, PRINT_ALL_PAGES, {"0-80"}, 1},
        {"a row that ends on the body's end fits", 5, 16, 32, PRINT_ALL_PAGES,
         {"0-32", "32-64", "64-80"}, 3},
        {"one unit short leaves the row for the next page", 4, 16, 31, PRINT_ALL_PAGES,
         {"0-16", "16-32", "32-48", "48-64"}, 4},
        {"a row taller than the body still gets a page", 2, 50, 40, PRINT_ALL_PAGES,
         {"0-50", "50-100"}, 2},
        {"no body height: one row a page", 2, 16, -96, PRINT_ALL_PAGES, {"0-16", "16-32"}, 2},
        {"one page, range 2 to 3 prints nothing", 5, 16, 760, {true, 2, 3}, {}, 1},
        {"range 2 to 2 counts page 1 and stops before page 3", 10, 16, 32, {true, 2, 2},
         {"32-64"}, 2},
        {"range 2 to 9 over three pages", 5, 16, 32, {true, 2, 9}, {"32-64", "64-80"}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeTree tree(Documents(c.rows, c.rowHeight));
        RecordingCanvas canvas;
        // The final argument is the width kept free for the expand marker, not a row height.
        KWPrintOutcome outcome = PrintPages(tree, canvas, c.body, c.range, 16);
        EXPECT_EQ(c.pages, canvas.Pages());
        EXPECT_EQ(c.counted, outcome.pagesCounted);
        EXPECT_EQ(c.pages.size(), outcome.pagesPrinted);
        EXPECT_FALSE(outcome.stopped);
    }
}

TEST(PrintPaginationTest, RowsWithoutRectanglesCountSixteenPixelsAndAreNotDrawn) {
    std::vector<FakeRow> rows = Documents(3, 20);
    // A height of 0 makes both RowBottom and TextOrigin fail for the middle row.
    rows[1].height = 0;
    FakeTree tree(rows);
    RecordingCanvas canvas;
    // A body of 36 is filled exactly by the first row's 20 and the assumed 16, so the page break
    // falls right behind the assumed row.
    PrintPages(tree, canvas, 36, PRINT_ALL_PAGES, 16);
    // Row 2 is taken as 20..36; row 3's own rectangle is 20..40 since the fake
    // lays it out without row 2.
    std::vector<std::string> expected = {"page 0-36", "regular 16,0 Letter.doc", "end",
                                         "page 36-40", "regular 16,20 Letter.doc", "end"};
    EXPECT_EQ(expected, canvas.log);
}

// Six rows of 16 on a body of 32 would give three pages. A failure on the second, at its start or
// its end, must leave one page printed and keep the third from being started.
TEST(PrintPaginationTest, APageThatFailsStopsThePrint) {
    for (bool failStart : {true, false}) {
        SCOPED_TRACE(failStart ? "start fails" : "end fails");
        FakeTree tree(Documents(6, 16));
        RecordingCanvas canvas;
        (failStart ? canvas.failStartAt : canvas.failEndAt) = 2;
        KWPrintOutcome outcome = PrintPages(tree, canvas, 32, PRINT_ALL_PAGES, 16);
        EXPECT_TRUE(outcome.stopped);
        EXPECT_EQ(1u, outcome.pagesPrinted);
        EXPECT_EQ(std::vector<std::string>({"0-32", "32-64"}), canvas.Pages());
    }
}

// The root's textLeft of 19 becomes x 0, so 57 turns into 38 and, with the marker width of 12, the
// version text lands at 50. Rows without a marker are shifted by the same 12, which keeps text of
// one level aligned.
TEST(PrintRowsTest, FontsMarkersAndIndentationFollowTheTree) {
    FakeTree tree({
        {19, 16, ".doc", RECORD_CATEGORY, true, true},
        {38, 16, "Letter.doc", RECORD_DOCUMENT, true, true},
        {57, 16, "Letter.doc  - 1/2/2024", RECORD_VERSION, false, false},
        {38, 16, "Memo.doc", RECORD_DOCUMENT, true, false},
        {19, 16, ".txt", RECORD_CATEGORY, true, false},
        {19, 16, "(no record)", RECORD_NONE, false, false},
    });
    RecordingCanvas canvas;
    PrintPages(tree, canvas, 760, PRINT_ALL_PAGES, 12);
    std::vector<std::string> expected = {
        "page 0-96",
        "bold 0,0 - ",
        "bold 12,0 .doc",
        "regular 19,16 - ",
        "regular 31,16 Letter.doc",
        "italic 50,32 Letter.doc  - 1/2/2024",
        "regular 19,48 + ",
        "regular 31,48 Memo.doc",
        "bold 0,64 + ",
        "bold 12,64 .txt",
        "current 12,80 (no record)",
        "end",
    };
    EXPECT_EQ(expected, canvas.log);
}

TEST(PrintRowsTest, TextLeftOfTheRootIsKeptAtTheEdgeAndLongTextIsCut) {
    // Declared before the tree, which keeps just a pointer to these characters.
    std::string longText(120, 'x');
    FakeTree tree({
        {30, 16, ".doc", RECORD_CATEGORY, false, false},
        {10, 16, longText.c_str(), RECORD_DOCUMENT, false, false},
    });
    RecordingCanvas canvas;
    // KW_NO_ITEM as the end draws to the last row. The second row lies at 10 - 30 = -20, which is
    // raised to 0 before the 16 for the marker is added.
    DrawRows(tree, canvas, tree.Root(), KW_NO_ITEM, 16);
    // ASSERT, because the lines below index the log and must not run on a shorter one.
    ASSERT_EQ(2u, canvas.log.size());
    EXPECT_EQ("bold 16,0 .doc", canvas.log[0]);
    EXPECT_EQ("regular 16,16 " + std::string(PRINT_TEXT_BUFFER - 1, 'x'), canvas.log[1]);
}

TEST(PrintRowsTest, FontAndMarkerTables) {
    EXPECT_EQ(PRINT_FONT_BOLD, FontForKind(RECORD_CATEGORY));
    EXPECT_EQ(PRINT_FONT_REGULAR, FontForKind(RECORD_DOCUMENT));
    EXPECT_EQ(PRINT_FONT_ITALIC, FontForKind(RECORD_VERSION));
    EXPECT_EQ(PRINT_FONT_CURRENT, FontForKind(RECORD_NONE));
    // A kind outside the known ones leaves the font as it is, like a row without a record.
    EXPECT_EQ(PRINT_FONT_CURRENT, FontForKind(static_cast<KWRecordKind>(7)));
    EXPECT_STREQ("- ", ExpandMarker(true, true));
    EXPECT_STREQ("+ ", ExpandMarker(true, false));
    // Without children there is no marker, whatever the expanded flag says.
    EXPECT_EQ(nullptr, ExpandMarker(false, true));
}

}  // namespace
