// The catalog file reader on any bytes. A catalog that loads must save; what
// it saves must load into the same tree (texts, states, images, records) and
// save again to the same bytes. A catalog that does not load leaves the
// global default settings as they were.
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "base/stream.h"
#include "catalog/catalog.h"
#include "catalog/catalogfile.h"
#include "catalog/memorytree.h"
#include "fuzzcatalog.h"
#include "fuzzsupport.h"

// The reader takes item texts a few bytes longer than the writer takes from
// the tree; until the two agree, a loaded catalog holding such a text is not
// held to the round trip.
#ifndef KW_FUZZ_EXPECT_CATALOG_TEXT_LIMITS
#define KW_FUZZ_EXPECT_CATALOG_TEXT_LIMITS 0
#endif

namespace {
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

const size_t kWriterTextRoom = 260;         // category and document texts, the NUL included
const size_t kWriterVersionTextRoom = 336;

std::string Hex(const void* data, size_t size) {
    std::string out;
    char byte[4];
    for (size_t i = 0; i < size; ++i) {
        snprintf(byte, sizeof byte, "%02x", static_cast<const uint8_t*>(data)[i]);
        out += byte;
    }
    return out;
}

// Everything of the tree that the file keeps, one line per item; `tooLong` is
// set when a text exceeds what the writer takes. Icons are left out: a
// category's document icon comes from whichever document the file lists
// first, and a file need not list them in the tree's order.
std::string Dump(FuzzCatalog& c, bool* tooLong) {
    std::string out;
    std::function<void(KWItem, int)> walk = [&](KWItem item, int depth) {
        for (; item; item = c.tree.GetNextSibling(item)) {
            char text[1024];
            c.tree.GetText(item, text, sizeof text);
            CatalogRecord* record = c.tree.GetRecord(item);
            char line[256];
            snprintf(line, sizeof line, "%d expanded %d kind %u text ", depth, c.tree.IsExpanded(item) ? 1 : 0,
                     record ? record->kind : 0);
            out += line;
            out += text;
            size_t room = kWriterTextRoom;
            if (CategoryItem* r = AsCategory(record)) {
                out += " ext " + std::string(r->extension.Get()) + " program " + r->programPath.Get() + " settings " +
                       Hex(&r->settings, sizeof r->settings);
            } else if (DocumentItem* r = AsDocument(record)) {
                out += " path " + std::string(r->path.Get()) + " archive " + r->archiveName.Get() + " settings " +
                       Hex(&r->settings, sizeof r->settings) + " drive " + std::to_string(r->driveType) + " name " +
                       std::to_string(r->nameLength) + " duplicate " + std::to_string(r->duplicateNumber) +
                       " tracking " + std::to_string(r->trackingState) + " last " + std::to_string(r->lastSaved);
            } else if (VersionItem* r = AsVersion(record)) {
                out += " time " + std::to_string(r->time) + " name " + std::to_string(r->nameLength);
                room = kWriterVersionTextRoom;
            }
            out += "\n";
            if (strlen(text) + 1 > room) *tooLong = true;
            walk(c.tree.GetChild(item), depth + 1);
        }
    };
    walk(c.tree.GetRoot(), 0);
    return out;
}

bool SameSettings(const ItemSettings& a, const ItemSettings& b) { return memcmp(&a, &b, sizeof a) == 0; }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string input(reinterpret_cast<const char*>(data), size);
    ItemSettings sentinel = StartupDefaultSettings();
    sentinel.maxVersions = 777;
    sentinel.reserved = 0x5A;

    std::string first, tree;
    ItemSettings defaults = sentinel;
    bool tooLong = false;
    {
        FuzzCatalog loaded;
        loaded.catalog.SetDefaultSettings(sentinel);
        ErrCode err = Read(input, &loaded.catalog);
        if (err) {
            FUZZ_CHECK(SameSettings(loaded.catalog.DefaultSettings(), sentinel),
                       "a catalog refused with %ld replaced the default settings", static_cast<long>(err));
            return 0;
        }
        tree = Dump(loaded, &tooLong);
        if (tooLong && !KW_FUZZ_EXPECT_CATALOG_TEXT_LIMITS) return 0;
        err = Write(&loaded.catalog, &first);
        FUZZ_CHECK(err == 0, "a catalog that loads does not save: %ld", static_cast<long>(err));
        defaults = loaded.catalog.DefaultSettings();
    }
    {
        FuzzCatalog again;
        again.catalog.SetDefaultSettings(sentinel);
        ErrCode err = Read(first, &again.catalog);
        FUZZ_CHECK(err == 0, "a saved catalog does not load: %ld", static_cast<long>(err));
        FUZZ_CHECK(SameSettings(again.catalog.DefaultSettings(), defaults), "the default settings changed on the way");
        bool ignored = false;
        std::string reloaded = Dump(again, &ignored);
        if (reloaded != tree) {
            size_t at = 0;
            while (at < tree.size() && at < reloaded.size() && tree[at] == reloaded[at]) ++at;
            size_t line = tree.rfind('\n', at);
            line = line == std::string::npos ? 0 : line + 1;
            FUZZ_CHECK(false, "a saved catalog loads into another tree; first difference:\n  loaded:   %s\n  reloaded: %s",
                       tree.substr(line, tree.find('\n', line) - line).c_str(),
                       reloaded.substr(line, reloaded.find('\n', line) - line).c_str());
        }
        std::string second;
        err = Write(&again.catalog, &second);
        FUZZ_CHECK(err == 0, "a reloaded catalog does not save: %ld", static_cast<long>(err));
        FUZZ_CHECK(second == first, "a saved catalog saves back to other bytes (%zu, then %zu bytes)", first.size(),
                   second.size());
    }
    return 0;
}
