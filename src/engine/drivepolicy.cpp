/*
 * Keeps at most one entry per drive type in a small fixed table, found by linear search. Setting a
 * type again changes its entry in place, so SetDefaultDrivePolicy overwrites earlier choices for
 * its own types.
 */
#include "drivepolicy.h"

#include "../platform/platform.h"

void DrivePolicyTable::SetDrivePolicy(int32_t driveType, int32_t reachableInterval, int32_t unreachableInterval) {
    for (int i = 0; i < count; ++i) {
        if (entries[i].driveType == driveType) {
            entries[i].reachableInterval = reachableInterval;
            entries[i].unreachableInterval = unreachableInterval;
            return;
        }
    }
    // Once ten entries exist a new type is dropped without notice, and GetDrivePolicy goes on
    // answering 0 and 0 for it.
    if (count >= DRIVE_POLICY_MAX) return;
    entries[count++] = DrivePolicy{driveType, reachableInterval, unreachableInterval};
}

void DrivePolicyTable::GetDrivePolicy(int32_t driveType, int32_t* reachableInterval,
                                      int32_t* unreachableInterval) const {
    *reachableInterval = 0;
    *unreachableInterval = 0;
    for (int i = 0; i < count; ++i) {
        if (entries[i].driveType == driveType) {
            *reachableInterval = entries[i].reachableInterval;
            *unreachableInterval = entries[i].unreachableInterval;
            return;
        }
    }
}

namespace {
const DrivePolicy DEFAULT_POLICIES[] = {
    {PLAT_DRIVE_REMOVABLE, 60, 600},
    {PLAT_DRIVE_REMOTE, 15, 600},
};
}

void DrivePolicyTable::SetDefaultDrivePolicy() {
    for (const DrivePolicy& p : DEFAULT_POLICIES) SetDrivePolicy(p.driveType, p.reachableInterval, p.unreachableInterval);
}
