// Finding documents by path and numbering namesakes answer what a walk over
// the category's documents answers, through every change of the tree.
#include <gtest/gtest.h>

#include <cstring>

#include "base/paths.h"
#include "catalogfixture.h"

namespace {
enum Op { ADD, REMOVE, RELOCATE, RENAME, DUPLICATE, REMOVE_CATEGORY, REMOVE_VERSIONS };

struct Step {
    Op op;
    const char* path;   // a document of the test folder
    const char* other;  // RELOCATE: the new path; RENAME: the new text; REMOVE_CATEGORY: the extension
};

const Step kSteps[] = {
    {ADD, "a/Plan.doc", nullptr},
    {ADD, "b/Plan.doc", nullptr},
    {ADD, "c/Plan.doc", nullptr},
    {ADD, "a/Memo.txt", nullptr},
    {ADD, "x/plan.doc", nullptr},  // another name: the letter case of a name counts
    {ADD, "b/Memo.txt", nullptr},
    {REMOVE, "a/Plan.doc", nullptr},
    {ADD, "d/Plan.doc", nullptr},  // takes the free number 0 again
    {RELOCATE, "b/Plan.doc", "e/Report.doc"},
    {RELOCATE, "c/Plan.doc", "f/Plan.doc"},  // keeps its number
    {ADD, "g/Plan.doc", nullptr},
    {DUPLICATE, "d/Plan.doc", nullptr},  // as a catalog file may hold it
    {REMOVE, "d/Plan.doc", nullptr},     // the first of the two goes
    {RENAME, "g/Plan.doc", "Other.doc"},
    {ADD, "h/Plan.doc", nullptr},
    {REMOVE_VERSIONS, "f/Plan.doc", nullptr},
    {REMOVE_CATEGORY, nullptr, ".txt"},
    {ADD, "b/Memo.txt", nullptr},
    {RELOCATE, "e/Report.doc", "a/PLAN.DOC"},
};

const char* const kProbes[] = {"a/Plan.doc", "a/PLAN.DOC", "b/Plan.doc", "x/plan.doc", "c/Plan.doc", "d/Plan.doc",
                               "e/Report.doc", "E/REPORT.DOC", "f/Plan.doc", "g/Plan.doc", "h/Plan.doc",
                               "a/Memo.txt", "b/Memo.txt", "z/Plan.doc"};

class IndexTest : public CatalogTest {
protected:
    KWItem WalkFind(KWItem category, const std::string& path) {
        for (KWItem item = catalog.FirstDocument(category); item; item = catalog.NextDocument(item)) {
            DocumentItem* record = catalog.GetDocumentRecord(item);
            if (record && EqualIgnoringAsciiCase(record->path.Get(), path)) return item;
        }
        return KW_NO_ITEM;
    }
    static bool EqualIgnoringAsciiCase(const char* a, const std::string& b) {
        if (strlen(a) != b.size()) return false;
        for (size_t i = 0; i < b.size(); ++i) {
            char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] + 32) : a[i];
            char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] + 32) : b[i];
            if (x != y) return false;
        }
        return true;
    }
    // The number a new document of that name would get, found by walking.
    int16_t WalkNumber(KWItem category, const std::string& name) {
        for (int16_t number = 0;; number = number == 0 ? 2 : static_cast<int16_t>(number + 1)) {
            bool taken = false;
            for (KWItem item = catalog.FirstDocument(category); item; item = catalog.NextDocument(item)) {
                DocumentItem* record = catalog.GetDocumentRecord(item);
                std::string text = Text(item);
                taken = taken || (record && record->duplicateNumber == number &&
                                  record->nameLength == static_cast<int16_t>(name.size()) &&
                                  text.compare(0, name.size(), name) == 0 && text.size() >= name.size());
            }
            if (!taken) return number;
        }
    }
    KWItem Find(const char* relative) {
        std::string path = Doc(relative, false);
        for (KWItem c = catalog.FirstCategory(); c; c = catalog.NextCategory(c))
            if (KWItem d = WalkFind(c, path)) return d;
        return KW_NO_ITEM;
    }

    void Apply(const Step& step) {
        KWItem document = step.path ? Find(step.path) : KW_NO_ITEM;
        switch (step.op) {
        case ADD: {
            KWItem added = Add(Doc(step.path));
            AddVersionAt(added, TimeAt(1));
            AddVersionAt(added, TimeAt(2));
            break;
        }
        case REMOVE: ASSERT_EQ(catalog.RemoveDocumentItem(document), 0); break;
        case RELOCATE: {
            // As the Locate command does it: record with the number kept, then the text.
            std::string newPath = Doc(step.other, false);
            DocumentItem copy = *catalog.GetDocumentRecord(document);
            CKWString text;
            catalog.MakeDocumentRecord(catalog.ParentOf(document), newPath.c_str(), &copy, document, &text);
            ASSERT_EQ(catalog.ReplaceDocumentRecord(document, copy), 0);
            ASSERT_EQ(catalog.SetText(document, text), 0);
            break;
        }
        case RENAME: ASSERT_EQ(catalog.SetText(document, step.other), 0); break;
        case DUPLICATE: {
            KWItem twin = KW_NO_ITEM;
            ASSERT_EQ(catalog.InsertDocument(catalog.ParentOf(document), Text(document).c_str(), 0,
                                             *catalog.GetDocumentRecord(document), &twin),
                      0);
            break;
        }
        case REMOVE_VERSIONS:
            while (KWItem version = catalog.FirstVersion(document)) ASSERT_EQ(catalog.RemoveVersionItem(version), 0);
            break;
        case REMOVE_CATEGORY: ASSERT_EQ(catalog.RemoveCategoryItem(catalog.FindCategory(step.other)), 0); break;
        }
    }

    void ExpectIndexAgreesWithWalk(size_t stepIndex) {
        for (KWItem c = catalog.FirstCategory(); c; c = catalog.NextCategory(c)) {
            for (const char* probe : kProbes) {
                std::string path = Doc(probe, false);
                EXPECT_EQ(catalog.FindDocument(c, path.c_str()), WalkFind(c, path))
                    << "after step " << stepIndex << ", " << probe;
                DocumentItem record;
                CKWString text;
                catalog.MakeDocumentRecord(c, path.c_str(), &record, KW_NO_ITEM, &text);
                EXPECT_EQ(record.duplicateNumber, WalkNumber(c, PathFileName(path.c_str())))
                    << "after step " << stepIndex << ", " << probe;
            }
        }
    }
};

TEST_F(IndexTest, FindAndNumberingFollowEveryChange) {
    for (size_t i = 0; i < sizeof kSteps / sizeof *kSteps; ++i) {
        Apply(kSteps[i]);
        if (HasFatalFailure()) return;
        ExpectIndexAgreesWithWalk(i);
    }
    // Spot checks of the table's outcome.
    KWItem cat = catalog.FindCategory(".doc");
    EXPECT_EQ(catalog.FindDocument(cat, Doc("a/plan.doc", false).c_str()), Find("a/PLAN.DOC"));
    EXPECT_EQ(Text(Find("f/Plan.doc")), "Plan.doc (#3)");
    EXPECT_EQ(catalog.FindDocument(cat, Doc("g/Plan.doc", false).c_str()), Find("g/Plan.doc"));
}

TEST_F(IndexTest, AddingAKnownPathAnswersTheFirstOfItsCategory) {
    KWItem first = Add(Doc("a/Plan.doc"));
    KWItem category = catalog.ParentOf(first);
    KWItem twin = KW_NO_ITEM;
    ASSERT_EQ(catalog.InsertDocument(category, "Plan.doc", 0, *catalog.GetDocumentRecord(first), &twin), 0);
    KWItem again = KW_NO_ITEM;
    EXPECT_EQ(catalog.AddDocument(Doc("A/PLAN.doc", false).c_str(), &again), ERR_ALREADY_EXISTS);
    EXPECT_EQ(again, first);
    ASSERT_EQ(catalog.RemoveDocumentItem(first), 0);
    EXPECT_EQ(catalog.AddDocument(Doc("a/Plan.doc", false).c_str(), &again), ERR_ALREADY_EXISTS);
    EXPECT_EQ(again, twin);
    ASSERT_EQ(catalog.RemoveAllItems(), 0);
    EXPECT_EQ(catalog.AddDocument(Doc("a/Plan.doc", false).c_str(), &again), 0);
}
}  // namespace
