/*
 * Puts a catalog on an in-memory tree with made-up shell answers, so tests can drive it and read
 * the outcome back as text. The constructors wire the parts together, Doc and Add turn a relative
 * name into a file and then an item, and Texts lists what the tree holds. The owner turns a notice
 * into text as it arrives, because the item may be gone afterwards.
 */
#include "catalogfixture.h"

#include "archivemaker.h"
#include "base/paths.h"
#include "catalog/catalogtext.h"

void FakeFileTypes::ShellNames(const char* path, CKWString* displayName, CKWString* typeName) {
    *displayName = PathFileName(path);
    // The key is looked up exactly as PathExtension returns it, dot included; an unlisted
    // extension gets an empty type name.
    auto found = typeNames.find(PathExtension(path));
    *typeName = found == typeNames.end() ? "" : found->second.c_str();
}

int32_t FakeFileTypes::FindAssociatedProgram(const char* path, const char* directory, CKWString* applicationPath) {
    auto found = programs.find(PathExtension(path));
    if (found == programs.end()) return KW_SHELL_NO_ASSOC;
    *applicationPath = found->second.c_str();
    return 42;
}

std::string RecordingOwner::TextOf(KWItem item) {
    char text[400];
    return tree_->GetText(item, text, sizeof text) ? text : "?";
}

void RecordingOwner::ItemDeleting(KWItem item) {
    // The item must still be whole when the notice comes.
    EXPECT_NE(tree_->GetRecord(item), nullptr);
    notices.push_back("deleting " + TextOf(item));
}

void RecordingOwner::ItemArchiveChanging(KWItem item) {
    EXPECT_NE(tree_->GetRecord(item), nullptr);
    notices.push_back("archive " + TextOf(item));
}

CatalogTest::CatalogTest() : owner(&tree), catalog(&tree, &icons, &types) {
    types.typeNames[".doc"] = "Word Document";
    types.programs[".doc"] = "/apps/WINWORD.EXE";
    catalog.SetOwner(&owner);
    catalog.SetStateIcons(VERSION_ICON, WARNING_ICON);
}

CatalogTest::~CatalogTest() {
    // The owner is detached first, so whatever clearing the catalog does, no notice reaches it
    // during teardown.
    catalog.SetOwner(nullptr);
    catalog.RemoveAllItems();
}

std::string CatalogTest::Doc(const std::string& relative, bool create) {
    std::string path = dir.Path() + PLAT_PATH_SEPARATOR;
    for (char c : relative) {
        if (c == '/') {
            // For "a/b.doc" the path ends in "a" when the slash is reached, so each folder is made
            // before anything goes into it.
            if (create) PlatCreateDirectory(path.c_str());
            path += PLAT_PATH_SEPARATOR;
        } else {
            path += c;
        }
    }
    if (create) WriteWholeFile(path, "content of " + relative);
    return path;
}

KWItem CatalogTest::Add(const std::string& path) {
    KWItem item = KW_NO_ITEM;
    EXPECT_EQ(catalog.AddDocument(path.c_str(), &item), 0) << path;
    return item;
}

KWItem CatalogTest::AddVersionAt(KWItem document, FileTime time, const char* name) {
    VersionItem record;
    record.time = time;
    KWItem item = KW_NO_ITEM;
    EXPECT_EQ(catalog.AddVersion(document, name, record, &item, true), 0);
    return item;
}

std::string CatalogTest::Text(KWItem item) {
    char text[400];
    return tree.GetText(item, text, sizeof text) ? text : "?";
}

std::vector<std::string> CatalogTest::Texts(KWItem parent) {
    std::vector<std::string> texts;
    for (KWItem item = parent ? tree.GetChild(parent) : tree.GetRoot(); item; item = tree.GetNextSibling(item))
        texts.push_back(Text(item));
    return texts;
}

ArchiveFolderTest::ArchiveFolderTest() {
    archives = dir / "archives";
    PlatCreateDirectory(archives.c_str());
    archive.SetPath(archives.c_str());
    catalog.SetArchiveDirectory(&archive);
}

std::string ArchiveFolderTest::InArchives(const std::string& name) const {
    return archives + PLAT_PATH_SEPARATOR + name;
}

// TimeAt(2) asks for minute 722 of the year, so successive arguments give versions one minute
// apart.
FileTime TimeAt(int minutes) { return MinutesIntoTheYear(12 * 60 + minutes); }
