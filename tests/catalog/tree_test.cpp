/*
 * Adds documents and versions to a catalog that stands on a tree, then reads the outcome back from
 * the item texts, the records, the icons, the changed mark and the owner's notices. The fixture
 * holds the catalog, the tree, the icon source, the file types and the owner; its helpers work on
 * these same objects. Add gives the new document's item, and ParentOf leads from there to the
 * category. Tests that need another icon source or a failing tree build their own catalog over the
 * fixture's types. Before a step's effect on the changed mark is checked, the mark is cleared,
 * since the setup has set it already.
 */
#include <gtest/gtest.h>

#include "base/paths.h"
#include "catalog/catalogtext.h"
#include "catalogfixture.h"

using TreeTest = CatalogTest;

// A single AddDocument call makes two items: the category for the extension, if there is none yet,
// and the document below it. The new document starts with no archive name, state 0 and no save
// time.
TEST_F(TreeTest, AddDocumentMakesCategoryAndDocument) {
    std::string path = Doc("a/Plan.doc");
    KWItem doc = Add(path);
    KWItem cat = catalog.ParentOf(doc);
    ASSERT_NE(cat, KW_NO_ITEM);
    EXPECT_EQ(Text(cat), "Word Document");
    EXPECT_EQ(Text(doc), "Plan.doc");

    CategoryItem* c = catalog.GetCategoryRecord(cat);
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(c->extension, ".doc");
    EXPECT_STREQ(c->programPath, "/apps/WINWORD.EXE");
    EXPECT_EQ(c->settings.saveTrigger, 0);
    EXPECT_EQ(c->settings.maxVersions, 50);

    DocumentItem* d = catalog.GetDocumentRecord(doc);
    ASSERT_NE(d, nullptr);
    EXPECT_STREQ(d->path, path.c_str());
    EXPECT_TRUE(d->archiveName.IsEmpty());
    EXPECT_EQ(d->trackingState, 0);
    EXPECT_EQ(d->lastSaved, 0u);
    // Counts the characters of the file name alone: "Plan.doc" has 8. The length stays 8 when the
    // item's text gains a number such as " (#2)".
    EXPECT_EQ(d->nameLength, 8);
    EXPECT_EQ(d->duplicateNumber, 0);
    CKWString root;
    GetPathRoot(path.c_str(), &root);
    // The expected type is asked of the platform for the root of the same path, so the check holds
    // on whatever drive the test folder lies.
    EXPECT_EQ(d->driveType, static_cast<uint32_t>(PlatGetDriveType(root)));
    int image = -1, selected = -1;
    ASSERT_TRUE(tree.GetImages(doc, &image, &selected));
    EXPECT_EQ(image, c->documentIcon);
    EXPECT_EQ(selected, image);
    // Adding an item does not select it; the kind changes when the tree's selection does.
    EXPECT_EQ(catalog.GetSelectionKind(), RECORD_NONE);
    tree.Select(doc);
    EXPECT_EQ(catalog.GetSelectionKind(), RECORD_DOCUMENT);
}

// A category takes the defaults in force when it is made, and its new document shows the same
// values. The defaults belong to one catalog: a second one over the same types still starts with
// 50 versions, not 7.
TEST_F(TreeTest, NewCategoriesTakeTheirCatalogsDefaults) {
    ItemSettings defaults = StartupDefaultSettings();
    defaults.maxVersions = 7;
    defaults.intervalMinutes = 30;
    catalog.SetChanged(false);
    catalog.SetDefaultSettings(defaults);
    EXPECT_FALSE(catalog.IsChanged()) << "the defaults are no item";
    KWItem doc = Add(Doc("Plan.doc"));
    const ItemSettings& taken = catalog.GetCategoryRecord(catalog.ParentOf(doc))->settings;
    EXPECT_EQ(taken.maxVersions, 7);
    EXPECT_EQ(taken.intervalMinutes, 30);
    EXPECT_EQ(catalog.GetDocumentRecord(doc)->settings.maxVersions, 7);
    // Each catalog has its own.
    CKWMemoryTree otherTree;
    CKWCatalog other(&otherTree, &icons, &types);
    EXPECT_EQ(other.DefaultSettings().maxVersions, 50);
}

// The first of several equal names stands bare, and the later ones get the lowest free number from
// 2 up. With #2 and #3 in use and the bare name freed by a removal, the next document takes the
// bare name and the one after it #4.
TEST_F(TreeTest, NamesakesAreNumberedAndNumbersAreReused) {
    KWItem first = Add(Doc("a/Plan.doc"));
    KWItem second = Add(Doc("b/Plan.doc"));
    KWItem third = Add(Doc("c/Plan.doc"));
    EXPECT_EQ(Text(second), "Plan.doc (#2)");
    EXPECT_EQ(Text(third), "Plan.doc (#3)");
    EXPECT_EQ(catalog.GetDocumentRecord(second)->nameLength, 8);
    EXPECT_EQ(catalog.GetDocumentRecord(second)->duplicateNumber, 2);

    // Letter case of the path does not make a new document.
    KWItem again = KW_NO_ITEM;
    std::string other = Doc("a/Plan.doc", false);
    // The name "Plan.doc" is the last 8 characters of the path, so size() - 8 is the place of its
    // "P". The path now ends in "plan.doc" and differs from the first one in that letter alone.
    other.replace(other.size() - 8, 1, "p");
    // The refusal still hands out an item: the document already there, so a caller can go on with
    // it.
    EXPECT_EQ(catalog.AddDocument(other.c_str(), &again), ERR_ALREADY_EXISTS);
    EXPECT_EQ(again, first);
    EXPECT_EQ(catalog.CountDocuments(catalog.ParentOf(first)), 3);

    ASSERT_EQ(catalog.RemoveDocumentItem(first), 0);
    KWItem fourth = Add(Doc("d/Plan.doc"));
    EXPECT_EQ(Text(fourth), "Plan.doc");
    EXPECT_EQ(catalog.GetDocumentRecord(fourth)->duplicateNumber, 0);
    // Removing a namesake does not renumber the rest; their texts stay as they were.
    EXPECT_EQ(Text(second), "Plan.doc (#2)");
    KWItem fifth = Add(Doc("e/Plan.doc"));
    EXPECT_EQ(Text(fifth), "Plan.doc (#4)");
}

// MakeDocumentRecord fills a record and a text but inserts nothing. Its fourth argument names the
// item whose number may be kept: a document moved from b to z stays "#2" because the name itself
// is the same.
TEST_F(TreeTest, KeptNumberSurvivesRelocationOfTheSameName) {
    Add(Doc("a/Plan.doc"));
    KWItem second = Add(Doc("b/Plan.doc"));
    DocumentItem record = *catalog.GetDocumentRecord(second);
    CKWString text;
    std::string moved = Doc("z/Plan.doc");
    EXPECT_EQ(catalog.MakeDocumentRecord(catalog.ParentOf(second), moved.c_str(), &record, second, &text), 0);
    EXPECT_STREQ(text, "Plan.doc (#2)");
    EXPECT_STREQ(record.path, moved.c_str());
    // Without the kept item the number would be the next free one.
    DocumentItem fresh;
    // The bare name and #2 are held by the two documents in the tree, so a record for a new item
    // gets #3.
    EXPECT_EQ(catalog.MakeDocumentRecord(catalog.ParentOf(second), moved.c_str(), &fresh, KW_NO_ITEM, &text), 0);
    EXPECT_STREQ(text, "Plan.doc (#3)");
}

// Categories are keyed by extension, so .XLS and .xlsx stand apart and can start with different
// settings: saveTrigger is 1 for the first and 0 for the second. A document takes over the value
// of its category.
TEST_F(TreeTest, CategoriesByTypeAndExtension) {
    KWItem xls = Add(Doc("Sheet.XLS"));
    KWItem xlsx = Add(Doc("Sheet.xlsx"));
    KWItem bare = Add(Doc("Makefile"));
    EXPECT_EQ(catalog.GetCategoryRecord(catalog.ParentOf(xls))->settings.saveTrigger, 1);
    EXPECT_EQ(catalog.GetCategoryRecord(catalog.ParentOf(xlsx))->settings.saveTrigger, 0);
    EXPECT_EQ(catalog.GetDocumentRecord(xls)->settings.saveTrigger, 1);
    KWItem bareCategory = catalog.ParentOf(bare);
    EXPECT_STREQ(catalog.GetCategoryRecord(bareCategory)->extension, "");
    EXPECT_EQ(Text(bareCategory), "File");
    EXPECT_EQ(catalog.FindCategory(""), bareCategory);
    // The key ignores letter case: a second spelling joins the first category.
    KWItem lower = Add(Doc("other.xls"));
    EXPECT_EQ(catalog.ParentOf(lower), catalog.ParentOf(xls));
    // The category keeps the spelling of the document that made it; the later "other.xls" does not
    // rewrite it.
    EXPECT_STREQ(catalog.GetCategoryRecord(catalog.ParentOf(xls))->extension, ".XLS");
    // Four documents give three categories: .XLS with two documents, .xlsx, and the one for the
    // name without an extension.
    EXPECT_EQ(catalog.CountCategories(), 3);
}

// ChooseIcons treats programs and icon files apart from ordinary documents. A program registered
// for .exe is not reported for tool.exe, while the one registered for .dll is reported for
// lib.dll.
TEST_F(TreeTest, ProgramsAndIconFilesGetTheirIcons) {
    types.programs[".exe"] = "/apps/shell.exe";
    types.programs[".dll"] = "/apps/loader.exe";
    // The flag newer goes to the icon source. For pic.ico it changes the category's icon from
    // NO_ICON to DEFAULT_ICON, while the document's icon is UNASSOCIATED_ICON both times.
    struct Case { const char* name; bool newer; const char* program; int categoryIcon; int documentIcon; };
    const Case cases[] = {
        {"tool.exe", true, "", CKWFixedIcons::DEFAULT_ICON, CKWFixedIcons::DEFAULT_ICON},
        {"tool.COM", false, "", CKWFixedIcons::NO_ICON, CKWFixedIcons::NO_ICON},
        {"lib.dll", false, "/apps/loader.exe", CKWFixedIcons::NO_ICON, CKWFixedIcons::NO_ICON},
        {"pic.ico", true, "", CKWFixedIcons::DEFAULT_ICON, CKWFixedIcons::UNASSOCIATED_ICON},
        {"pic.ico", false, "", CKWFixedIcons::NO_ICON, CKWFixedIcons::UNASSOCIATED_ICON},
        {"Plan.doc", false, "/apps/WINWORD.EXE", CKWFixedIcons::NO_ICON, CKWFixedIcons::UNASSOCIATED_ICON},
    };
    for (const Case& c : cases) {
        CKWFixedIcons shellIcons(c.newer);
        // A fresh tree and catalog for each case keep one row's outcome from leaning on the row
        // before; the registered types are shared.
        CKWMemoryTree t;
        CKWCatalog cat(&t, &shellIcons, &types);
        CKWString program;
        // The outputs start at -7, so an icon that ChooseIcons left unset would be compared as -7
        // and not as a leftover of the previous case.
        int32_t categoryIcon = -7, documentIcon = -7;
        EXPECT_EQ(cat.ChooseIcons(Doc(c.name, false).c_str(), &program, &categoryIcon, &documentIcon), 0) << c.name;
        EXPECT_STREQ(program, c.program) << c.name;
        EXPECT_EQ(categoryIcon, c.categoryIcon) << c.name;
        EXPECT_EQ(documentIcon, c.documentIcon) << c.name;
    }
}

// The items are added out of order, so the expected lists cannot come from insertion order.
// Categories sort by the text shown, not by extension or age: "Bitmap Image" comes first although
// its document was added last.
TEST_F(TreeTest, SiblingsStandInAlphabeticalOrder) {
    types.typeNames[".txt"] = "Text Document";
    types.typeNames[".bmp"] = "Bitmap Image";
    Add(Doc("b.doc"));
    Add(Doc("A.doc"));
    Add(Doc("c.doc"));
    Add(Doc("x.txt"));
    Add(Doc("y.bmp"));
    EXPECT_EQ(Texts(KW_NO_ITEM), (std::vector<std::string>{"Bitmap Image", "Text Document", "Word Document"}));
    // The lookup uses ".DOC" for a category made from ".doc", so it relies on the key ignoring
    // letter case.
    EXPECT_EQ(Texts(catalog.FindCategory(".DOC")), (std::vector<std::string>{"A.doc", "b.doc", "c.doc"}));
}

// The catalog appends versions as they are handed over and does not sort them: times 30, 10, 20
// stay in that order. The list runs from oldest to newest only if the caller adds them so.
TEST_F(TreeTest, VersionsAreAppendedOldestFirst) {
    // This namesake makes the document under test "Plan.doc (#2)". The version texts below must
    // still begin with plain "Plan.doc", without the number.
    Add(Doc("a/Plan.doc"));
    KWItem doc = Add(Doc("b/Plan.doc"));
    KWItem v1 = AddVersionAt(doc, TimeAt(30));
    KWItem v2 = AddVersionAt(doc, TimeAt(10), "Older name.doc");
    KWItem v3 = AddVersionAt(doc, TimeAt(20));
    EXPECT_EQ(Texts(doc), (std::vector<std::string>{VersionText("Plan.doc", TimeAt(30)).Get(),
                                                    VersionText("Older name.doc", TimeAt(10)).Get(),
                                                    VersionText("Plan.doc", TimeAt(20)).Get()}));
    // rfind with start position 0 can match at the very beginning only, so this is a test for the
    // prefix.
    EXPECT_EQ(Text(v1).rfind("Plan.doc  - ", 0), 0u);
    // The length belongs to the version's own name: "Older name.doc" has 14 characters, although
    // the document's name has 8.
    EXPECT_EQ(catalog.GetVersionRecord(v2)->nameLength, 14);
    EXPECT_EQ(catalog.GetVersionRecord(v1)->nameLength, 8);
    EXPECT_EQ(catalog.GetVersionRecord(v3)->time, TimeAt(20));
    // The document's time follows the version added last, not the latest time: it is 20 here
    // although a version of time 30 is in the list.
    EXPECT_EQ(catalog.GetDocumentRecord(doc)->lastSaved, TimeAt(20));

    int index = -1;
    EXPECT_EQ(catalog.GetVersionIndex(v1, &index), 0);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(catalog.GetVersionIndex(v3, &index), 0);
    EXPECT_EQ(index, catalog.CountVersions(doc) - 1);
    EXPECT_EQ(catalog.GetVersionIndex(doc, &index), 0) << "a document is a child of its category";
    // An index is a place among the children of a parent. A category stands at the top and has
    // none, so the call fails.
    EXPECT_EQ(catalog.GetVersionIndex(catalog.ParentOf(doc), &index), KW_FAILED);

    int image = -1, selected = -1;
    tree.GetImages(v2, &image, &selected);
    EXPECT_EQ(image, VERSION_ICON);
    EXPECT_EQ(selected, VERSION_ICON);

    // Without the update flag the document keeps its time.
    VersionItem record;
    record.time = TimeAt(99);
    KWItem v4 = KW_NO_ITEM;
    EXPECT_EQ(catalog.AddVersion(doc, nullptr, record, &v4, false), 0);
    EXPECT_EQ(catalog.GetDocumentRecord(doc)->lastSaved, TimeAt(20));
    // A version can be added below a document only; a category as parent is refused.
    EXPECT_EQ(catalog.AddVersion(catalog.ParentOf(doc), nullptr, record, &v4, false), KW_FAILED);
}

// Leaving state 0 stores the item's two icons in the record and shows the warning icon; going back
// to 0 puts them back. State 1 is refused from state 0 but accepted from TRACKING_UNREACHABLE.
TEST_F(TreeTest, TrackingStateSwapsTheIconAndBack) {
    KWItem doc = Add(Doc("Plan.doc"));
    // Two different numbers, so that mixing up the normal and the selected icon would show.
    tree.SetImages(doc, 7, 8);
    catalog.SetChanged(false);

    EXPECT_EQ(catalog.SetTrackingState(doc, 1), KW_FAILED);
    EXPECT_EQ(catalog.GetDocumentRecord(doc)->trackingState, 0);
    EXPECT_EQ(catalog.SetTrackingState(doc, 0), 0);

    EXPECT_EQ(catalog.SetTrackingState(doc, TRACKING_UNREACHABLE), 0);
    int image = -1, selected = -1;
    tree.GetImages(doc, &image, &selected);
    EXPECT_EQ(image, WARNING_ICON);
    EXPECT_EQ(selected, WARNING_ICON);
    DocumentItem* d = catalog.GetDocumentRecord(doc);
    EXPECT_EQ(d->trackingState, 2);
    EXPECT_EQ(d->savedImage, 7);
    EXPECT_EQ(d->savedSelectedImage, 8);

    // A second switch keeps the first saved images.
    EXPECT_EQ(catalog.SetTrackingState(doc, TRACKING_UNREACHABLE), 0);
    EXPECT_EQ(catalog.SetTrackingState(doc, 1), 0);
    // Storing the icons again at the second switch would save the warning icon over 7, and the way
    // back to state 0 could no longer restore the real one.
    EXPECT_EQ(d->savedImage, 7);

    EXPECT_EQ(catalog.SetTrackingState(doc, 0), 0);
    tree.GetImages(doc, &image, &selected);
    EXPECT_EQ(image, 7);
    EXPECT_EQ(selected, 8);
    EXPECT_EQ(d->trackingState, 0);
    EXPECT_FALSE(catalog.IsChanged()) << "the state is written with the next save another change causes";
    EXPECT_EQ(catalog.SetTrackingState(catalog.ParentOf(doc), 2), KW_FAILED);
}

// The owner is told while the item can still be named, a parent before its children and the
// children in list order. Removing one item therefore gives a notice for everything below it too.
TEST_F(TreeTest, OwnerHearsOfEachItemBeforeItGoes) {
    KWItem doc = Add(Doc("Plan.doc"));
    KWItem other = Add(Doc("Zed.doc"));
    AddVersionAt(doc, TimeAt(1));
    AddVersionAt(doc, TimeAt(2));
    AddVersionAt(other, TimeAt(3));
    KWItem cat = catalog.ParentOf(doc);

    ASSERT_EQ(catalog.RemoveDocumentItem(doc), 0);
    EXPECT_EQ(owner.notices, (std::vector<std::string>{"deleting Plan.doc",
                                                        "deleting " + std::string(VersionText("Plan.doc", TimeAt(1))),
                                                        "deleting " + std::string(VersionText("Plan.doc", TimeAt(2)))}));
    owner.notices.clear();
    catalog.SetChanged(false);
    ASSERT_EQ(catalog.RemoveCategoryItem(cat), 0);
    // "Plan.doc" is gone already, so the category's removal tells of itself, the one document left
    // and that document's version.
    EXPECT_EQ(owner.notices, (std::vector<std::string>{"deleting Word Document", "deleting Zed.doc",
                                                        "deleting " + std::string(VersionText("Zed.doc", TimeAt(3)))}));
    EXPECT_TRUE(catalog.IsChanged());
    EXPECT_EQ(catalog.CountCategories(), 0);

    // Without an owner nothing is told and removal still works.
    catalog.SetOwner(nullptr);
    Add(Doc("Plan.doc"));
    owner.notices.clear();
    EXPECT_EQ(catalog.RemoveAllItems(), 0);
    EXPECT_TRUE(owner.notices.empty());
    EXPECT_EQ(tree.GetRoot(), KW_NO_ITEM);
}

// The mark is cleared before each change under test; otherwise the mark left by the step before
// would let the check pass on its own.
TEST_F(TreeTest, ChangesSetTheChangedMark) {
    KWItem doc = Add(Doc("Plan.doc"));
    EXPECT_TRUE(catalog.IsChanged());
    catalog.SetChanged(false);
    DocumentItem copy = *catalog.GetDocumentRecord(doc);
    copy.lastSaved = 5;
    EXPECT_EQ(catalog.ReplaceDocumentRecord(doc, copy), 0);
    EXPECT_TRUE(catalog.IsChanged());
    EXPECT_EQ(catalog.GetDocumentRecord(doc)->lastSaved, 5u);
    copy.lastSaved = 6;
    EXPECT_EQ(catalog.GetDocumentRecord(doc)->lastSaved, 5u) << "the tree keeps its own copy";
    catalog.SetChanged(false);
    EXPECT_EQ(catalog.SetText(doc, "Renamed.doc"), 0);
    EXPECT_TRUE(catalog.IsChanged());
    CKWString text;
    EXPECT_EQ(catalog.GetDocumentText(doc, &text), 0);
    EXPECT_STREQ(text, "Renamed.doc");
}

namespace {
// Refuses the insertion numbered `refuse` (1 = the next one).
class RefusingTree : public CKWMemoryTree {
public:
    int refuse = 0;
    KWItem InsertItem(KWItem parent, KWInsertPlace place, const char* text, int image, int selectedImage,
                      std::unique_ptr<CatalogRecord> record) override {
        // Counts down once per insertion and refuses when it reaches 0. With 2 the first insertion
        // passes and the second is refused. Starting from 0 it goes to -1 and refuses nothing, so
        // one refusal does not disturb later insertions. A refused record is freed with the
        // parameter that owns it.
        if (--refuse == 0) return KW_NO_ITEM;
        return CKWMemoryTree::InsertItem(parent, place, text, image, selectedImage, std::move(record));
    }
};
}

TEST_F(TreeTest, RefusedInsertionLeavesNothingBehind) {
    RefusingTree refusing;
    CKWCatalog cat(&refusing, &icons, &types);
    // Any value but KW_NO_ITEM would do. It shows that a failing AddDocument resets the output
    // instead of leaving the caller's old item in it.
    KWItem item = reinterpret_cast<KWItem>(&refusing);
    refusing.refuse = 1;
    EXPECT_EQ(cat.AddDocument(Doc("Plan.doc").c_str(), &item), KW_FAILED);
    EXPECT_EQ(item, KW_NO_ITEM);
    EXPECT_EQ(refusing.GetRoot(), KW_NO_ITEM);

    // The document refused: its new category stays, empty.
    refusing.refuse = 2;
    // For a new extension the category is insertion 1 and the document insertion 2, so it is the
    // document that fails here.
    EXPECT_EQ(cat.AddDocument(Doc("Plan.doc").c_str(), &item), KW_FAILED);
    EXPECT_EQ(item, KW_NO_ITEM);
    EXPECT_EQ(cat.CountCategories(), 1);
    EXPECT_EQ(cat.CountDocuments(cat.FirstCategory()), 0);

    // The category left over from the failed call is used again, and the countdown is past 0, so
    // the document goes in.
    EXPECT_EQ(cat.AddDocument(Doc("Plan.doc").c_str(), &item), 0);
    refusing.refuse = 1;
    VersionItem v;
    KWItem version = KW_NO_ITEM;
    EXPECT_EQ(cat.AddVersion(item, nullptr, v, &version, true), KW_FAILED);
    EXPECT_EQ(version, KW_NO_ITEM);
    EXPECT_EQ(cat.CountVersions(item), 0);
    // The update flag is set, yet the refused version must not move the document's time.
    EXPECT_EQ(cat.GetDocumentRecord(item)->lastSaved, 0u);
    cat.RemoveAllItems();
}

// The name alone has more than 300 characters. The length is refused before anything is inserted,
// so no empty category stays behind, unlike after a refused insertion.
TEST_F(TreeTest, OverlongPathIsRefused) {
    std::string path = dir.Path() + PLAT_PATH_SEPARATOR + std::string(300, 'x') + ".doc";
    KWItem item = KW_NO_ITEM;
    EXPECT_EQ(catalog.AddDocument(path.c_str(), &item), ERR_FILENAME_EXCED_RANGE);
    EXPECT_EQ(catalog.CountCategories(), 0);
}
