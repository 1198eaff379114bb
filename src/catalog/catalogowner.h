// Whoever must hear before the catalog lets go of an item: in the application
// the main window (through the registered messages "Item Deleting" and "Item
// Archive Changing"), headless the engine's ForgetItem directly.
#pragma once
#include "treestore.h"

class CKWCatalogOwner {
public:
    virtual ~CKWCatalogOwner() {}
    // Before anything of the item is removed from the tree.
    virtual void ItemDeleting(KWItem item) = 0;
    // Before the archive segment behind a version item is marked deleted.
    virtual void ItemArchiveChanging(KWItem item) = 0;
};
