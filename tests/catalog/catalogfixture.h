// A catalog over an in-memory tree, fixed icons and a small made-up shell.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "archive/archivedirectory.h"
#include "catalog/catalog.h"
#include "catalog/memorytree.h"
#include "support/fsfixture.h"

// Type names and associated programs by extension, as a shell would know them.
class FakeFileTypes : public CKWFileTypes {
public:
    std::map<std::string, std::string> typeNames;
    std::map<std::string, std::string> programs;

    void ShellNames(const char* path, CKWString* displayName, CKWString* typeName) override;
    int32_t FindAssociatedProgram(const char* path, const char* directory, CKWString* applicationPath) override;
};

// Notices in the order they came, as "deleting <text>" or "archive <text>".
class RecordingOwner : public CKWCatalogOwner {
public:
    explicit RecordingOwner(CKWTreeStore* tree) : tree_(tree) {}
    void ItemDeleting(KWItem item) override;
    void ItemArchiveChanging(KWItem item) override;
    std::vector<std::string> notices;

private:
    std::string TextOf(KWItem item);
    CKWTreeStore* tree_;
};

const int32_t VERSION_ICON = 4;
const int32_t WARNING_ICON = 5;

class CatalogTest : public FsTest {
protected:
    CatalogTest();
    ~CatalogTest() override;

    // A document path in the test folder (created when `create`).
    std::string Doc(const std::string& relative, bool create = true);
    KWItem Add(const std::string& path);
    KWItem AddVersionAt(KWItem document, FileTime time, const char* name = nullptr);
    std::string Text(KWItem item);
    // Texts of the children of `parent` (none: the root items).
    std::vector<std::string> Texts(KWItem parent);

    CKWMemoryTree tree;
    CKWFixedIcons icons;
    FakeFileTypes types;
    RecordingOwner owner;
    CKWCatalog catalog;
};

// A catalog whose archive folder is "archives" in the test folder.
class ArchiveFolderTest : public CatalogTest {
protected:
    ArchiveFolderTest();
    // A file in the archive folder.
    std::string InArchives(const std::string& name) const;

    std::string archives;
    CKWArchiveDirectory archive;
};

// 1 January 2024, 12:00 UTC, plus `minutes`.
FileTime TimeAt(int minutes);
