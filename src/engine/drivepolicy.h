// The drive policy: per drive type, how long a volume's reachability is
// trusted and how long after a failed test it is left alone.
#pragma once
#include <cstdint>

const int DRIVE_POLICY_MAX = 10;

struct DrivePolicy {
    int32_t driveType;
    int32_t reachableInterval;    // seconds
    int32_t unreachableInterval;  // seconds
};

struct DrivePolicyTable {
    DrivePolicy entries[DRIVE_POLICY_MAX];
    int count = 0;

    // Replaces the intervals of the entry for `driveType`, or appends one
    // while the table has room; entries keep their order of creation.
    void SetDrivePolicy(int32_t driveType, int32_t reachableInterval, int32_t unreachableInterval);
    // A drive type without an entry answers 0 and 0: tested every time.
    void GetDrivePolicy(int32_t driveType, int32_t* reachableInterval, int32_t* unreachableInterval) const;
    // The entries for removable and network volumes (drivepolicy.cpp's table).
    void SetDefaultDrivePolicy();
};
