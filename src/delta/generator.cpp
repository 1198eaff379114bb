/*
 * Describes an old payload as a patch of copies out of the base and literal bytes. DeltaState
 * holds the whole run and RunState advances it one state at a time, so Step can stop after a
 * bounded amount of work and resume later. Blocks are compared side by side while the files agree.
 * At a difference, sums of the following base blocks fill a table, and a window slides over the
 * target until its sum is found there. Call Begin, then Step until it reports done, then End.
 */
#include "generator.h"

#include <cstring>
#include <new>

#include "deltawindow.h"
#include "patch.h"
#include "segments.h"

namespace {
const uint32_t BLOCK_SIZE = 1024;
// A copy costs 12 bytes in the patch (tag, offset, length), so a shorter match is left to the
// literals.
const uint32_t MIN_COPY = 32;
const uint32_t PASSES_PER_REFRESH = 8;
const uint32_t TAIL_LITERAL = 8192;
// The block table grows with the distance into the base: TABLE_START blocks,
// TABLE_MIDDLE past TABLE_GROWS_AT bytes, TABLE_MAX past TABLE_FULL_AT.
const int16_t TABLE_START = 16;
const int16_t TABLE_MIDDLE = 32;
const int TABLE_MAX = 64;
const uint32_t TABLE_GROWS_AT = 256 * 1024;
const uint32_t TABLE_FULL_AT = 1024 * 1024;
// The largest sum a block can have, 1024 * 255 = 261120, which sizes the bit map in DeltaState.
const uint32_t MAX_BLOCK_SUM = BLOCK_SIZE * 255;
// Bytes compared, summed, slid over or copied per step. Where a step ends
// changes nothing in the patch, so a step does many blocks' work and still
// stays well under a millisecond.
const uint32_t STEP_WORK = 64 * 1024;
}

struct DeltaState {
    int16_t state = DELTA_ALIGNED;
    KWFile baseFile = PLAT_NO_FILE;
    // Base offset of the next comparison and also of the table's first block, so moving it makes
    // the table's sums stale.
    uint32_t basePos = 0;
    int32_t baseSize = 0;
    uint32_t tableCount = 0;
    KWFile targetFile = PLAT_NO_FILE;
    // First target byte the patch does not describe yet; it advances after the operation covering
    // the bytes has been written.
    uint32_t targetPos = 0;
    int32_t targetStart = 0;
    int32_t targetSize = 0;
    KWFile outputFile = PLAT_NO_FILE;
    int32_t outputPos = 0;
    // Between search passes, the sum of the 1024 target bytes at targetPos.
    int32_t windowSum = 0;
    bool identical = true;
    // Entry k is the sum of the base block at basePos + k * 1024.
    int32_t blockSums[TABLE_MAX] = {};
    int16_t tableCapacity = TABLE_START;

    // Counted over the whole search, not per step: the refresh follows every eighth pass.
    uint32_t searchPasses = 0;
    // Set when a step failed: the run cannot go on.
    FileStatus failure = STATUS_OK;

    CKWReadWindow base;
    CKWReadWindow target;
    CKWPatchWriter output;
    // Which byte sums the table holds, so the search tests a window in one look.
    uint8_t sumPresent[MAX_BLOCK_SUM / 8 + 1] = {};
    // The sums whose bits are set in sumPresent, kept so that they can be cleared again after the
    // table has changed.
    int32_t presentSums[TABLE_MAX] = {};
    uint32_t presentCount = 0;
    bool tableChanged = true;
};

namespace {
// Eight bytes are compared at a time, then single bytes find the exact place. With the first
// difference at 43, the words stop at 40 and the byte loop goes on to 43. memcpy makes the loads
// independent of alignment.
uint32_t EqualPrefix(const uint8_t* a, const uint8_t* b, uint32_t count) {
    if (memcmp(a, b, count) == 0) return count;
    uint32_t i = 0;
    while (i + 8 <= count) {
        uint64_t x, y;
        memcpy(&x, a + i, 8);
        memcpy(&y, b + i, 8);
        if (x != y) break;
        i += 8;
    }
    while (i < count && a[i] == b[i]) ++i;
    return i;
}

// The block must have 1024 readable bytes. The order of the bytes does not affect the sum, so
// different blocks can share one.
int32_t BlockSum(const uint8_t* block) {
    uint32_t sum = 0;
    for (uint32_t i = 0; i < BLOCK_SIZE; ++i) sum += block[i];
    return static_cast<int32_t>(sum);
}

// Has to follow each move of basePos. The bit map is left for SyncSumLookup, which updates it once
// before the next search pass.
void ClearTable(DeltaState& d) {
    d.tableCount = 0;
    d.tableChanged = true;
}

// Brings the sum look-up in line with blockSums[0 .. tableCount - 1].
void SyncSumLookup(DeltaState& d) {
    if (!d.tableChanged) return;
    // Clearing the few bytes used last time avoids wiping the whole map of over 32000 bytes. Whole
    // bytes can go, because the bits in them all belong to sums on this list.
    for (uint32_t k = 0; k < d.presentCount; ++k) d.sumPresent[d.presentSums[k] >> 3] = 0;
    for (uint32_t k = 0; k < d.tableCount; ++k) {
        int32_t s = d.blockSums[k];
        d.presentSums[k] = s;
        // Sum 1000 sets bit 0 of byte 125. Two blocks with the same sum share one bit.
        d.sumPresent[s >> 3] |= static_cast<uint8_t>(1u << (s & 7));
    }
    d.presentCount = d.tableCount;
    d.tableChanged = false;
}

// Tag, length, data is the order in which ReadOperation and MoveLiteral take them back.
FileStatus WriteLiteral(DeltaState& d, const uint8_t* data, uint32_t count) {
    FileStatus err = d.output.Tag(PATCH_LITERAL);
    if (!err) err = d.output.Number(count);
    if (!err) err = d.output.Bytes(data, count);
    return err;
}

FileStatus WriteCopy(DeltaState& d, uint32_t offset, uint32_t length) {
    FileStatus err = d.output.Tag(PATCH_COPY);
    if (!err) err = d.output.Number(offset);
    if (!err) err = d.output.Number(length);
    return err;
}

// Target bytes that must exist: a shortfall is the end-of-file a fixed-length copy reports.
FileStatus ViewTarget(DeltaState& d, uint32_t count, const uint8_t** data) {
    uint32_t got;
    FileStatus err = d.target.View(d.targetPos, count, data, &got);
    if (!err && got < count) err = STATUS_END_OF_FILE;
    return err;
}

// The target ends within the next block: its rest becomes the last literal.
FileStatus FinishAligned(DeltaState& d, const uint8_t* rest, uint32_t count) {
    FileStatus err = STATUS_OK;
    if (count > 0) err = WriteLiteral(d, rest, count);
    if (!err) err = d.output.Tag(PATCH_END);
    if (err) return err;
    d.targetPos += count;
    int32_t size;
    const uint8_t* baseRest = nullptr;
    uint32_t got = 0;
    // The patch is already complete here, so trouble with the base just clears the flag and is no
    // error. The size is compared with basePos before the subtraction, which would otherwise wrap
    // around. Both rests must match in length and content.
    if (FileGetSize(d.baseFile, &size) != 0 || static_cast<uint32_t>(size) < d.basePos ||
        static_cast<uint32_t>(size) - d.basePos != count || d.base.View(d.basePos, count, &baseRest, &got) != 0 ||
        got != count || (count > 0 && memcmp(rest, baseRest, count) != 0))
        d.identical = false;
    d.state = DELTA_DONE;
    return STATUS_OK;
}

FileStatus StepAligned(DeltaState& d, uint32_t* work) {
    const uint8_t* t;
    const uint8_t* b;
    uint32_t tGot, bGot;
    FileStatus err = d.target.View(d.targetPos, BLOCK_SIZE, &t, &tGot);
    if (err) return err;
    // The target's end is tested before the base is looked at, since it completes the patch
    // whatever the base still holds.
    if (tGot < BLOCK_SIZE) return FinishAligned(d, t, tGot);
    err = d.base.View(d.basePos, BLOCK_SIZE, &b, &bGot);
    if (err) return err;
    // Without a whole base block there is nothing to align with, so the target's rest goes out as
    // literals.
    if (bGot < BLOCK_SIZE) {
        d.state = DELTA_TAIL;
        return STATUS_OK;
    }
    *work += BLOCK_SIZE;
    uint32_t equal = EqualPrefix(t, b, BLOCK_SIZE);
    // Neither position has moved, so the few equal bytes become part of the literal that follows.
    if (equal < MIN_COPY) {
        d.state = DELTA_MISMATCH;
        return STATUS_OK;
    }
    err = WriteCopy(d, d.basePos, equal);
    if (err) return err;
    d.targetPos += equal;
    d.basePos += equal;
    ClearTable(d);
    if (equal < BLOCK_SIZE) d.state = DELTA_MISMATCH;
    return STATUS_OK;
}

// Adds one block per call. A base rest under 1024 bytes ends the table early, possibly with no
// entry at all.
FileStatus StepBuildTable(DeltaState& d, uint32_t* work) {
    if (d.tableCount >= static_cast<uint32_t>(d.tableCapacity)) {
        d.state = DELTA_FIRST_LITERAL;
        return STATUS_OK;
    }
    const uint8_t* b;
    uint32_t got;
    FileStatus err = d.base.View(d.basePos + d.tableCount * BLOCK_SIZE, BLOCK_SIZE, &b, &got);
    if (err) return err;
    if (got < BLOCK_SIZE) {
        d.state = DELTA_FIRST_LITERAL;
        return STATUS_OK;
    }
    *work += BLOCK_SIZE;
    d.blockSums[d.tableCount++] = BlockSum(b);
    d.tableChanged = true;
    return STATUS_OK;
}

// Writing a block without searching guarantees progress: after a match of sums with different
// content, the same target position would otherwise find the same base block again and again.
FileStatus StepFirstLiteral(DeltaState& d, uint32_t* work) {
    uint32_t left = static_cast<uint32_t>(d.targetSize) - d.targetPos;
    uint32_t length = left < BLOCK_SIZE ? left : BLOCK_SIZE;
    const uint8_t* t;
    FileStatus err = ViewTarget(d, length, &t);
    if (!err) err = WriteLiteral(d, t, length);
    if (err) return err;
    *work += length;
    d.targetPos += length;
    if (d.targetPos == static_cast<uint32_t>(d.targetSize)) {
        // If the closing tag fails, Step records the failure and tests it before the state, so the
        // run is not reported as done.
        d.state = DELTA_DONE;
        return d.output.Tag(PATCH_END);
    }
    d.state = DELTA_PREPARE_SEARCH;
    return STATUS_OK;
}

FileStatus StepPrepareSearch(DeltaState& d) {
    const uint8_t* t;
    uint32_t got;
    FileStatus err = d.target.View(d.targetPos, 2 * BLOCK_SIZE, &t, &got);
    if (err) return err;
    // A pass slides a 1024-byte window over 1024 starts and so reads two full blocks; with less
    // left, searching stops.
    if (got < 2 * BLOCK_SIZE) {
        d.state = DELTA_TAIL;
        return STATUS_OK;
    }
    d.windowSum = BlockSum(t);
    d.searchPasses = 0;
    d.state = DELTA_SEARCH;
    return STATUS_OK;
}

// Half the table's span plus the base's rest against the target's rest less
// its start once more, as signed 32-bit values.
void RefreshTable(DeltaState& d) {
    uint32_t evenCapacity = static_cast<uint32_t>(d.tableCapacity) & ~1u;
    int32_t left = static_cast<int32_t>(evenCapacity / 2 * BLOCK_SIZE + static_cast<uint32_t>(d.baseSize) - d.basePos);
    int32_t right = static_cast<int32_t>(static_cast<uint32_t>(d.targetSize) - static_cast<uint32_t>(d.targetStart) -
                                         d.targetPos);
    // With capacity 16, baseSize 100000 and basePos 20000, left is 8192 + 80000 = 88192. With
    // targetSize 100000, targetStart 2000 and targetPos 20000, right is 78000, so the base moves
    // on.
    if (left <= right) return;
    // The table holds sums of whole blocks that were read, so skipping them does not pass the
    // base's end. Sixteen blocks move basePos by 16384.
    d.basePos += d.tableCount * BLOCK_SIZE;
    ClearTable(d);
    if (d.basePos > TABLE_FULL_AT) d.tableCapacity = TABLE_MAX;
    else if (d.basePos > TABLE_GROWS_AT) d.tableCapacity = TABLE_MIDDLE;
}

// One pass: 1024 window starts over the two blocks at targetPos.
FileStatus StepSearch(DeltaState& d, uint32_t* work) {
    const uint8_t* w;
    uint32_t got;
    FileStatus err = d.target.View(d.targetPos, 2 * BLOCK_SIZE, &w, &got);
    if (err) return err;
    if (got < 2 * BLOCK_SIZE) {
        d.state = DELTA_ALIGNED;
        return STATUS_OK;
    }
    *work += BLOCK_SIZE;
    SyncSumLookup(d);
    int32_t sum = d.windowSum;
    if (d.tableCount == 0) {
        // No window can match an empty table, so the sliding is skipped; it would end with this
        // same sum of the second block.
        sum = BlockSum(w + BLOCK_SIZE);
    } else {
        const uint8_t* present = d.sumPresent;
        for (uint32_t j = 0; j < BLOCK_SIZE; ++j) {
            // The bit rules out most windows with one look; the table is searched for the block
            // number when it is set.
            if (present[sum >> 3] & (1u << (sum & 7))) {
                uint32_t k = 0;
                while (k < d.tableCount && d.blockSums[k] != sum) ++k;
                if (k < d.tableCount) {
                    // The j bytes passed over become a literal, and both positions then stand at
                    // the supposed match. Equal sums prove nothing yet: the aligned state compares
                    // the bytes before a copy is written.
                    if (j > 0) err = WriteLiteral(d, w, j);
                    if (err) return err;
                    d.targetPos += j;
                    d.basePos += k * BLOCK_SIZE;
                    ClearTable(d);
                    d.state = DELTA_ALIGNED;
                    return STATUS_OK;
                }
            }
            // Moves the window one byte on: the byte entering at j + 1024 is added and the one
            // leaving at j is taken off, which spares summing 1024 bytes again.
            sum += static_cast<int32_t>(w[j + BLOCK_SIZE]) - static_cast<int32_t>(w[j]);
        }
    }
    err = WriteLiteral(d, w, BLOCK_SIZE);
    if (err) return err;
    d.targetPos += BLOCK_SIZE;
    // After 1024 moves the sum belongs to the window at the new targetPos, where the next pass
    // begins.
    d.windowSum = sum;
    err = d.target.View(d.targetPos, 2 * BLOCK_SIZE, &w, &got);
    if (err) return err;
    if (got < 2 * BLOCK_SIZE) {
        d.state = DELTA_ALIGNED;
        return STATUS_OK;
    }
    if (++d.searchPasses % PASSES_PER_REFRESH == 0) RefreshTable(d);
    return STATUS_OK;
}

// Writes one literal of at most 8192 bytes per call: a rest of 20000 goes out as 8192, 8192 and
// 3616, and the end tag follows the last.
FileStatus StepTail(DeltaState& d, uint32_t* work) {
    d.identical = false;
    uint32_t left = static_cast<uint32_t>(d.targetSize) - d.targetPos;
    uint32_t length = left < TAIL_LITERAL ? left : TAIL_LITERAL;
    const uint8_t* t;
    FileStatus err = ViewTarget(d, length, &t);
    if (!err) err = WriteLiteral(d, t, length);
    if (err) return err;
    *work += length;
    d.targetPos += length;
    if (left <= TAIL_LITERAL) {
        d.state = DELTA_DONE;
        return d.output.Tag(PATCH_END);
    }
    return STATUS_OK;
}

// Performs one state and lets it choose the next. States that handle block data add to *work; pure
// transitions add nothing. DELTA_DONE is not expected here, because Step stops before it.
FileStatus RunState(DeltaState& d, uint32_t* work) {
    switch (d.state) {
    case DELTA_ALIGNED: return StepAligned(d, work);
    case DELTA_MISMATCH:
        d.identical = false;
        d.state = DELTA_BUILD_TABLE;
        return STATUS_OK;
    case DELTA_BUILD_TABLE: return StepBuildTable(d, work);
    case DELTA_FIRST_LITERAL: return StepFirstLiteral(d, work);
    case DELTA_PREPARE_SEARCH: return StepPrepareSearch(d);
    case DELTA_SEARCH: return StepSearch(d, work);
    case DELTA_TAIL: return StepTail(d, work);
    default: return STATUS_FAILED;
    }
}

void CloseFile(KWFile* file) {
    if (*file != PLAT_NO_FILE) FileClose(*file);
    *file = PLAT_NO_FILE;
}

// The target is read from behind its newest segment's header, and the patch is appended at the
// output file's present end. On failure some files may already be open; Begin's call to End closes
// them.
FileStatus OpenRun(DeltaState& d, const char* basePath, const char* targetPath, const char* outputPath) {
    SegmentHeader newest;
    uint32_t newestOffset;
    FileStatus err = FindNewestSegment(targetPath, &newest, &newestOffset);
    if (!err) err = FileOpen(basePath, PERM_READ_WRITE, &d.baseFile);
    if (!err) err = FileOpen(targetPath, PERM_READ_WRITE, &d.targetFile);
    if (!err) err = FileOpen(outputPath, PERM_READ_WRITE, &d.outputFile);
    if (err) return err;
    d.targetPos = newestOffset + SEGMENT_HEADER_SIZE;
    d.targetStart = static_cast<int32_t>(d.targetPos);
    d.basePos = 0;
    err = FileGetSize(d.targetFile, &d.targetSize);
    if (!err) err = FileGetSize(d.baseFile, &d.baseSize);
    if (!err) err = FileGetSize(d.outputFile, &d.outputPos);
    if (err) return err;
    d.base.Reset(d.baseFile);
    d.target.Reset(d.targetFile);
    d.output.Reset(d.outputFile, static_cast<uint32_t>(d.outputPos));
    return STATUS_OK;
}
}

FileStatus CKWDeltaGenerator::Begin(const char* basePath, const char* targetPath, const char* outputPath) {
    End();
    run_ = new (std::nothrow) DeltaState;
    if (!run_) return STATUS_OUT_OF_MEMORY;
    DeltaState& d = *run_;
    ClearTable(d);
    d.tableCapacity = TABLE_START;
    d.identical = true;
    d.state = DELTA_ALIGNED;
    d.searchPasses = 0;
    FileStatus err = OpenRun(d, basePath, targetPath, outputPath);
    if (err) End();
    return err;
}

FileStatus CKWDeltaGenerator::Step(uint32_t* endPosition, bool* done) {
    *done = false;
    if (!run_) return SystemErrorToStatus(ERR_INVALID_HANDLE);
    DeltaState& d = *run_;
    // A failed run has dropped output that its positions already count as written, so it cannot
    // resume and gives the same answer again.
    if (d.failure) return d.failure;
    if (d.state != DELTA_DONE) {
        if (d.outputFile == PLAT_NO_FILE) return SystemErrorToStatus(ERR_INVALID_HANDLE);
        // The limit is tested between states, so the last one may overshoot it a little.
        // Sixty-four aligned blocks of 1024 bytes reach 65536 and end the step.
        uint32_t work = 0;
        FileStatus err = STATUS_OK;
        while (!err && d.state != DELTA_DONE && work < STEP_WORK) err = RunState(d, &work);
        // Flushed at the end of each step, so that outputPos tells how far the finished patch data
        // reaches when the caller gets control back.
        if (!err) err = d.output.Flush();
        if (err) {
            d.output.Discard();
            d.failure = err;
            return err;
        }
        d.outputPos = static_cast<int32_t>(d.output.Position());
        if (d.state != DELTA_DONE) return STATUS_OK;
    }
    *done = true;
    *endPosition = static_cast<uint32_t>(d.outputPos);
    return STATUS_OK;
}

// May be called at any time, also twice or without a run. The flag is saved before the state is
// deleted, so that Identical can still answer.
void CKWDeltaGenerator::End() {
    if (!run_) return;
    DeltaState& d = *run_;
    CloseFile(&d.baseFile);
    CloseFile(&d.targetFile);
    CloseFile(&d.outputFile);
    identical_ = d.identical;
    delete run_;
    run_ = nullptr;
}

// The flag starts out true and is cleared at the first difference, so during a run it says just
// that none has been found so far.
bool CKWDeltaGenerator::Identical() const { return run_ ? run_->identical : identical_; }
