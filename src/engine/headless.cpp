/*
 * Wires archive directory, catalog and engine together, then on destruction disables the engine
 * before the catalog loses its owner.
 */
#include "headless.h"

// Both initializers use members declared earlier in the class, so that declaration order must
// stay.
CKWHeadlessTracker::CKWHeadlessTracker(const char* archivePath, const DrivePolicyTable& policy,
                                       CKWEngineSystem& host)
    : catalog(&tree, &icons, &types), engine(archiveDirectory, catalog, true, policy, host) {
    archiveDirectory.SetPath(archivePath);
    catalog.SetArchiveDirectory(&archiveDirectory);
    catalog.SetStateIcons(CKWFixedIcons::DEFAULT_ICON, CKWFixedIcons::NO_ICON);
    catalog.SetOwner(this);
}

CKWHeadlessTracker::~CKWHeadlessTracker() {
    engine.SetEnabled(false);
    catalog.SetOwner(nullptr);
}
