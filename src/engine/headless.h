// Everything the engine needs, without a window: the catalog in a memory tree,
// fixed icons, no shell, and removal notices handed straight to the engine.
#pragma once
#include "../archive/archivedirectory.h"
#include "../catalog/memorytree.h"
#include "engine.h"

class CKWHeadlessTracker : public CKWCatalogOwner {
public:
    CKWHeadlessTracker(const char* archivePath, const DrivePolicyTable& policy, CKWEngineSystem& host = RealSystem());
    ~CKWHeadlessTracker() override;

    CKWArchiveDirectory& ArchiveDirectory() { return archiveDirectory; }
    CKWCatalog& Catalog() { return catalog; }
    CKWEngine& Engine() { return engine; }

    void ItemDeleting(KWItem item) override { engine.ForgetItem(item); }
    void ItemArchiveChanging(KWItem item) override { engine.ForgetItem(item); }

private:
    CKWArchiveDirectory archiveDirectory;
    CKWMemoryTree tree;
    CKWFixedIcons icons;
    CKWNoFileTypes types;
    CKWCatalog catalog;
    CKWEngine engine;
};
