// The catalog the catalog target reads into and the seed maker writes from:
// a tree in memory with the fixed fallback icons and no shell, as kwarc has.
#pragma once
#include <cstdint>

#include "catalog/catalog.h"
#include "catalog/memorytree.h"

struct FuzzCatalog {
    // Any two images past the fixed icons, so that state images are told apart from them.
    static const int32_t VERSION_ICON = 4;
    static const int32_t WARNING_ICON = 5;

    CKWMemoryTree tree;
    CKWFixedIcons icons;
    CKWNoFileTypes types;
    CKWCatalog catalog{&tree, &icons, &types};
    FuzzCatalog() { catalog.SetStateIcons(VERSION_ICON, WARNING_ICON); }
    ~FuzzCatalog() { catalog.RemoveAllItems(); }
};
