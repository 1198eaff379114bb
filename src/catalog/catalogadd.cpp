// Adding documents (with the category they need) and versions.
#include "catalog.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "../base/paths.h"
#include "catalogtext.h"

namespace {
// Whether the first `length` bytes of `text` are `name` exactly.
bool NameMatches(const char* text, const char* name, size_t length) {
    // The length test comes first so that memcmp does not read past the end of a shorter text.
    return strlen(text) >= length && memcmp(text, name, length) == 0;
}
}

// Picks the associated program and both icons from the path's extension. A missing association is
// no error: the program path then comes back empty.
ErrCode CKWCatalog::ChooseIcons(const char* path, CKWString* applicationPath, int32_t* categoryIcon,
                                int32_t* documentIcon) {
    CKWString application;
    if (!ShellSucceeded(types_->FindAssociatedProgram(path, "", &application))) application.Clear();
    // A path the platform could not be given would not fit the catalog file either.
    if (application.Length() >= KW_MAX_PATH) application.Clear();

    const char* extension = PathExtension(path);
    // One icon serves for programs and libraries, and for the category of .ico files; which one
    // depends on the shell's age.
    const int32_t programIcon = icons_->NewerShell() ? icons_->DefaultIndex() : icons_->NoIconIndex();
    if (EqualNoCase(extension, ".exe") || EqualNoCase(extension, ".com")) {
        // Their documents are applications themselves.
        application.Clear();
        *categoryIcon = *documentIcon = programIcon;
    } else if (EqualNoCase(extension, ".dll")) {
        *categoryIcon = *documentIcon = programIcon;
    } else if (EqualNoCase(extension, ".ico")) {
        *categoryIcon = programIcon;
        *documentIcon = icons_->UnassociatedIndex();
    } else {
        *categoryIcon = icons_->IconForProgram(application);
        *documentIcon = icons_->IconForFile(path);
    }
    *applicationPath = application;
    return 0;
}

// Fills in path, drive type, name length and number, and builds the text to display; the settings
// are left to the caller. With `keep` given, record->duplicateNumber must already hold that
// document's number, because it stays untouched when the name is unchanged.
ErrCode CKWCatalog::MakeDocumentRecord(KWItem category, const char* path, DocumentItem* record, KWItem keep,
                                       CKWString* displayText) {
    CKWString display, typeName;
    GetTypeDescription(types_, path, &display, &typeName);

    CKWString root;
    GetPathRoot(path, &root);
    record->path = path;
    record->driveType = static_cast<uint32_t>(PlatGetDriveType(root));
    // The length without the number suffix, so that the plain name can later be cut out of the
    // item's text.
    record->nameLength = static_cast<int16_t>(display.Length());

    bool keepNumber = false;
    if (keep) {
        CKWString keptText;
        DocumentItem* kept = GetDocumentRecord(keep);
        // Equal lengths are required as well as equal bytes; otherwise "report" would also match a
        // kept "report2".
        keepNumber = kept && GetDocumentText(keep, &keptText) == 0 && kept->nameLength == record->nameLength &&
                     NameMatches(keptText, display, display.Length());
    }
    if (!keepNumber) {
        // The first of 0, 2, 3, ... that no namesake in the category carries.
        int16_t number = 0;
        // The number 1 is skipped: the first "report" carries 0 and no suffix, the second carries
        // 2 and shows as "report (#2)", with a nameLength of 6 for both.
        while (NumberTaken(category, display, display.Length(), number))
            number = number == 0 ? 2 : static_cast<int16_t>(number + 1);
        record->duplicateNumber = number;
    }
    if (record->duplicateNumber != 0) {
        char suffix[16];
        snprintf(suffix, sizeof suffix, " (#%hd)", record->duplicateNumber);
        display += suffix;
    }
    *displayText = display;
    return 0;
}

// Files the document under the category of its extension, creating that category from the defaults
// when there is none. Icons are chosen only for a new category; later documents take over its
// documentIcon and its settings.
ErrCode CKWCatalog::AddDocument(const char* path, KWItem* item) {
    changed_ = true;
    *item = KW_NO_ITEM;
    // Longer paths cannot be given to the platform nor kept in the catalog file.
    if (!path || strlen(path) >= KW_MAX_PATH) return ERR_FILENAME_EXCED_RANGE;

    CKWString display, typeName;
    GetTypeDescription(types_, path, &display, &typeName);
    const char* extension = PathExtension(path);

    KWItem category = FindCategory(extension);
    bool newCategory = false;
    if (!category) {
        CategoryItem record;
        record.extension = extension;
        record.documentIcon = -1;
        record.settings = NewCategorySettings(defaults_, extension);
        int32_t categoryIcon = 0;
        ChooseIcons(path, &record.programPath, &categoryIcon, &record.documentIcon);
        if (InsertCategory(typeName, categoryIcon, record, &category) == 0) newCategory = true;
    }
    if (!category) return KW_FAILED;
    // A category made just now holds no documents, so only an older one is searched for the path.
    if (!newCategory) {
        if (KWItem existing = FindDocument(category, path)) {
            *item = existing;
            return ERR_ALREADY_EXISTS;
        }
    }
    // Read back from the tree, which serves a found category and a new one alike.
    CategoryItem* categoryRecord = GetCategoryRecord(category);
    if (!categoryRecord) return KW_FAILED;

    DocumentItem record;
    CKWString text;
    MakeDocumentRecord(category, path, &record, KW_NO_ITEM, &text);
    record.settings = categoryRecord->settings;
    return InsertDocument(category, text, categoryRecord->documentIcon, record, item);
}

// Appends a version item under the document and, when asked, moves the document's lastSaved to the
// version's time. *item is written only on full success and otherwise keeps its old value.
ErrCode CKWCatalog::AddVersion(KWItem document, const char* name, const VersionItem& record, KWItem* item,
                               bool updateDocument) {
    DocumentItem* documentRecord = GetDocumentRecord(document);
    if (!documentRecord) return KW_FAILED;
    CKWString documentName;
    if (!name) {
        CKWString text;
        if (ErrCode err = GetDocumentText(document, &text)) return err;
        // Cuts off the number suffix: "report (#2)" with nameLength 6 gives "report". A negative
        // length counts as 0, and the cut never passes the end of the text.
        size_t length = documentRecord->nameLength > 0 ? static_cast<size_t>(documentRecord->nameLength) : 0;
        documentName.Assign(text, length < text.Length() ? length : text.Length());
    }
    const char* versionName = name ? name : documentName.Get();
    changed_ = true;

    // The tree takes ownership of the record it is given, so it gets a clone; nameLength is set on
    // that clone and the caller's record stays unchanged.
    std::unique_ptr<CatalogRecord> copy = record.Clone();
    if (!copy) return KW_FAILED;
    static_cast<VersionItem*>(copy.get())->nameLength = static_cast<int16_t>(strlen(versionName));
    // Formatted on the stack: a catalog being read adds a version after another.
    char buffer[512];
    CKWString longText;
    const char* text = buffer;
    // A result as large as the buffer or larger means the text did not fit, and it is then built
    // again as a string. longText is declared outside the block because `text` points into it
    // until the insertion.
    if (FormatVersionText(buffer, sizeof buffer, versionName, record.time) >= sizeof buffer) {
        longText = VersionText(versionName, record.time);
        text = longText.Get();
    }
    KWItem added = tree_->InsertItem(document, KW_INSERT_LAST, text, versionIcon_, versionIcon_, std::move(copy));
    if (!added) return KW_FAILED;

    ErrCode result = 0;
    if (updateDocument) {
        // Changed in a copy and handed to ReplaceDocumentRecord rather than written into the
        // tree's record directly.
        DocumentItem updated = *documentRecord;
        updated.lastSaved = record.time;
        result = ReplaceDocumentRecord(document, updated);
    }
    if (result == 0) *item = added;
    return result;
}
