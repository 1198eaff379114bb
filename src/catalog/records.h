// The catalog's records: one per tree item, of the kind its level requires.
#pragma once
#include <cstdint>
#include <memory>

#include "../archive/itemsettings.h"
#include "../base/kwstring.h"
#include "../platform/platform.h"

// Record kinds, also what kind of item the tree has selected (RECORD_NONE:
// nothing). The catalog file keeps them as these numbers.
enum KWRecordKind : uint32_t { RECORD_NONE = 0, RECORD_CATEGORY = 1, RECORD_DOCUMENT = 2, RECORD_VERSION = 3 };

enum : uint16_t { TRACKING_NORMAL = 0, TRACKING_UNREACHABLE = 2 };

struct CatalogRecord {
    explicit CatalogRecord(KWRecordKind kind) : kind(kind) {}
    virtual ~CatalogRecord() {}
    // A fresh copy, strings included; none when memory runs out.
    virtual std::unique_ptr<CatalogRecord> Clone() const = 0;

    KWRecordKind kind;
};

struct CategoryItem : CatalogRecord {
    CategoryItem() : CatalogRecord(RECORD_CATEGORY) {}
    std::unique_ptr<CatalogRecord> Clone() const override;

    CKWString extension;    // with its dot, letter case as first seen; the category's key
    CKWString programPath;  // the associated application, or empty
    int32_t documentIcon = -1;  // run-time only
    ItemSettings settings = {};
};

struct DocumentItem : CatalogRecord {
    DocumentItem() : CatalogRecord(RECORD_DOCUMENT) {}
    std::unique_ptr<CatalogRecord> Clone() const override;

    CKWString path;
    CKWString archiveName;  // empty until the first version is stored
    ItemSettings settings = {};
    uint32_t driveType = 0;
    int16_t nameLength = 0;       // bytes of the display text before the " (#n)" suffix
    int16_t duplicateNumber = 0;  // 0, or 2 and up
    uint16_t trackingState = TRACKING_NORMAL;
    uint16_t savedImage = 0;
    uint16_t savedSelectedImage = 0;
    FileTime lastSaved = 0;
};

struct VersionItem : CatalogRecord {
    VersionItem() : CatalogRecord(RECORD_VERSION) {}
    std::unique_ptr<CatalogRecord> Clone() const override;

    int16_t nameLength = 0;   // bytes of the display text before "  - "; first, to fill the base's padding
    FileTime time = 0;        // the document's last-write time when this version was stored
};

// Typed views of a record: none when the record is of another kind.
CategoryItem* AsCategory(CatalogRecord* record);
DocumentItem* AsDocument(CatalogRecord* record);
VersionItem* AsVersion(CatalogRecord* record);

// The defaults before any catalog file is read: when saved, 50 versions, no interval.
ItemSettings StartupDefaultSettings();
// ".P65", ".T65" and ".XLS", in any letter case: stored when closed.
bool IsClosedTriggerType(const char* extension);
// The settings of a new category for `extension`: the catalog's defaults,
// stored when closed for the types above.
ItemSettings NewCategorySettings(const ItemSettings& defaults, const char* extension);
