/*
 * Copies catalog records, narrows them to their concrete type by their kind, and fills in starting
 * settings. A new category begins with the caller's defaults, and its extension decides whether
 * the save trigger is overridden.
 */
#include "records.h"

#include <new>

#include "../base/paths.h"

namespace {
template <typename T>
std::unique_ptr<CatalogRecord> CloneOf(const T& record) {
    // T is the concrete type, so the derived fields are copied too. If the record itself cannot be
    // allocated, the result is null.
    return std::unique_ptr<CatalogRecord>(new (std::nothrow) T(record));
}

// Built in; no setting changes it.
const char* const kClosedTriggerTypes[] = {".P65", ".T65", ".XLS"};
}

std::unique_ptr<CatalogRecord> CategoryItem::Clone() const { return CloneOf(*this); }
std::unique_ptr<CatalogRecord> DocumentItem::Clone() const { return CloneOf(*this); }
std::unique_ptr<CatalogRecord> VersionItem::Clone() const { return CloneOf(*this); }

CategoryItem* AsCategory(CatalogRecord* record) {
    // The cast is valid only while `kind` matches the object's real type, so `kind` must stay as
    // constructed.
    return record && record->kind == RECORD_CATEGORY ? static_cast<CategoryItem*>(record) : nullptr;
}

DocumentItem* AsDocument(CatalogRecord* record) {
    return record && record->kind == RECORD_DOCUMENT ? static_cast<DocumentItem*>(record) : nullptr;
}

VersionItem* AsVersion(CatalogRecord* record) {
    return record && record->kind == RECORD_VERSION ? static_cast<VersionItem*>(record) : nullptr;
}

ItemSettings StartupDefaultSettings() {
    ItemSettings settings = {};
    settings.saveTrigger = 0;
    settings.reserved = 0;
    settings.maxVersions = 50;
    settings.intervalDays = 0;
    settings.intervalHours = 0;
    settings.intervalMinutes = 0;
    return settings;
}

bool IsClosedTriggerType(const char* extension) {
    for (const char* type : kClosedTriggerTypes)
        if (EqualNoCase(extension, type)) return true;
    return false;
}

ItemSettings NewCategorySettings(const ItemSettings& defaults, const char* extension) {
    ItemSettings settings = defaults;
    // Defaults with trigger 0 and 50 versions become 1 and 50 for ".XLS".
    if (IsClosedTriggerType(extension)) settings.saveTrigger = 1;
    return settings;
}
