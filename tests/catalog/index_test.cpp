// Finding documents by path and numbering namesakes answer what a walk over
// the category's documents answers, through every change of the tree.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>

#include "base/paths.h"
#include "catalogfixture.h"

namespace {
// The changes that can make a lookup by path or a namesake's number go stale; Apply carries them
// out.
enum Op { ADD, REMOVE, RELOCATE, RENAME, DUPLICATE, REMOVE_CATEGORY, REMOVE_VERSIONS };

// One row of the script. Rows build on the state left by those before them, so moving or removing
// one changes the numbers that later rows get.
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

// Paths asked for after every step: some differ only in letter case, some are vacated by a removal
// or a relocation, and z/Plan.doc is never added, so lookups that should find nothing are checked
// too.
const char* const kProbes[] = {"a/Plan.doc", "a/PLAN.DOC", "b/Plan.doc", "x/plan.doc", "c/Plan.doc", "d/Plan.doc",
                               "e/Report.doc", "E/REPORT.DOC", "f/Plan.doc", "g/Plan.doc", "h/Plan.doc",
                               "a/Memo.txt", "b/Memo.txt", "z/Plan.doc"};

// Holds a slow model of the catalog beside the real one. WalkFind and WalkNumber work out the
// answers from the tree alone, Apply changes the tree, and ExpectIndexAgreesWithWalk compares the
// two.
class IndexTest : public CatalogTest {
protected:
    // Returns the first match in sibling order, which is the answer required when two documents
    // share a path.
    KWItem WalkFind(KWItem category, const std::string& path) {
        for (KWItem item = catalog.FirstDocument(category); item; item = catalog.NextDocument(item)) {
            DocumentItem* record = catalog.GetDocumentRecord(item);
            if (record && EqualIgnoringAsciiCase(record->path.Get(), path)) return item;
        }
        return KW_NO_ITEM;
    }
    static bool EqualIgnoringAsciiCase(const char* a, const std::string& b) {
        // Equal lengths are needed first: the loop below indexes both strings by the length of b.
        if (strlen(a) != b.size()) return false;
        for (size_t i = 0; i < b.size(); ++i) {
            // Only A to Z are folded, so 'P' (80) becomes 'p' (112) while bytes outside ASCII must
            // match exactly.
            char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] + 32) : a[i];
            char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] + 32) : b[i];
            if (x != y) return false;
        }
        return true;
    }
    // The number a new document of that name would get, found by walking.
    int16_t WalkNumber(KWItem category, const std::string& name) {
        // Tries 0, 2, 3 and so on, and never 1: the first document of a name has number 0 and the
        // second has 2. The loop ends because a category holds finitely many documents, so some
        // number is free.
        for (int16_t number = 0;; number = number == 0 ? 2 : static_cast<int16_t>(number + 1)) {
            bool taken = false;
            for (KWItem item = catalog.FirstDocument(category); item; item = catalog.NextDocument(item)) {
                DocumentItem* record = catalog.GetDocumentRecord(item);
                std::string text = Text(item);
                // A number is taken only by a document whose text starts with exactly this name,
                // letter case included. nameLength marks where the name ends in a text such as
                // "Plan.doc (#3)", so the suffix does not count.
                taken = taken || (record && record->duplicateNumber == number &&
                                  record->nameLength == static_cast<int16_t>(name.size()) &&
                                  text.compare(0, name.size(), name) == 0 && text.size() >= name.size());
            }
            if (!taken) return number;
        }
    }
    // Searches the categories in order by walking, so a fault in the index cannot lead a step to
    // the wrong document.
    KWItem Find(const char* relative) {
        std::string path = Doc(relative, false);
        for (KWItem c = catalog.FirstCategory(); c; c = catalog.NextCategory(c))
            if (KWItem d = WalkFind(c, path)) return d;
        return KW_NO_ITEM;
    }

    // The ASSERT macros return only from this function, so the caller has to ask HasFatalFailure
    // before it goes on.
    void Apply(const Step& step) {
        KWItem document = step.path ? Find(step.path) : KW_NO_ITEM;
        switch (step.op) {
        case ADD: {
            // Each document gets two versions, so the tree also has items below the documents and
            // REMOVE_VERSIONS has something to remove.
            KWItem added = Add(Doc(step.path));
            AddVersionAt(added, TimeAt(1));
            AddVersionAt(added, TimeAt(2));
            break;
        }
        case REMOVE: ASSERT_EQ(catalog.RemoveDocumentItem(document), 0); break;
        case RELOCATE: {
            // As the Locate command does it: record with the number kept, then the text.
            std::string newPath = Doc(step.other, false);
            // Works on a copy of the record. Passing the document itself marks the call as a
            // change to an existing item; KW_NO_ITEM, as used in the comparison below, asks for a
            // new one.
            DocumentItem copy = *catalog.GetDocumentRecord(document);
            CKWString text;
            catalog.MakeDocumentRecord(catalog.ParentOf(document), newPath.c_str(), &copy, document, &text);
            ASSERT_EQ(catalog.ReplaceDocumentRecord(document, copy), 0);
            ASSERT_EQ(catalog.SetText(document, text), 0);
            break;
        }
        case RENAME: ASSERT_EQ(catalog.SetText(document, step.other), 0); break;
        case DUPLICATE: {
            // The twin has the same path and number as its original. AddDocument would refuse that
            // path, so the item is inserted directly.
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

    // Asks for each probe in every category, also in those of another extension, where both sides
    // must answer that there is no such document.
    void ExpectIndexAgreesWithWalk(size_t stepIndex) {
        for (KWItem c = catalog.FirstCategory(); c; c = catalog.NextCategory(c)) {
            for (const char* probe : kProbes) {
                std::string path = Doc(probe, false);
                EXPECT_EQ(catalog.FindDocument(c, path.c_str()), WalkFind(c, path))
                    << "after step " << stepIndex << ", " << probe;
                // The record is only built and never inserted, so asking for the next free number
                // leaves the tree as it was.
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
        // Stops at the first failed step, since later rows would run on a tree they were not
        // written for.
        if (HasFatalFailure()) return;
        ExpectIndexAgreesWithWalk(i);
    }
    // Spot checks of the table's outcome.
    KWItem cat = catalog.FindCategory(".doc");
    EXPECT_EQ(catalog.FindDocument(cat, Doc("a/plan.doc", false).c_str()), Find("a/PLAN.DOC"));
    // a, b and c got 0, 2 and 3. The document of c moved to f within the same name and kept its 3,
    // although 2 had been freed by then.
    EXPECT_EQ(Text(Find("f/Plan.doc")), "Plan.doc (#3)");
    // The lookup goes by the path in the record, so this document is still found after its text
    // became Other.doc.
    EXPECT_EQ(catalog.FindDocument(cat, Doc("g/Plan.doc", false).c_str()), Find("g/Plan.doc"));
}

TEST_F(IndexTest, AddingAKnownPathAnswersTheFirstOfItsCategory) {
    KWItem first = Add(Doc("a/Plan.doc"));
    KWItem category = catalog.ParentOf(first);
    KWItem twin = KW_NO_ITEM;
    // Inserted directly to get two documents of one path, which AddDocument would not allow.
    ASSERT_EQ(catalog.InsertDocument(category, "Plan.doc", 0, *catalog.GetDocumentRecord(first), &twin), 0);
    KWItem again = KW_NO_ITEM;
    EXPECT_EQ(catalog.AddDocument(Doc("A/PLAN.doc", false).c_str(), &again), ERR_ALREADY_EXISTS);
    EXPECT_EQ(again, first);
    // With the first one gone, the path must lead to the twin and not to nothing or to the removed
    // item.
    ASSERT_EQ(catalog.RemoveDocumentItem(first), 0);
    EXPECT_EQ(catalog.AddDocument(Doc("a/Plan.doc", false).c_str(), &again), ERR_ALREADY_EXISTS);
    EXPECT_EQ(again, twin);
    // After this the path must count as new again, so the add returns 0.
    ASSERT_EQ(catalog.RemoveAllItems(), 0);
    EXPECT_EQ(catalog.AddDocument(Doc("a/Plan.doc", false).c_str(), &again), 0);
}
}  // namespace

namespace {
// The memory tree's sorted insertion against a list walked from the front,
// through in-order and out-of-order siblings, equal texts and renames.
TEST(MemoryTreeOrder, SortedInsertionMatchesAWalk) {
    // Some texts are equal, some differ only in letter case and one is empty, so ties in the order
    // come up often.
    const char* const texts[] = {"b", "B", "a", "c", "doc10.txt", "doc2.txt", "Doc1.txt", "a", "zeta", "", "b"};
    const size_t kinds = sizeof texts / sizeof *texts;
    CKWMemoryTree tree;
    KWItem parent = tree.InsertItem(KW_NO_ITEM, KW_INSERT_LAST, "category", 0, 0, std::unique_ptr<CatalogRecord>(new CategoryItem));
    // The expected siblings, in order, each with its text and the item the tree returned for it.
    std::vector<std::pair<std::string, KWItem>> model;
    // A fixed seed gives the same steps in every run, so a step number in a failure message can be
    // reproduced.
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t below) {
        // The arithmetic wraps at 32 bits by design. The upper half is used because the low bits
        // of such a generator repeat after short periods.
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % below;
    };
    for (int step = 0; step < 3000; ++step) {
        // The first half of every 500 steps keeps the siblings in order.
        uint32_t what = next(10);
        // 0 to 4 insert in sorted place, 5 appends, 6 and 7 delete, 8 and 9 rename. In the ordered
        // half the 5 becomes a sorted insertion, since appending could break the order.
        if (step % 500 < 250 && what == 5) what = 0;
        std::string text = texts[next(kinds)];
        if (what < 6 || model.empty()) {
            bool last = what == 5;  // now and then out of order
            KWItem item = tree.InsertItem(parent, last ? KW_INSERT_LAST : KW_INSERT_SORTED, text.c_str(), 0, 0,
                                          std::unique_ptr<CatalogRecord>(new DocumentItem));
            size_t at = model.size();
            // Not below the last sibling: appended; otherwise before the first one above it.
            bool append = model.empty() || PlatCompareNoCase(model.back().first.c_str(), text.c_str()) <= 0;
            // With [c][a], adding "b" gives [c][a][b], because the last sibling is not above it; a
            // plain walk would have put it before c. Equal texts are passed over, so "B" added to
            // [a][b][c] lands after b.
            if (!last && !append)
                for (at = 0; at < model.size() && PlatCompareNoCase(model[at].first.c_str(), text.c_str()) <= 0; ++at) {}
            model.insert(model.begin() + static_cast<long>(at), {text, item});
        } else if (what < 8) {
            size_t at = next(static_cast<uint32_t>(model.size()));
            ASSERT_TRUE(tree.DeleteItem(model[at].second));
            model.erase(model.begin() + static_cast<long>(at));
        } else {
            size_t at = next(static_cast<uint32_t>(model.size()));
            // In the ordered half, only the letter case changes: the order stays.
            if (step % 500 < 250) {
                text = model[at].first;
                for (char& c : text) c = static_cast<char>(isupper(static_cast<unsigned char>(c)) ? tolower(c) : toupper(c));
            }
            // A rename leaves the item at its place, so in the other half a random new text can
            // put the siblings out of order.
            ASSERT_TRUE(tree.SetText(model[at].second, text.c_str()));
            model[at].first = text;
        }
        // Now and then the siblings are put back in order, so both ways of finding the place are used.
        if (step % 500 == 499) {
            // The siblings are emptied, not sorted, so the next 250 steps start from nothing and
            // stay in order.
            while (!model.empty()) {
                ASSERT_TRUE(tree.DeleteItem(model.back().second));
                model.pop_back();
            }
        }
        std::vector<KWItem> items;
        for (KWItem item = tree.GetChild(parent); item; item = tree.GetNextSibling(item)) items.push_back(item);
        std::string seen, wanted;
        for (KWItem item : items) {
            char t[64];
            tree.GetText(item, t, sizeof t);
            seen += std::string("[") + t + "]";
        }
        for (auto& m : model) wanted += "[" + m.first + "]";
        ASSERT_EQ(seen, wanted) << "step " << step << " op " << what;
        ASSERT_EQ(items.size(), model.size()) << "step " << step;
        // The texts alone cannot tell two siblings named "a" apart, so the items themselves are
        // compared as well.
        for (size_t i = 0; i < items.size(); ++i) ASSERT_EQ(items[i], model[i].second) << "step " << step << ", " << i;
    }
}
}  // namespace
