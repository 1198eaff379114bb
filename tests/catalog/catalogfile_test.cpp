/*
 * Tests the catalog file format from both sides. Expected files are spelled out byte by byte with
 * Bytes, compared with what the writer produces, and damaged or stretched before being given to
 * the reader. The fixture fills one catalog, and Reread supplies a second one with its own tree to
 * read into, so a round trip can compare the two item by item. The later tests cover saving and
 * loading by name in the archive directory: a save that fails must keep the previous file, and a
 * catalog that could not be loaded must not be saved over it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>

#include "archive/archivedirectory.h"
#include "archivemaker.h"
#include "catalog/catalogfile.h"
#include "catalog/catalogtext.h"
#include "catalogfixture.h"
#include "support/narrowtext.h"

namespace {
// Little-endian bytes, for spelling out expected files.
struct Bytes {
    std::string s;
    Bytes& U16(uint16_t v) { s += char(v & 0xFF); s += char(v >> 8); return *this; }
    Bytes& U32(uint32_t v) { U16(uint16_t(v & 0xFFFF)); return U16(uint16_t(v >> 16)); }
    // The length in front counts the closing NUL: "Plan.doc" is written as 9, then its eight
    // characters and the NUL.
    Bytes& Str(const std::string& t) { U16(uint16_t(t.size() + 1)); s += t; s += '\0'; return *this; }
    Bytes& Raw(const std::string& t) { s += t; return *this; }
    // Always ten bytes: the trigger, a zero byte, the maximum and three zero words.
    Bytes& Settings(uint8_t trigger, int16_t max) {
        s += char(trigger); s += '\0'; U16(uint16_t(max)); return U16(0).U16(0).U16(0);
    }
    // The length in front covers the body only, not its own four bytes.
    Bytes& Record(const Bytes& body) { U32(uint32_t(body.s.size())); s += body.s; return *this; }
};

// The header is 80 bytes long: 4 + 4 + 2, then 52 bytes of text, 4 zero bytes, 10 of settings and
// the 4-byte category count. Tests that patch a file rely on this, as the first record starts at
// offset 80.
std::string Header(uint32_t categories, int16_t maxVersions = 50) {
    Bytes b;
    b.U32(0xC6CCD3C8).U32(1).U16(52);
    // Writes the NUL too before leaving the loop: 25 characters and the NUL at two bytes each make
    // the 52 given above.
    for (const char* p = "Keepwrite 1.1 for Windows";; ++p) { b.U16(uint8_t(*p)); if (!*p) break; }
    b.U32(0).Settings(0, maxVersions).U32(categories);
    return b.s;
}

class CatalogFileTest : public CatalogTest {
protected:
    CatalogFileTest() {
        archive.SetPath(dir.Path().c_str());
        catalog.SetArchiveDirectory(&archive);
        // This catalog is filled by hand and never loaded, and SaveCatalogFile refuses a catalog
        // that is not marked as loaded.
        catalog.SetLoaded(true);
    }
    std::string CatalogPath() { return dir / "Keepwrt.kwl"; }
    std::string Written() {
        MemoryStream stream;
        EXPECT_EQ(WriteCatalog(&catalog, &stream), 0);
        return stream.Bytes();
    }
    // A varied catalog: two categories, a numbered namesake, an unreachable
    // document, expanded items and versions.
    void Populate() {
        types.typeNames[".txt"] = "Text Document";
        KWItem plan = Add(Doc("a/Plan.doc"));
        KWItem plan2 = Add(Doc("b/Plan.doc"));
        KWItem notes = Add(Doc("notes.txt"));
        AddVersionAt(plan, TimeAt(1));
        AddVersionAt(plan, TimeAt(2), "Earlier.doc");
        AddVersionAt(notes, TimeAt(3));
        // Works on a copy of the record and hands it back through the catalog, as the category and
        // the defaults below do.
        DocumentItem record = *catalog.GetDocumentRecord(plan2);
        record.archiveName = "Plan.kwd";
        record.settings.maxVersions = 9;
        record.settings.intervalHours = 2;
        // Eight different bytes, so a swapped or lost half of the time would show up.
        record.lastSaved = 0x1122334455667788ULL;
        catalog.ReplaceDocumentRecord(plan2, record);
        catalog.SetTrackingState(notes, TRACKING_UNREACHABLE);
        tree.Expand(plan);
        tree.Expand(catalog.ParentOf(plan));
        CategoryItem category = *catalog.GetCategoryRecord(catalog.ParentOf(notes));
        category.settings.saveTrigger = 1;
        catalog.ReplaceCategoryRecord(catalog.ParentOf(notes), category);
        ItemSettings defaults = catalog.DefaultSettings();
        // Differs from the initial 50, so a test can tell defaults read from the file from those a
        // new catalog starts with.
        defaults.maxVersions = 12;
        catalog.SetDefaultSettings(defaults);
    }

    CKWArchiveDirectory archive;
};

// A second catalog over its own tree, to read into.
struct Reread {
    CKWMemoryTree tree;
    CKWFixedIcons icons;
    FakeFileTypes types;
    // Declared last because it is given pointers to the three members above; it is therefore also
    // destroyed before them.
    CKWCatalog catalog{&tree, &icons, &types};
    Reread() { catalog.SetStateIcons(VERSION_ICON, WARNING_ICON); }
    // Empties the catalog while the tree, icons and file types still exist.
    ~Reread() { catalog.RemoveAllItems(); }
};
}

TEST_F(CatalogFileTest, EmptyCatalogIsEightyFourBytes) {
    // The header's 80 bytes and a closing zero word make the 84.
    std::string expected = Header(0) + Bytes().U32(0).s;
    ASSERT_EQ(expected.size(), 84u);
    EXPECT_EQ(Written(), expected);
    EXPECT_EQ(SaveCatalogFile(&catalog), 0);
    EXPECT_EQ(ReadWholeFile(CatalogPath()), expected);
    EXPECT_EQ(ListFolder(dir.Path()), std::vector<std::string>{"Keepwrt.kwl"}) << "no temporary file stays";
}

TEST_F(CatalogFileTest, RecordsAreLaidOutFieldByField) {
    std::string path = Doc("Plan.doc");
    KWItem doc = Add(path);
    // The added constant puts something in both halves of the 64-bit time, which the file stores
    // low half first.
    AddVersionAt(doc, 0x0000000200000001ULL + TimeAt(0));
    tree.Expand(doc);
    FileTime t = 0x0000000200000001ULL + TimeAt(0);
    DocumentItem* d = catalog.GetDocumentRecord(doc);

    Bytes category, document, version;
    // The last word is the expanded state: 0 here, while the document below has 1 after its text
    // because only the document was expanded.
    category.U32(1).Str(".doc").Str("/apps/WINWORD.EXE").Settings(0, 50).Str("Word Document").U16(0);
    // The 8 near the end is the length of "Plan.doc" without a NUL, unlike the lengths in front of
    // the strings, which count it.
    document.U32(2).Str(path).Str("").Settings(0, 50).Str("Plan.doc").U16(1).U16(0).U32(d->driveType)
        .U16(8).U16(0).U32(uint32_t(t)).U32(uint32_t(t >> 32));
    version.U32(3).Str("Plan.doc").U32(uint32_t(t)).U32(uint32_t(t >> 32));
    Bytes file;
    // Children follow their parent, each group after its count: one category from the header, then
    // one document, then one version. The last zero word is the end mark.
    file.Raw(Header(1)).Record(category).U32(1).Record(document).U32(1).Record(version).U32(0);
    EXPECT_EQ(Written(), file.s);
}

TEST_F(CatalogFileTest, RoundTripGivesTheSameTreeAndTheSameBytes) {
    Populate();
    ASSERT_EQ(SaveCatalogFile(&catalog), 0);
    std::string first = ReadWholeFile(CatalogPath());

    Reread again;
    again.types = types;
    again.catalog.SetArchiveDirectory(&archive);
    // Checked before loading, so the 12 found afterwards can only have come from the file.
    EXPECT_EQ(again.catalog.DefaultSettings().maxVersions, 50);
    ASSERT_EQ(LoadCatalogFile(&again.catalog), 0);
    EXPECT_TRUE(again.catalog.IsLoaded());
    EXPECT_EQ(again.catalog.DefaultSettings().maxVersions, 12);

    // Same texts in the same order, same records, same expanded states.
    KWItem a = tree.GetRoot(), b = again.tree.GetRoot();
    int items = 0;
    // A std::function, because the lambda calls itself for the children, which a lambda held in
    // auto cannot do by name.
    std::function<void(KWItem, KWItem)> compare = [&](KWItem x, KWItem y) {
        // Runs on while either side has a sibling, so an item missing from one tree fails the
        // assertion instead of quietly ending the walk.
        for (; x || y; x = tree.GetNextSibling(x), y = again.tree.GetNextSibling(y)) {
            ASSERT_TRUE(x && y);
            ++items;
            char tx[400], ty[400];
            tree.GetText(x, tx, sizeof tx);
            again.tree.GetText(y, ty, sizeof ty);
            EXPECT_STREQ(tx, ty);
            EXPECT_EQ(tree.IsExpanded(x), again.tree.IsExpanded(y)) << tx;
            int ix, sx, iy, sy;
            tree.GetImages(x, &ix, &sx);
            again.tree.GetImages(y, &iy, &sy);
            EXPECT_EQ(ix, iy) << tx;
            EXPECT_EQ(sx, sy) << tx;
            CatalogRecord* rx = tree.GetRecord(x);
            CatalogRecord* ry = again.tree.GetRecord(y);
            ASSERT_EQ(rx->kind, ry->kind);
            if (DocumentItem* dx = AsDocument(rx)) {
                DocumentItem* dy = AsDocument(ry);
                EXPECT_STREQ(dx->path, dy->path);
                EXPECT_STREQ(dx->archiveName, dy->archiveName);
                EXPECT_EQ(0, memcmp(&dx->settings, &dy->settings, sizeof dx->settings));
                EXPECT_EQ(dx->trackingState, dy->trackingState);
                EXPECT_EQ(dx->savedImage, dy->savedImage);
                EXPECT_EQ(dx->driveType, dy->driveType);
                EXPECT_EQ(dx->nameLength, dy->nameLength);
                EXPECT_EQ(dx->duplicateNumber, dy->duplicateNumber);
                EXPECT_EQ(dx->lastSaved, dy->lastSaved);
            } else if (CategoryItem* cx = AsCategory(rx)) {
                CategoryItem* cy = AsCategory(ry);
                EXPECT_STREQ(cx->extension, cy->extension);
                EXPECT_STREQ(cx->programPath, cy->programPath);
                EXPECT_EQ(0, memcmp(&cx->settings, &cy->settings, sizeof cx->settings));
                EXPECT_EQ(cx->documentIcon, cy->documentIcon);
            } else {
                EXPECT_EQ(AsVersion(rx)->time, AsVersion(ry)->time);
                EXPECT_EQ(AsVersion(rx)->nameLength, AsVersion(ry)->nameLength);
            }
            compare(tree.GetChild(x), again.tree.GetChild(y));
        }
    };
    compare(a, b);
    // Two categories, three documents and three versions; the count keeps two empty trees from
    // passing as equal.
    EXPECT_EQ(items, 2 + 3 + 3);

    // The unreachable document shows the warning icon and gets its own back.
    KWItem notes = again.catalog.FirstDocument(again.catalog.FindCategory(".txt"));
    int image, selected;
    again.tree.GetImages(notes, &image, &selected);
    EXPECT_EQ(image, WARNING_ICON);
    EXPECT_EQ(again.catalog.SetTrackingState(notes, 0), 0);
    again.tree.GetImages(notes, &image, &selected);
    EXPECT_EQ(image, again.catalog.GetCategoryRecord(again.catalog.ParentOf(notes))->documentIcon);

    // Puts back the state that was cleared above, so that the second save can match the first byte
    // for byte.
    again.catalog.SetTrackingState(notes, TRACKING_UNREACHABLE);
    ASSERT_EQ(SaveCatalogFile(&again.catalog), 0);
    EXPECT_EQ(ReadWholeFile(CatalogPath()), first);
}

namespace {
// The strings of a catalog of one category, one document and one version.
struct CatalogStrings {
    std::string extension = ".doc", program = "", categoryText = "Word Document";
    std::string path = "/docs/Plan.doc", archiveName = "Plan.kwd", documentText = "Plan.doc";
    std::string versionName = "Plan.doc";
};

// With the default strings this is a catalog the reader accepts, so a test that changes one string
// knows what caused a rejection. The document's name length follows its text, to keep the two
// consistent.
std::string CatalogOf(const CatalogStrings& c) {
    Bytes category, document, version;
    category.U32(1).Str(c.extension).Str(c.program).Settings(0, 50).Str(c.categoryText).U16(1);
    document.U32(2).Str(c.path).Str(c.archiveName).Settings(0, 50).Str(c.documentText).U16(1).U16(0).U32(3)
        .U16(uint16_t(c.documentText.size())).U16(0).U32(0x11223344).U32(0x01D00000);
    version.U32(3).Str(c.versionName).U32(0x55667788).U32(0x01D00000);
    Bytes file;
    file.Raw(Header(1)).Record(category).U32(1).Record(document).U32(1).Record(version).U32(0);
    return file.s;
}

// `bytes` long, in whole characters, the last one a character of several
// bytes where the platform's narrow text has one.
std::string TextOfLength(size_t bytes, char fill) {
    // The euro sign takes three bytes in UTF-8, so 259 bytes become 256 fill characters and the
    // sign. Where narrow text is not UTF-8, or the sign does not fit, fill characters make up the
    // whole length.
    std::string wide = NarrowIsUtf8() ? PlatWideToNarrow(u"\u20AC", 1) : std::string();
    if (wide.size() > bytes) wide.clear();
    return std::string(bytes - wide.size(), fill) + wide;
}
}

// The longest strings the writer writes: they read, and write back byte for byte.
TEST_F(CatalogFileTest, StringsAtTheLimitsReadAndWriteBackUnchanged) {
    CatalogStrings c;
    // 259 bytes and the NUL make 260, the most an ordinary string may take; a version name may
    // take 336, so 335 without the NUL. The path spends one of its 259 bytes on the slash.
    c.program = TextOfLength(259, 'p');
    c.categoryText = TextOfLength(259, 'c');
    c.path = "/" + TextOfLength(258, 'd');
    c.archiveName = TextOfLength(259, 'a');
    c.documentText = TextOfLength(259, 't');
    c.versionName = TextOfLength(335, 'v');
    const std::string bytes = CatalogOf(c);
    Reread again;
    MemoryStream in(bytes);
    ASSERT_EQ(ReadCatalog(&again.catalog, &in), 0);
    MemoryStream out;
    ASSERT_EQ(WriteCatalog(&again.catalog, &out), 0);
    EXPECT_TRUE(SameBytes(bytes, out.Bytes()));
}

// A string the writer could not write back whole is damage, not a catalog.
TEST_F(CatalogFileTest, StringsBeyondTheLimitsAreDamage) {
    // One byte more than the longest strings that are accepted.
    const std::string over = TextOfLength(260, 'x'), name = TextOfLength(336, 'v');
    // The length is given because building from the literal alone would stop at the first NUL and
    // leave a valid "a".
    const std::string nul("a\0b", 3);
    struct Case { const char* what; std::function<void(CatalogStrings*)> change; } cases[] = {
        {"extension", [&](CatalogStrings* c) { c->extension = over; }},
        {"program", [&](CatalogStrings* c) { c->program = over; }},
        {"category text", [&](CatalogStrings* c) { c->categoryText = over; }},
        {"path", [&](CatalogStrings* c) { c->path = "/" + over.substr(1); }},
        {"archive name", [&](CatalogStrings* c) { c->archiveName = over; }},
        {"document text", [&](CatalogStrings* c) { c->documentText = over; }},
        {"version name", [&](CatalogStrings* c) { c->versionName = name; }},
        {"a NUL inside a text", [&](CatalogStrings* c) { c->documentText = nul; }},
        {"a NUL inside a version name", [&](CatalogStrings* c) { c->versionName = nul; }},
    };
    for (const Case& k : cases) {
        CatalogStrings c;
        k.change(&c);
        Reread again;
        MemoryStream in(CatalogOf(c));
        EXPECT_EQ(ReadCatalog(&again.catalog, &in), ERR_INVALID_DATA) << k.what;
    }
}

// A tree text too long for the format is written cut at a whole character.
TEST_F(CatalogFileTest, OverlongTreeTextsAreCutAtWholeCharacters) {
    std::vector<NarrowChar> samples = NarrowSamples();
    // Uses the sample character with the most bytes, since a cut at a fixed byte count is most
    // likely to split that one. Without samples it falls back to a plain letter.
    std::string unit = samples.empty() ? std::string("x") : samples.back().bytes;
    for (const NarrowChar& n : samples)
        if (n.bytes.size() > unit.size()) unit = n.bytes;
    std::string longText;
    while (longText.size() < 400) longText += unit;
    KWItem doc = Add(Doc("Plan.doc"));
    AddVersionAt(doc, TimeAt(1), longText.c_str());
    ASSERT_EQ(catalog.SetText(doc, longText.c_str()), 0);
    ASSERT_EQ(catalog.SetText(catalog.ParentOf(doc), longText.c_str()), 0);
    const std::string bytes = Written();
    Reread again;
    MemoryStream in(bytes);
    ASSERT_EQ(ReadCatalog(&again.catalog, &in), 0);
    KWItem category = again.catalog.FirstCategory();
    KWItem document = again.catalog.FirstDocument(category);
    // Integer division rounds down to whole characters: with three-byte characters, 259 becomes
    // 258 and 335 becomes 333.
    const size_t whole = 259 / unit.size() * unit.size(), wholeName = 335 / unit.size() * unit.size();
    char text[400];
    ASSERT_EQ(again.catalog.GetText(category, text, sizeof text), 0);
    EXPECT_EQ(longText.substr(0, whole), text);
    ASSERT_EQ(again.catalog.GetText(document, text, sizeof text), 0);
    EXPECT_EQ(longText.substr(0, whole), text);
    EXPECT_EQ(again.catalog.GetVersionRecord(again.catalog.FirstVersion(document))->nameLength,
              static_cast<int16_t>(wholeName));
    // And what was cut once writes back unchanged.
    MemoryStream out;
    ASSERT_EQ(WriteCatalog(&again.catalog, &out), 0);
    EXPECT_TRUE(SameBytes(bytes, out.Bytes()));
}

TEST_F(CatalogFileTest, LongerRecordsAreSkippedToTheirEnd) {
    Populate();
    std::string bytes = Written();
    // Grow the first category record by four bytes the reader does not know.
    uint32_t length;
    // Offset 80 holds the length of the first category record, whose body starts at 84 and ends at
    // 84 + length.
    memcpy(&length, bytes.data() + 80, 4);
    uint32_t grown = length + 4;
    memcpy(&bytes[80], &grown, 4);
    // Goes between the record's last field and the document count. A reader that stopped after the
    // fields it knows, instead of using the length, would take these bytes for the count.
    bytes.insert(84 + length, "\x01\x02\x03\x04", 4);
    Reread again;
    again.types = types;
    MemoryStream stream(bytes);
    ASSERT_EQ(ReadCatalog(&again.catalog, &stream), 0);
    // Finding both categories and both Plan.doc items shows that the reader picked up again at the
    // right place after the unknown bytes.
    EXPECT_EQ(again.catalog.CountCategories(), 2);
    EXPECT_EQ(again.catalog.CountDocuments(again.catalog.FindCategory(".doc")), 2);
}

TEST_F(CatalogFileTest, EmptyCategoryTakesItsIconFromThePlaceholderName) {
    types.typeNames[".ico"] = "Icon";
    Add(Doc("pic.ico"));
    KWItem doc = Add(Doc("Plan.doc"));
    // Leaves the .ico category in the catalog without a document; .doc keeps its document for
    // comparison.
    catalog.RemoveDocumentItem(catalog.FirstDocument(catalog.FindCategory(".ico")));
    std::string bytes = Written();
    Reread again;
    MemoryStream stream(bytes);
    ASSERT_EQ(ReadCatalog(&again.catalog, &stream), 0);
    EXPECT_EQ(again.catalog.GetCategoryRecord(again.catalog.FindCategory(".ico"))->documentIcon,
              CKWFixedIcons::UNASSOCIATED_ICON);
    EXPECT_EQ(again.catalog.GetCategoryRecord(again.catalog.FindCategory(".doc"))->documentIcon,
              catalog.GetCategoryRecord(catalog.ParentOf(doc))->documentIcon);
}

TEST_F(CatalogFileTest, DamagedContentIsRejectedWithThirteen) {
    Populate();
    const std::string good = Written();
    uint32_t categoryLength;
    memcpy(&categoryLength, good.data() + 80, 4);
    // The document record comes after the category's length field, its body and the 4-byte
    // document count.
    const size_t category = 80, document = 84 + categoryLength + 4;  // record starts
    struct Case { const char* what; size_t offset; std::string bytes; };
    // Within a record, offset 0 is the length, 4 the kind and, for a category, 8 the extension's
    // length. The extension is five bytes with its NUL, so the NUL lies at 8 + 2 + 5 - 1 = 14. The
    // length bytes 09 01 are 265, more than the 260 allowed. Strings containing zero bytes need an
    // explicit size, or the replacement would be cut at the first NUL.
    const Case cases[] = {
        {"magic", 0, std::string("\x00", 1)},
        {"version 2", 4, "\x02"},
        {"reserved", 62, "\x01"},
        {"category kind", category + 4, "\x02"},
        {"document kind", document + 4, "\x01"},
        {"extension length 0", category + 8, std::string("\x00\x00", 2)},
        {"extension length beyond the buffer", category + 8, std::string("\x09\x01", 2)},
        {"extension length negative", category + 8, "\xff\xff"},
        {"extension without its NUL", category + 8 + 2 + 5 - 1, "x"},
        {"category shorter than its fields", category, std::string("\x08\x00\x00\x00", 4)},
        {"category length negative", category, "\xff\xff\xff\xff"},
    };
    for (const Case& c : cases) {
        std::string bad = good;
        // Overwrites bytes in place without changing the file's length, so later records keep
        // their offsets.
        bad.replace(c.offset, c.bytes.size(), c.bytes);
        Reread again;
        MemoryStream stream(bad);
        EXPECT_EQ(ReadCatalog(&again.catalog, &stream), ERR_INVALID_DATA) << c.what;
    }
    // Every cut short of the end mark (which the reader does not read) is a content error.
    for (size_t size = 0; size + 4 < good.size(); ++size) {
        Reread again;
        MemoryStream stream(good.substr(0, size));
        ASSERT_EQ(ReadCatalog(&again.catalog, &stream), ERR_INVALID_DATA) << size;
    }
    // Defaults from a file that failed are not taken.
    Reread again;
    MemoryStream stream(good.substr(0, good.size() - 10));
    EXPECT_EQ(ReadCatalog(&again.catalog, &stream), ERR_INVALID_DATA);
    // The header, with its maximum of 12, was whole and could be read, yet the catalog must keep
    // its own 50 because the content after it failed.
    EXPECT_EQ(again.catalog.DefaultSettings().maxVersions, 50);
}

TEST_F(CatalogFileTest, RandomDamageNeverReachesBeyondABuffer) {
    Populate();
    const std::string good = Written();
    // The fixed seed gives the same damage in every run, so a failure can be repeated.
    std::mt19937 random(1234);
    for (int round = 0; round < 3000; ++round) {
        std::string bad = good;
        // Between one and four bytes change per round, though two changes may hit the same byte.
        int changes = 1 + round % 4;
        for (int i = 0; i < changes; ++i)
            bad[random() % bad.size()] = static_cast<char>(random() & 0xFF);
        Reread again;
        MemoryStream stream(bad);
        ErrCode result = ReadCatalog(&again.catalog, &stream);
        // Success is allowed, because a changed byte inside a text or a time may still leave a
        // valid catalog. What matters is that the reader returns with one of its known answers.
        EXPECT_TRUE(result == 0 || result == ERR_INVALID_DATA || result == KW_FAILED) << result;
    }
}

TEST_F(CatalogFileTest, UnreadableFileIsNeverWrittenOver) {
    Populate();
    ASSERT_EQ(SaveCatalogFile(&catalog), 0);
    std::string good = ReadWholeFile(CatalogPath());
    // Cuts inside the magic number, in the middle, and at the last point where content is still
    // missing.
    for (size_t cut : {size_t(3), good.size() / 2, good.size() - 5}) {
        std::string damaged = good.substr(0, cut);
        WriteWholeFile(CatalogPath(), damaged);
        Reread again;
        again.catalog.SetArchiveDirectory(&archive);
        EXPECT_EQ(LoadCatalogFile(&again.catalog), ERR_INVALID_DATA);
        EXPECT_FALSE(again.catalog.IsLoaded());
        // Even a catalog that is emptied and filled again must not be saved: the failed load left
        // it unloaded, and the file on the disk may still hold data worth rescuing.
        again.catalog.RemoveAllItems();
        KWItem added;
        again.catalog.AddDocument(Doc("new.doc").c_str(), &added);
        EXPECT_EQ(SaveCatalogFile(&again.catalog), KW_FAILED);
        EXPECT_EQ(ReadWholeFile(CatalogPath()), damaged);
    }
}

// A folder in which nobody may create files, not even root: the save must
// say it failed instead of reporting a catalog it never wrote.
TEST_F(CatalogFileTest, SaveIntoAFolderThatCannotBeWrittenFails) {
    std::string folder;
    // The Linux system folder under its native name and as Wine usually shows it; it refuses new
    // files even from root.
    for (const char* candidate : {"/sys", "Z:\\sys"}) {
        uint32_t attributes = 0;
        if (PlatGetAttributes(candidate, &attributes) == 0 && (attributes & PLAT_ATTR_DIRECTORY)) folder = candidate;
    }
    if (folder.empty()) GTEST_SKIP() << "no unwritable folder here";
    CKWArchiveDirectory unwritable;
    unwritable.SetPath(folder.c_str());
    EXPECT_FALSE(unwritable.IsWritable());
    catalog.SetArchiveDirectory(&unwritable);
    EXPECT_EQ(SaveCatalogFile(&catalog), KW_FAILED);
    // The local directory object ends with this function while the fixture's catalog lives on, so
    // the catalog must not keep pointing to it.
    catalog.SetArchiveDirectory(&archive);
}

TEST_F(CatalogFileTest, MissingFileOrDirectory) {
    Reread again;
    EXPECT_EQ(LoadCatalogFile(&again.catalog), KW_FAILED) << "no archive directory";
    EXPECT_EQ(SaveCatalogFile(&again.catalog), KW_FAILED);
    CKWArchiveDirectory gone;
    gone.SetPath((dir / "gone").c_str());
    again.catalog.SetArchiveDirectory(&gone);
    // A missing folder is a failure, whereas a folder without a catalog file, further down, is a
    // valid empty catalog that may be saved later.
    EXPECT_EQ(LoadCatalogFile(&again.catalog), KW_FAILED);
    EXPECT_FALSE(again.catalog.IsLoaded());
    again.catalog.SetArchiveDirectory(&archive);
    EXPECT_EQ(LoadCatalogFile(&again.catalog), 0) << "no catalog file yet is an empty catalog";
    EXPECT_TRUE(again.catalog.IsLoaded());
    EXPECT_EQ(again.catalog.CountCategories(), 0);
}

TEST_F(CatalogFileTest, FailedSaveKeepsThePreviousCatalogWhole) {
    Populate();
    ASSERT_EQ(SaveCatalogFile(&catalog), 0);
    const std::string previous = ReadWholeFile(CatalogPath());
    // Makes the new content differ from the saved one, so the final check can tell that the
    // successful save really replaced the file.
    AddVersionAt(catalog.FirstDocument(catalog.FindCategory(".doc")), TimeAt(50));
    // Fails the first write, then the second, and so on, until the number exceeds the writes a
    // save makes and the save succeeds. In this way each write of the save fails once.
    for (int nth = 1;; ++nth) {
        PlatArmFault(PLAT_FAULT_WRITE, nth, ERR_DISK_FULL);
        ErrCode result = SaveCatalogFile(&catalog);
        PlatDisarmFault();
        if (result == 0) {
            EXPECT_GT(nth, 1) << "the write of the catalog failed at least once";
            break;
        }
        EXPECT_EQ(result, ERR_DISK_FULL) << nth;
        EXPECT_EQ(ReadWholeFile(CatalogPath()), previous) << nth;
        // The four entries are the folders a and b, notes.txt and the catalog.
        EXPECT_EQ(ListFolder(dir.Path()).size(), 4u) << "no temporary file stays";
    }
    EXPECT_NE(ReadWholeFile(CatalogPath()), previous);
}

// A power cut after a save finds the catalog as it was or as it was saved:
// the new file is on the disk before it takes the catalog's name, its folder
// after. The first save and one that replaces a catalog alike.
TEST_F(CatalogFileTest, ASavedCatalogIsFlushedBeforeItIsNamed) {
    Populate();
    for (const char* what : {"first save", "replacing save"}) {
        SCOPED_TRACE(what);
        // Recording covers the save alone, so the file calls of the test itself do not mix with
        // the order being checked.
        PlatRecordFileCalls(true);
        ASSERT_EQ(SaveCatalogFile(&catalog), 0);
        std::vector<std::string> calls = PlatRecordedFileCalls();
        PlatRecordFileCalls(false);
        ExpectFlushedBeforeNamed(calls, CatalogPath());
        // Gives the second round a changed catalog, and the file from the first round is the one
        // it replaces.
        AddVersionAt(catalog.FirstDocument(catalog.FindCategory(".doc")), TimeAt(60));
    }
}

TEST_F(CatalogFileTest, AFailedSaveNamesTheFolderOrFileAtFaultAndWhy) {
    Populate();
    ASSERT_EQ(SaveCatalogFile(&catalog), 0);
    struct Case {
        const char* what;
        PlatFaultOp op;
        ErrCode code;
        // True when the fault should name the archive folder, false when it should name the
        // catalog file.
        bool folder;
    };
    const Case cases[] = {
        {"a full volume", PLAT_FAULT_WRITE, ERR_DISK_FULL, true},
        {"a catalog file another program holds", PLAT_FAULT_MOVE, ERR_SHARING_VIOLATION, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlatArmFault(c.op, 1, c.code);
        CatalogSaveFault fault;
        EXPECT_NE(0, SaveCatalogFile(&catalog, &fault));
        PlatDisarmFault();
        EXPECT_EQ(c.code, fault.cause);
        EXPECT_EQ(c.folder ? CKWString(archive.GetPath()) : CKWString(CatalogPath().c_str()), fault.path);
    }
    // A folder that went away takes no temporary file: the folder is named.
    CKWArchiveDirectory gone;
    gone.SetPath((dir / "gone").c_str());
    catalog.SetArchiveDirectory(&gone);
    CatalogSaveFault fault;
    EXPECT_EQ(KW_FAILED, SaveCatalogFile(&catalog, &fault));
    EXPECT_EQ(CKWString(gone.GetPath()), fault.path);
    // The save itself answers only KW_FAILED, so the reason has to be found in the cause.
    EXPECT_NE(0, fault.cause);
}
