/*
 * Checks the catalog's record types and the small lookups around them: default settings, the
 * extensions stored on closing, cloning, and the type names and icons used when the system has
 * none to offer. Most tests run a table of inputs or set fields by hand, and none needs a catalog
 * or a tree.
 */
#include <gtest/gtest.h>

#include "catalogfixture.h"

namespace {
// Compares field by field. A field added to ItemSettings has to be added here too, or the clone
// test would not notice its loss.
bool SameSettings(const ItemSettings& a, const ItemSettings& b) {
    return a.saveTrigger == b.saveTrigger && a.reserved == b.reserved && a.maxVersions == b.maxVersions &&
           a.intervalDays == b.intervalDays && a.intervalHours == b.intervalHours &&
           a.intervalMinutes == b.intervalMinutes;
}
}

TEST(Records, StartupDefaultsStoreWhenSavedKeepingFifty) {
    ItemSettings s = StartupDefaultSettings();
    EXPECT_EQ(s.saveTrigger, 0);
    EXPECT_EQ(s.reserved, 0);
    EXPECT_EQ(s.maxVersions, 50);
    EXPECT_EQ(s.intervalDays, 0);
    EXPECT_EQ(s.intervalHours, 0);
    EXPECT_EQ(s.intervalMinutes, 0);
}

// The extension must match as a whole and with its dot, in any letter case: ".Xls" does, ".xlsx"
// and "XLS" do not.
TEST(Records, SpecialTypesAreStoredWhenClosed) {
    struct Case { const char* extension; bool closed; };
    const Case cases[] = {
        {".P65", true}, {".p65", true}, {".T65", true}, {".t65", true}, {".XLS", true}, {".xls", true},
        {".Xls", true}, {".xlsx", false}, {".doc", false}, {"", false}, {".P6", false}, {"XLS", false},
    };
    ItemSettings defaults = StartupDefaultSettings();
    // Differs from the default of 50, so the check shows that the given defaults are used and not
    // the startup ones.
    defaults.maxVersions = 7;
    for (const Case& c : cases) {
        EXPECT_EQ(IsClosedTriggerType(c.extension), c.closed) << c.extension;
        ItemSettings s = NewCategorySettings(defaults, c.extension);
        EXPECT_EQ(s.saveTrigger, c.closed ? 1 : 0) << c.extension;
        EXPECT_EQ(s.maxVersions, 7) << c.extension << ": the rest comes from the defaults";
    }
}

TEST(Records, CloneCopiesEveryFieldAndOwnsItsStrings) {
    DocumentItem d;
    d.path = "C:\\a\\Plan.doc";
    d.archiveName = "Plan.kwd";
    d.settings = StartupDefaultSettings();
    d.settings.intervalHours = 3;
    d.driveType = 3;
    d.nameLength = 8;
    d.duplicateNumber = 2;
    d.trackingState = 2;
    d.savedImage = 9;
    d.savedSelectedImage = 10;
    d.lastSaved = 0x0123456789ABCDEFULL;
    std::unique_ptr<CatalogRecord> copy = d.Clone();
    // Changing the original after cloning shows that the copy has its own string and does not
    // point into the first record.
    d.path = "changed";
    DocumentItem* c = AsDocument(copy.get());
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(c->path, "C:\\a\\Plan.doc");
    EXPECT_STREQ(c->archiveName, "Plan.kwd");
    EXPECT_TRUE(SameSettings(c->settings, d.settings));
    EXPECT_EQ(c->driveType, 3u);
    EXPECT_EQ(c->nameLength, 8);
    EXPECT_EQ(c->duplicateNumber, 2);
    EXPECT_EQ(c->trackingState, 2);
    EXPECT_EQ(c->savedImage, 9);
    EXPECT_EQ(c->savedSelectedImage, 10);
    EXPECT_EQ(c->lastSaved, 0x0123456789ABCDEFULL);

    CategoryItem cat;
    EXPECT_EQ(cat.kind, RECORD_CATEGORY);
    EXPECT_EQ(cat.documentIcon, -1);
    // The As functions answer null for a record of another kind and for a null pointer, so callers
    // can test the result alone.
    EXPECT_EQ(AsDocument(&cat), nullptr);
    VersionItem v;
    EXPECT_EQ(v.kind, RECORD_VERSION);
    EXPECT_EQ(AsVersion(&v), &v);
    EXPECT_EQ(AsCategory(nullptr), nullptr);
}

TEST(TypeDescription, FallsBackToApplicationThenExtension) {
    // The description is tried in three steps: a registered type name, then the associated
    // program's file name without folder and ending, so /apps/Edit.exe gives "Edit", then the
    // extension in capitals before "File".
    FakeFileTypes types;
    types.typeNames[".doc"] = "Word Document";
    types.programs[".txt"] = "/apps/Edit.exe";
    struct Case { const char* path; const char* display; const char* type; };
    const Case cases[] = {
        {"/a/Plan.doc", "Plan.doc", "Word Document"},
        {"/a/read.txt", "read.txt", "Edit"},
        {"/a/notes.xyz", "notes.xyz", "XYZ File"},
        {"/a/mixed.Ab1", "mixed.Ab1", "AB1 File"},
        {"/a/Makefile", "Makefile", "File"},
    };
    for (const Case& c : cases) {
        CKWString display, type;
        GetTypeDescription(&types, c.path, &display, &type);
        EXPECT_STREQ(display, c.display) << c.path;
        EXPECT_STREQ(type, c.type) << c.path;
    }
    CKWNoFileTypes none;
    CKWString display, type, application("kept");
    GetTypeDescription(&none, "/x/report.txt", &display, &type);
    EXPECT_STREQ(type, "TXT File");
    // A result up to KW_SHELL_LAST_ERROR means failure, and the output string then keeps what it
    // held before the call.
    EXPECT_LE(none.FindAssociatedProgram("/x/report.txt", "", &application), KW_SHELL_LAST_ERROR);
    EXPECT_STREQ(application, "kept");
}

TEST(FixedIcons, AnswerTheFallbacksOfEachShell) {
    // The flag selects the shell. The newer one answers the default icon in all three cases, while
    // the older one tells a program without an icon from a file without an association.
    CKWFixedIcons newer(true), older(false);
    EXPECT_EQ(newer.IconForProgram(""), newer.DefaultIndex());
    EXPECT_EQ(newer.IconForProgram("/apps/x.exe"), newer.DefaultIndex());
    EXPECT_EQ(newer.IconForFile("/a/b.doc"), newer.DefaultIndex());
    EXPECT_EQ(older.IconForProgram(""), older.NoIconIndex());
    EXPECT_EQ(older.IconForProgram("/apps/x.exe"), older.NoIconIndex());
    EXPECT_EQ(older.IconForFile("/a/b.doc"), older.UnassociatedIndex());
}
