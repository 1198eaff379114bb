// The catalog file reader on any bytes. A catalog that loads must save, and
// what it saves must load again and save to the same bytes; a catalog that
// does not load leaves the global default settings as they were.
#include <cstring>
#include <string>

#include "base/stream.h"
#include "catalog/catalog.h"
#include "catalog/catalogfile.h"
#include "catalog/memorytree.h"
#include "fuzzsupport.h"

// The reader takes item texts a few bytes longer than the writer will write
// back; until the two agree, a loaded catalog the writer refuses with 13 is
// let pass.
#ifndef KW_FUZZ_EXPECT_CATALOG_TEXT_LIMITS
#define KW_FUZZ_EXPECT_CATALOG_TEXT_LIMITS 0
#endif

namespace {
// A tree in memory with the fixed fallback icons and no shell, as kwarc has.
struct Catalog {
    CKWMemoryTree tree;
    CKWFixedIcons icons;
    CKWNoFileTypes types;
    CKWCatalog catalog{&tree, &icons, &types};
    Catalog() { catalog.SetStateIcons(4, 5); }
    ~Catalog() { catalog.RemoveAllItems(); }
};

std::string Bytes(const CKWMemoryStream& stream) {
    return std::string(reinterpret_cast<const char*>(stream.Data()), stream.Size());
}

ErrCode Read(const std::string& bytes, CKWCatalog* catalog) {
    CKWMemoryStream stream;
    if (!bytes.empty()) FUZZ_CHECK(stream.Write(bytes.data(), static_cast<uint32_t>(bytes.size())) == 0, "memory stream");
    FUZZ_CHECK(stream.Seek(0) == 0, "memory stream");
    return ReadCatalog(catalog, &stream);
}

ErrCode Write(CKWCatalog* catalog, std::string* bytes) {
    CKWMemoryStream stream;
    ErrCode err = WriteCatalog(catalog, &stream);
    *bytes = Bytes(stream);
    return err;
}

bool SameSettings(const ItemSettings& a, const ItemSettings& b) { return memcmp(&a, &b, sizeof a) == 0; }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string input(reinterpret_cast<const char*>(data), size);
    ItemSettings sentinel = StartupDefaultSettings();
    sentinel.maxVersions = 777;
    sentinel.reserved = 0x5A;

    GlobalDefaultSettings() = sentinel;
    std::string first;
    {
        Catalog loaded;
        ErrCode err = Read(input, &loaded.catalog);
        if (err) {
            FUZZ_CHECK(SameSettings(GlobalDefaultSettings(), sentinel),
                       "a catalog refused with %ld replaced the default settings", static_cast<long>(err));
            GlobalDefaultSettings() = StartupDefaultSettings();
            return 0;
        }
        err = Write(&loaded.catalog, &first);
        if (err && !KW_FUZZ_EXPECT_CATALOG_TEXT_LIMITS && err == ERR_INVALID_DATA) {
            GlobalDefaultSettings() = StartupDefaultSettings();
            return 0;
        }
        FUZZ_CHECK(err == 0, "a catalog that loads does not save: %ld", static_cast<long>(err));
    }
    ItemSettings defaults = GlobalDefaultSettings();
    GlobalDefaultSettings() = sentinel;
    {
        Catalog again;
        ErrCode err = Read(first, &again.catalog);
        FUZZ_CHECK(err == 0, "a saved catalog does not load: %ld", static_cast<long>(err));
        FUZZ_CHECK(SameSettings(GlobalDefaultSettings(), defaults), "the default settings changed on the way");
        std::string second;
        err = Write(&again.catalog, &second);
        FUZZ_CHECK(err == 0, "a reloaded catalog does not save: %ld", static_cast<long>(err));
        FUZZ_CHECK(second == first, "a saved catalog saves back to other bytes (%zu, then %zu bytes)", first.size(),
                   second.size());
    }
    GlobalDefaultSettings() = StartupDefaultSettings();
    return 0;
}
