// Reading the catalog back into an empty tree. Every content error, a string
// longer than the writer would write included, is 13; nothing is read or
// written beyond a buffer.
#include <cstring>

#include "../base/stream.h"
#include "catalog.h"
#include "catalogfile.h"
#include "catalogformat.h"
#include "catalogtext.h"

namespace {
// Rebuilds the tree from a depth-first dump: Run checks the header, then ReadCategory,
// ReadDocument and ReadVersion nest, a count after a category or document record saying how many
// children follow. An item enters the tree as soon as its own fields are read and checked, so its
// children have a parent to go under. Helpers report failure by throwing CKWLocalException, which
// ReadCatalog turns into a result. Items inserted before a failure stay in the tree, while the
// default settings are then left as they were.
class CatalogReader {
public:
    CatalogReader(CKWCatalog* catalog, CKWStream* stream) : catalog_(catalog), stream_(stream) {}

    void Run() {
        if (U32() != CATALOG_MAGIC) Fail();
        if (U32() != CATALOG_VERSION) Fail();
        ThrowIfFailed(stream_->Skip(static_cast<int16_t>(U16())));  // the title is never interpreted
        if (U32() != 0) Fail();
        ItemSettings defaults = Settings();
        int32_t categories = static_cast<int32_t>(U32());
        // A count of zero or below reads no categories; one larger than what the file holds fails
        // in the read that finds no more bytes.
        for (int32_t i = 0; i < categories; ++i) ReadCategory();
        // Only a catalog read to the end may set the defaults of new categories.
        catalog_->SetDefaultSettings(defaults);
    }

private:
    [[noreturn]] static void Fail() { throw CKWLocalException(ERR_INVALID_DATA); }

    void Bytes(void* buffer, uint32_t count) {
        uint32_t done = 0;
        ThrowIfFailed(stream_->Read(buffer, count, &done));
        // A short read can come back without an error, so the byte count is compared too. The
        // stream's own error keeps its code; a short field becomes ERR_INVALID_DATA.
        if (done != count) Fail();  // the file ends inside a field
    }
    uint16_t U16() {
        unsigned char b[2];
        Bytes(b, sizeof b);
        return static_cast<uint16_t>(b[0] | b[1] << 8);
    }
    uint32_t U32() {
        // The low half is read in its own statement because C++ leaves the order of two calls
        // within one expression open. The bytes 78 56 34 12 give 0x12345678.
        uint32_t low = U16();
        return low | static_cast<uint32_t>(U16()) << 16;
    }
    FileTime Time() {
        FileTime low = U32();
        return low | static_cast<FileTime>(U32()) << 32;
    }
    ItemSettings Settings() {
        // The field takes as many bytes in the file as the struct has in memory, so changing
        // ItemSettings also changes the file layout.
        unsigned char b[sizeof(ItemSettings)];
        Bytes(b, sizeof b);
        ItemSettings s;
        s.saveTrigger = b[0];
        s.reserved = b[1];
        s.maxVersions = static_cast<int16_t>(b[2] | b[3] << 8);
        s.intervalDays = static_cast<int16_t>(b[4] | b[5] << 8);
        s.intervalHours = static_cast<int16_t>(b[6] | b[7] << 8);
        s.intervalMinutes = static_cast<int16_t>(b[8] | b[9] << 8);
        return s;
    }
    // A length with the NUL, from 1 to `limit` (which `buffer` has room for),
    // and a text whose one NUL is its last byte: what the writer would write
    // again byte for byte.
    void String(char* buffer, size_t room, size_t limit) {
        if (limit > room) Fail();
        int16_t length = static_cast<int16_t>(U16());
        // The length is signed: 0xFFFF reads as -1 and fails here, before it can become a huge
        // byte count. An empty string has length 1, its NUL alone.
        if (length < 1 || static_cast<size_t>(length) > limit) Fail();
        Bytes(buffer, static_cast<uint32_t>(length));
        // memchr finds the first NUL. For length 3 it must stand at buffer + 2; an earlier one, or
        // none at all (a null result), fails.
        if (memchr(buffer, '\0', static_cast<size_t>(length)) != buffer + length - 1) Fail();
    }
    template <size_t N>
    void Text(char (&buffer)[N]) { String(buffer, N, CATALOG_TEXT_ROOM); }

    // The record's length field; answers where its body starts.
    int32_t BeginRecord(int32_t* length) {
        *length = static_cast<int32_t>(U32());
        // Taken after the length field, so the length counts from the kind onwards.
        int32_t start = stream_->Tell();
        if (start < 0) throw CKWLocalException(KW_FAILED);
        return start;
    }
    // The fields read must lie inside the record.
    void CheckInside(int32_t start, int32_t length) {
        int32_t position = stream_->Tell();
        if (position < 0) throw CKWLocalException(KW_FAILED);
        // With start 100 and length 40, position 140 passes and 141 fails. Stopping short of the
        // end is allowed; EndRecord skips the rest.
        if (length < 0 || static_cast<int64_t>(position) - start > length) Fail();
    }
    void EndRecord(int32_t start, int32_t length) {
        // Added in 64 bits, since start and length may each fit an int32_t while their sum does
        // not. CheckInside has already refused a negative length.
        int64_t end = static_cast<int64_t>(start) + length;
        if (end > INT32_MAX) Fail();
        ThrowIfFailed(stream_->Seek(static_cast<int32_t>(end)));
    }
    void Kind(uint32_t expected) {
        if ((U32() & CATALOG_KIND_MASK) != expected) Fail();
    }

    void ReadCategory() {
        int32_t length;
        int32_t start = BeginRecord(&length);
        Kind(RECORD_CATEGORY);
        CategoryItem record;
        char extension[CATALOG_STRING_ROOM], program[CATALOG_STRING_ROOM], text[CATALOG_STRING_ROOM];
        Text(extension);
        Text(program);
        record.settings = Settings();
        Text(text);
        uint16_t flags = U16();
        // Checked before the insertion, so a record whose fields overrun its length leaves no item
        // behind.
        CheckInside(start, length);
        record.extension = extension;
        record.programPath = program;
        // Not stored in the file; SetDocumentIcon fills it in once the first document's path, or
        // the placeholder, is known.
        record.documentIcon = 0;

        KWItem category;
        ThrowIfFailed(catalog_->InsertCategory(text, catalog_->Icons()->IconForProgram(record.programPath), record,
                                               &category));
        EndRecord(start, length);

        // The count lies outside the category's record, so it can be read only after EndRecord has
        // moved to the record's end.
        int32_t documents = static_cast<int32_t>(U32());
        for (int32_t i = 0; i < documents; ++i) ReadDocument(category, i == 0);
        if (documents <= 0) {
            CKWString placeholder(CATALOG_ICON_PROBE_NAME);
            placeholder += record.extension;
            SetDocumentIcon(category, placeholder);
        }
        if (flags & CATALOG_EXPANDED) catalog_->Tree()->Expand(category);
    }

    // The category's documents show the icon chosen for `path`.
    int32_t SetDocumentIcon(KWItem category, const char* path) {
        // ChooseIcons also answers the application and the category icon; both are dropped here,
        // as the category already has its program and image.
        CKWString application;
        int32_t categoryIcon = 0, documentIcon = 0;
        catalog_->ChooseIcons(path, &application, &categoryIcon, &documentIcon);
        CategoryItem* current = catalog_->GetCategoryRecord(category);
        if (!current) throw CKWLocalException(KW_FAILED);
        CategoryItem updated = *current;
        updated.documentIcon = documentIcon;
        ThrowIfFailed(catalog_->ReplaceCategoryRecord(category, updated));
        return documentIcon;
    }

    void ReadDocument(KWItem category, bool first) {
        int32_t length;
        int32_t start = BeginRecord(&length);
        Kind(RECORD_DOCUMENT);
        DocumentItem record;
        char path[CATALOG_STRING_ROOM], archiveName[CATALOG_STRING_ROOM], text[CATALOG_STRING_ROOM];
        Text(path);
        Text(archiveName);
        record.settings = Settings();
        Text(text);
        uint16_t flags = U16();
        uint16_t trackingState = U16();  // held apart: the switch saves the normal images
        record.driveType = U32();
        record.nameLength = static_cast<int16_t>(U16());
        record.duplicateNumber = static_cast<int16_t>(U16());
        record.lastSaved = Time();
        CheckInside(start, length);
        record.path = path;
        record.archiveName = archiveName;

        int32_t image;
        // The icon is chosen once per category, from its first document; later documents take it
        // from the category's record.
        if (first) {
            image = SetDocumentIcon(category, record.path);
        } else {
            CategoryItem* categoryRecord = catalog_->GetCategoryRecord(category);
            if (!categoryRecord) throw CKWLocalException(KW_FAILED);
            image = categoryRecord->documentIcon;
        }
        KWItem document;
        ThrowIfFailed(catalog_->InsertDocument(category, text, image, record, &document));
        // The tracking state needs the item's handle, so it follows the insertion.
        catalog_->SetTrackingState(document, trackingState);
        EndRecord(start, length);

        int32_t versions = static_cast<int32_t>(U32());
        for (int32_t i = 0; i < versions; ++i) ReadVersion(document);
        if (flags & CATALOG_EXPANDED) catalog_->Tree()->Expand(document);
    }

    // Its fields in two reads, a catalog having many more versions than
    // anything else; the checks are those of the other records.
    void ReadVersion(KWItem document) {
        unsigned char head[10];  // length, kind, the name's length
        Bytes(head, sizeof head);
        int32_t length = static_cast<int32_t>(LittleU32(head));
        // Ten bytes are read, and start belongs after the four of the length, hence 6 back: a
        // record at 200 leaves Tell at 210 and start at 204, as BeginRecord would give.
        int32_t start = stream_->Tell() - 6;
        if (start < 0) throw CKWLocalException(KW_FAILED);
        if ((LittleU32(head + 4) & CATALOG_KIND_MASK) != RECORD_VERSION) Fail();
        int16_t nameLength = static_cast<int16_t>(head[8] | head[9] << 8);
        // Must come before the next read, whose size it bounds: at most 336 bytes of name and 8 of
        // time fill body exactly.
        if (nameLength < 1 || static_cast<size_t>(nameLength) > CATALOG_VERSION_TEXT_ROOM) Fail();
        unsigned char body[CATALOG_VERSION_TEXT_ROOM + 8];  // the name and the time
        Bytes(body, static_cast<uint32_t>(nameLength) + 8);
        const char* name = reinterpret_cast<const char*>(body);
        if (memchr(name, '\0', static_cast<size_t>(nameLength)) != name + nameLength - 1) Fail();
        VersionItem record;
        record.time = LittleU32(body + nameLength) | static_cast<FileTime>(LittleU32(body + nameLength + 4)) << 32;
        CheckInside(start, length);
        KWItem version;
        ThrowIfFailed(catalog_->AddVersion(document, name, record, &version, false));
        EndRecord(start, length);
    }
    static uint32_t LittleU32(const unsigned char* b) {
        // Widened before shifting: a byte of 0x80 or more shifted by 24 would not fit a signed
        // int.
        return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
               static_cast<uint32_t>(b[3]) << 24;
    }

    CKWCatalog* const catalog_;
    CKWStream* const stream_;
};
}

ErrCode ReadCatalog(CKWCatalog* catalog, CKWStream* stream) {
    // Held for its lifetime alone: while it exists, version texts reuse dates, times and hour
    // offsets already worked out. Its destructor ends that on success and failure alike.
    CKWVersionTextCache texts;
    try {
        CatalogReader(catalog, stream).Run();
        return 0;
    } catch (const CKWLocalException& e) {
        return e.code;
    }
}
