#include <gtest/gtest.h>

#include "catalog/savepace.h"

namespace {
// A changed catalog is saved at once when the work ends, and at the pace while
// it goes on; an unchanged one never.
TEST(CatalogSavePace, SavesAtOnceWhenWorkEndsAndAtAPaceWhileItGoesOn) {
    struct Look {
        bool changed;
        bool working;
        uint32_t now;
        bool due;
    };
    const Look looks[] = {
        {false, false, 0, false},
        {true, true, 100, false},                           // the first change, work goes on
        {true, true, 100 + CATALOG_SAVE_PACE_MS - 1, false},
        {true, true, 100 + CATALOG_SAVE_PACE_MS, true},     // paced
        {true, true, 5000, false},                          // saved: counts anew from here
        {true, false, 5001, true},                          // the work ended
        {false, true, 9000, false},
        {true, true, 0xFFFFFFF0u, false},                   // across the tick's wrap
        {true, true, 0xFFFFFFF0u + CATALOG_SAVE_PACE_MS, true},
    };
    CKWCatalogSavePace pace;
    for (const Look& look : looks) {
        bool due = pace.Due(look.changed, look.working, look.now);
        EXPECT_EQ(look.due, due) << "at " << look.now;
        if (due) pace.Saved();
    }
}
}  // namespace
