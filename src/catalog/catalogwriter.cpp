// Writing the catalog: header, then each category with its documents and
// their versions, each record assembled whole and written in one piece.
#include <cstring>
#include <string>

#include "../base/stream.h"
#include "catalog.h"
#include "catalogfile.h"
#include "catalogformat.h"

namespace {
class RecordBytes {
public:
    void U16(uint16_t v) {
        bytes_ += static_cast<char>(v & 0xFF);
        bytes_ += static_cast<char>(v >> 8);
    }
    void U32(uint32_t v) {
        U16(static_cast<uint16_t>(v & 0xFFFF));
        U16(static_cast<uint16_t>(v >> 16));
    }
    void Time(FileTime t) {
        U32(static_cast<uint32_t>(t & 0xFFFFFFFFu));
        U32(static_cast<uint32_t>(t >> 32));
    }
    void Settings(const ItemSettings& s) {
        bytes_ += static_cast<char>(s.saveTrigger);
        bytes_ += static_cast<char>(s.reserved);
        U16(static_cast<uint16_t>(s.maxVersions));
        U16(static_cast<uint16_t>(s.intervalDays));
        U16(static_cast<uint16_t>(s.intervalHours));
        U16(static_cast<uint16_t>(s.intervalMinutes));
    }
    // Length with the NUL, then the text and the NUL. A string the reader
    // would not take back would make the whole file unreadable: refused.
    void String(const char* text, size_t length, size_t room) {
        if (length + 1 > room) throw CKWLocalException(ERR_INVALID_DATA);
        U16(static_cast<uint16_t>(length + 1));
        bytes_.append(text, length);
        bytes_ += '\0';
    }

    // The length field, then the body, in one write.
    void WriteRecord(CKWStream* stream) const {
        RecordBytes framed;
        framed.U32(static_cast<uint32_t>(bytes_.size()));
        framed.bytes_ += bytes_;
        framed.WriteRaw(stream);
    }
    void WriteRaw(CKWStream* stream) const {
        ThrowIfFailed(stream->Write(bytes_.data(), static_cast<uint32_t>(bytes_.size())));
    }

private:
    std::string bytes_;
};

void WriteCount(CKWStream* stream, int count) {
    RecordBytes bytes;
    bytes.U32(static_cast<uint32_t>(count));
    bytes.WriteRaw(stream);
}

void ReadText(CKWCatalog* catalog, KWItem item, char* buffer, size_t size) {
    if (catalog->GetText(item, buffer, size)) throw CKWLocalException(ERR_INVALID_DATA);
}

// The length of the longest start of `text` (of `length` bytes) that ends on a
// whole character and has at most `most` bytes.
size_t WholeCharacters(const char* text, size_t length, size_t most) {
    if (length <= most) return length;
    const char* p = text;
    for (;;) {
        const char* next = PlatCharNext(p);
        if (next == p || static_cast<size_t>(next - text) > most) break;
        p = next;
    }
    return static_cast<size_t>(p - text);
}

// An item text the tree holds beyond what the format allows is written as its
// longest start of whole characters that fits. A text read from a catalog always fits.
size_t ItemTextLength(const char* text) {
    return WholeCharacters(text, strlen(text), CATALOG_TEXT_ROOM - 1);
}

uint16_t Flags(CKWCatalog* catalog, KWItem item) {
    return catalog->Tree()->IsExpanded(item) ? CATALOG_EXPANDED : 0;
}

void WriteHeader(CKWCatalog* catalog, CKWStream* stream) {
    RecordBytes header;
    header.U32(CATALOG_MAGIC);
    header.U32(CATALOG_VERSION);
    header.U16(static_cast<uint16_t>(CATALOG_TITLE_LENGTH));
    // The title in UTF-16LE: its characters are all ASCII.
    for (const char* p = CATALOG_TITLE;; ++p) {
        header.U16(static_cast<uint8_t>(*p));
        if (!*p) break;
    }
    header.U32(0);
    header.Settings(catalog->DefaultSettings());
    header.U32(static_cast<uint32_t>(catalog->CountCategories()));
    header.WriteRaw(stream);
}

void WriteCategory(CKWCatalog* catalog, KWItem item, CKWStream* stream) {
    char text[CATALOG_STRING_ROOM];  // larger than what is written, to tell a long text
    ReadText(catalog, item, text, sizeof text);
    CategoryItem* record = catalog->GetCategoryRecord(item);
    if (!record) throw CKWLocalException(ERR_INVALID_DATA);
    RecordBytes body;
    body.U32(record->kind);
    body.String(record->extension, record->extension.Length(), CATALOG_TEXT_ROOM);
    body.String(record->programPath, record->programPath.Length(), CATALOG_TEXT_ROOM);
    body.Settings(record->settings);
    body.String(text, ItemTextLength(text), CATALOG_TEXT_ROOM);
    body.U16(Flags(catalog, item));
    body.WriteRecord(stream);
}

void WriteDocument(CKWCatalog* catalog, KWItem item, CKWStream* stream) {
    char text[CATALOG_STRING_ROOM];
    ReadText(catalog, item, text, sizeof text);
    DocumentItem* record = catalog->GetDocumentRecord(item);
    if (!record) throw CKWLocalException(ERR_INVALID_DATA);
    RecordBytes body;
    body.U32(record->kind);
    body.String(record->path, record->path.Length(), CATALOG_TEXT_ROOM);
    body.String(record->archiveName, record->archiveName.Length(), CATALOG_TEXT_ROOM);
    body.Settings(record->settings);
    body.String(text, ItemTextLength(text), CATALOG_TEXT_ROOM);
    body.U16(Flags(catalog, item));
    body.U16(record->trackingState);
    body.U32(record->driveType);
    body.U16(static_cast<uint16_t>(record->nameLength));
    body.U16(static_cast<uint16_t>(record->duplicateNumber));
    body.Time(record->lastSaved);
    body.WriteRecord(stream);
}

void WriteVersion(CKWCatalog* catalog, KWItem item, CKWStream* stream) {
    char text[CATALOG_NAME_ROOM];  // larger than what is written, to tell a long name
    ReadText(catalog, item, text, sizeof text);
    VersionItem* record = catalog->GetVersionRecord(item);
    if (!record) throw CKWLocalException(ERR_INVALID_DATA);
    size_t length = strlen(text);
    if (record->nameLength >= 0 && static_cast<size_t>(record->nameLength) < length)
        length = static_cast<size_t>(record->nameLength);
    length = WholeCharacters(text, length, CATALOG_VERSION_TEXT_ROOM - 1);
    RecordBytes body;
    body.U32(record->kind);
    body.String(text, length, CATALOG_VERSION_TEXT_ROOM);
    body.Time(record->time);
    body.WriteRecord(stream);
}
}

ErrCode WriteCatalog(CKWCatalog* catalog, CKWStream* stream) {
    try {
        WriteHeader(catalog, stream);
        for (KWItem category = catalog->FirstCategory(); category; category = catalog->NextCategory(category)) {
            WriteCategory(catalog, category, stream);
            WriteCount(stream, catalog->CountDocuments(category));
            for (KWItem document = catalog->FirstDocument(category); document;
                 document = catalog->NextDocument(document)) {
                WriteDocument(catalog, document, stream);
                WriteCount(stream, catalog->CountVersions(document));
                for (KWItem version = catalog->FirstVersion(document); version;
                     version = catalog->NextVersion(version))
                    WriteVersion(catalog, version, stream);
            }
        }
        WriteCount(stream, 0);  // the end mark
        return 0;
    } catch (const CKWLocalException& e) {
        return e.code;
    }
}
