// The catalog tree object's catalog logic: walking, finding, adding, changing
// and removing categories, documents and versions in the tree that holds them,
// deleting and pruning versions with their archive, and the drop intake rules.
// The tree window wraps one of these around the tree control; tests and kwarc
// wrap one around a CKWMemoryTree.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "../base/errcode.h"
#include "../base/kwstring.h"
#include "catalogowner.h"
#include "records.h"
#include "shellinfo.h"
#include "treestore.h"

class CKWArchiveDirectory;

class CKWCatalog {
public:
    // The tree, the icons and the file types outlive the catalog.
    CKWCatalog(CKWTreeStore* tree, CKWIconSource* icons, CKWFileTypes* types);
    CKWCatalog(const CKWCatalog&) = delete;
    CKWCatalog& operator=(const CKWCatalog&) = delete;

    // Wiring, by the main window object after construction.
    void SetOwner(CKWCatalogOwner* owner) { owner_ = owner; }
    void SetArchiveDirectory(CKWArchiveDirectory* directory) { archiveDirectory_ = directory; }
    CKWArchiveDirectory* ArchiveDirectory() const { return archiveDirectory_; }
    void SetCatalogFileName(const char* name) { catalogFileName_ = name; }
    const CKWString& CatalogFileName() const { return catalogFileName_; }
    // Indexes of the version icon (resource 115) and the warning icon (116).
    void SetStateIcons(int32_t versionIcon, int32_t warningIcon);
    int32_t VersionIcon() const { return versionIcon_; }
    int32_t WarningIcon() const { return warningIcon_; }
    CKWTreeStore* Tree() const { return tree_; }
    CKWIconSource* Icons() const { return icons_; }
    CKWFileTypes* FileTypes() const { return types_; }

    // Set by every change but the tracking state; cleared by whoever saved.
    bool IsChanged() const { return changed_; }
    void SetChanged(bool changed) { changed_ = changed; }
    // The catalog file was read successfully this run; only then may it be written.
    bool IsLoaded() const { return loaded_; }
    void SetLoaded(bool loaded) { loaded_ = loaded; }

    // The settings every new category receives, kept in the catalog file:
    // the startup defaults until a catalog file is read or Global Settings
    // changes them. They are no change to the tree: setting them leaves IsChanged.
    const ItemSettings& DefaultSettings() const { return defaults_; }
    void SetDefaultSettings(const ItemSettings& settings) { defaults_ = settings; }

    // Navigation and counting.
    KWItem FirstCategory();
    KWItem NextCategory(KWItem category);
    KWItem FirstDocument(KWItem category);
    KWItem NextDocument(KWItem document);
    KWItem FirstVersion(KWItem document);  // the oldest
    KWItem NextVersion(KWItem version);
    KWItem ParentOf(KWItem item);
    int CountCategories();
    int CountDocuments(KWItem category);
    int CountVersions(KWItem document);
    KWItem FindCategory(const char* extension);
    KWItem FindDocument(KWItem category, const char* path);
    ErrCode GetVersionIndex(KWItem version, int* index);
    KWItem GetSelectedItem();
    KWRecordKind GetSelectionKind();  // RECORD_NONE when nothing is selected

    // Records and texts.
    CatalogRecord* GetRecord(KWItem item);
    CategoryItem* GetCategoryRecord(KWItem item);
    DocumentItem* GetDocumentRecord(KWItem item);
    VersionItem* GetVersionRecord(KWItem item);
    ErrCode GetText(KWItem item, char* buffer, size_t size);
    ErrCode GetCategoryText(KWItem category, CKWString* text);  // at most CATEGORY_TEXT_ROOM bytes
    ErrCode GetDocumentText(KWItem document, CKWString* text);  // at most DOCUMENT_TEXT_ROOM bytes
    ErrCode SetText(KWItem item, const char* text);
    ErrCode ReplaceCategoryRecord(KWItem category, const CategoryItem& record);
    ErrCode ReplaceDocumentRecord(KWItem document, const DocumentItem& record);
    // 0 or TRACKING_UNREACHABLE; swaps the document's icon for the warning icon and back.
    ErrCode SetTrackingState(KWItem document, uint16_t state);

    // Insertion; the records are copied.
    ErrCode InsertCategory(const char* text, int32_t image, const CategoryItem& record, KWItem* item);
    ErrCode InsertDocument(KWItem category, const char* text, int32_t image, const DocumentItem& record,
                           KWItem* item);
    // ERR_ALREADY_EXISTS and the existing item when the path is tracked already.
    ErrCode AddDocument(const char* path, KWItem* item);
    // `name` none: the document's name. Appended after the document's last version.
    ErrCode AddVersion(KWItem document, const char* name, const VersionItem& record, KWItem* item,
                       bool updateDocument);
    ErrCode MakeDocumentRecord(KWItem category, const char* path, DocumentItem* record, KWItem keep,
                               CKWString* displayText);
    ErrCode ChooseIcons(const char* path, CKWString* applicationPath, int32_t* categoryIcon,
                        int32_t* documentIcon);

    // Removal from the tree only; the archive is not touched.
    ErrCode RemoveVersionItem(KWItem version);
    ErrCode RemoveDocumentItem(KWItem document);
    ErrCode RemoveCategoryItem(KWItem category);
    ErrCode RemoveAllItems();
    // The tree was emptied behind the catalog's back (its control went away).
    void ForgetAllItems();

    // Deletion with the archive behind the items, and pruning to maxVersions.
    ErrCode DeleteVersion(KWItem version);
    ErrCode DeleteDocument(KWItem document);
    ErrCode DeleteCategory(KWItem category);
    ErrCode PruneVersions(KWItem document);
    // The document's archive went away and its versions with it: removes
    // their items and forgets the archive name. Forgetting the name alone
    // does not mark the catalog changed; the next store names a new archive.
    ErrCode ForgetArchive(KWItem document);

    // Gives a document new settings: its record, its archive's header, and the
    // deletion of as many oldest versions as the new maximum leaves over. Every
    // step is tried even when one before it failed; the first failure is
    // answered, nonzero.
    ErrCode ChangeDocumentSettings(KWItem document, const ItemSettings& settings);
    // Gives a category new settings, the ones its new documents get;
    // KW_FAILED when `category` is none.
    ErrCode ChangeCategorySettings(KWItem category, const ItemSettings& settings);
    // The user's new defaults for new categories: a change to save.
    void ChangeDefaultSettings(const ItemSettings& settings);

    // Drop intake. `copyRefused` is set when an archive file could not be
    // copied into the archive directory, so that the caller can say why.
    ErrCode AddDroppedFile(const char* path, KWItem* item, bool* copyRefused = nullptr);
    ErrCode ImportArchiveFile(const char* path, KWItem* item, bool* copyRefused = nullptr);
    // Whether a document's record names the archive file `archiveName`.
    bool NamesArchive(const char* archiveName);

private:
    // Every document item filed by its parent and path, and by its parent and
    // name with its number, so that finding a document and numbering a
    // namesake take no walk over the category. Kept by every operation that
    // inserts, removes or changes a document's record or text.
    struct DocumentKeys {
        KWItem parent;
        std::string path;  // parent and path, letters folded as paths compare
        std::string name;  // parent and the exact name; empty: the text is shorter than nameLength
        int16_t number;
        size_t pathHash;
        size_t nameHash;
    };
    void FileDocument(KWItem item, KWItem parent);
    void UnfileDocument(KWItem item);
    void RefileDocument(KWItem item);
    void ForgetRemoved(KWItem item);
    bool NumberTaken(KWItem category, const char* name, size_t length, int16_t number);

    void NotifyDeleting(KWItem item);
    int CountChildren(KWItem parent);
    KWItem LastChild(KWItem parent);

    CKWTreeStore* const tree_;
    CKWIconSource* const icons_;
    CKWFileTypes* const types_;
    CKWCatalogOwner* owner_ = nullptr;
    CKWArchiveDirectory* archiveDirectory_ = nullptr;
    CKWString catalogFileName_;
    int32_t versionIcon_ = 0;
    int32_t warningIcon_ = 0;
    bool changed_ = false;
    bool loaded_ = false;
    ItemSettings defaults_ = StartupDefaultSettings();
    std::unordered_map<KWItem, DocumentKeys> filed_;
    // By the hash of their keys, checked against the keys filed: no copy of a key per entry.
    std::unordered_multimap<size_t, KWItem> byPath_;
    std::unordered_multimap<size_t, KWItem> byName_;
    std::unordered_map<KWItem, size_t> filedChildren_;  // parent: how many of its children are filed
};
