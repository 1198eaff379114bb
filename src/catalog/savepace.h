// When a catalog that the engine changed is saved: at once when the work that
// changed it ends, and while work goes on at most every CATALOG_SAVE_PACE_MS,
// so that a first scan of many documents does not write the whole catalog
// after every version it stores. What a kill between two saves leaves out,
// the next run takes up from the archives (version sync, orphan archives).
// Changes the user makes are saved at once by the caller, not paced.
#pragma once
#include <cstdint>

const uint32_t CATALOG_SAVE_PACE_MS = 2000;

class CKWCatalogSavePace {
public:
    // Whether to save now: `changed` is the catalog's mark, `working` whether
    // the engine has more to do, `now` a millisecond tick.
    bool Due(bool changed, bool working, uint32_t now) {
        if (!changed) {
            pending = false;
            return false;
        }
        if (!pending) {
            pending = true;
            since = now;
        }
        return !working || now - since >= CATALOG_SAVE_PACE_MS;
    }
    // After a save (or a failed one, which the next change tries again).
    void Saved() { pending = false; }

private:
    bool pending = false;
    uint32_t since = 0;  // the tick when the first unsaved change was seen
};
