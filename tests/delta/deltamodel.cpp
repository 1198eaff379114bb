/*
 * Computes a patch from two strings in memory through numbered states, as a model whose result can
 * be set beside that of the file-based generator. State 0 copies while base and file agree. A
 * difference leads through 100 and 110, which sum the next base blocks, to 120, which writes one
 * block as a literal, and 129 and 130, which slide a window over the file until its sum matches
 * and state 0 takes over again. State 400 writes what is left as literals, and 500 means done.
 * Positions, table and window live in the members, so a Step can stop and the next one resumes.
 */
#include "deltamodel.h"

#include <cstring>

#include "deltafiles.h"
#include "delta/patch.h"

namespace {
const uint32_t BLOCK = 1024;

class Model {
public:
    Model(const std::string& base, const std::string& file, uint32_t targetStart)
        : base_(base), file_(file), targetPos_(targetStart), targetStart_(targetStart) {}

    // `steps` counts the calls that stopped for a pause; the last call, which completes the patch,
    // is not counted.
    ModelResult Run() {
        ModelResult result;
        while (!Step()) ++result.steps;
        result.patch = out_;
        result.identical = identical_;
        return result;
    }

private:
    // A count below the one asked for is how the states notice the end of the data. The rest of
    // the buffer then keeps its old bytes, so a short block must not be summed or compared.
    uint32_t Read(const std::string& from, uint32_t at, uint32_t count, uint8_t* into) const {
        if (at >= from.size()) return 0;
        uint32_t got = static_cast<uint32_t>(std::min<size_t>(count, from.size() - at));
        memcpy(into, from.data() + at, got);
        return got;
    }
    // At most 1024 * 255 = 261120, well within 32 bits. The order of the bytes does not matter to
    // the sum, so equal sums only suggest a match; state 0 compares the bytes before it copies.
    int32_t Sum(const uint8_t* block) const {
        int32_t sum = 0;
        for (uint32_t i = 0; i < BLOCK; ++i) sum += block[i];
        return sum;
    }
    void Literal(const std::string& data) { out_ += LiteralOp(data); }
    void End() { out_ += EndOp(); }
    int32_t BaseSize() const { return static_cast<int32_t>(base_.size()); }
    int32_t TargetSize() const { return static_cast<int32_t>(file_.size()); }

    // Answers true once the patch is complete.
    bool Step() {
        for (;;) {
            switch (state_) {
            case 0: {
                int fullCopies = 0;
                for (;;) {
                    uint32_t c = Read(file_, targetPos_, BLOCK, b_);
                    if (c < BLOCK) {
                        // A tail shorter than a block is written as a literal even when the base
                        // ends in the same bytes. Two equal inputs of 1124 bytes thus give a copy
                        // of 1024, a literal of 100 and the end, and still count as identical.
                        if (c > 0) Literal(file_.substr(targetPos_, c));
                        End();
                        if (base_.size() - basePos_ != c || base_.compare(basePos_, c, file_, targetPos_, c) != 0)
                            identical_ = false;
                        state_ = 500;
                        break;
                    }
                    if (Read(base_, basePos_, BLOCK, a_) < BLOCK) {
                        state_ = 400;
                        return false;
                    }
                    uint32_t i = 0;
                    while (i < BLOCK && a_[i] == b_[i]) ++i;
                    // Fewer than 32 equal bytes are not copied, and neither position moves. State
                    // 120 then writes a literal in any case, so the model still gets on.
                    if (i < 32) {
                        state_ = 100;
                        break;
                    }
                    out_ += CopyOp(basePos_, i);
                    targetPos_ += i;
                    basePos_ += i;
                    // The table describes blocks counted from basePos_, so it is void once that
                    // moves.
                    tableCount_ = 0;
                    if (i < BLOCK) {
                        state_ = 100;
                        break;
                    }
                    // A pause after four full blocks. The state stays 0, so the next call goes on
                    // copying, and each block remains an operation of its own.
                    if (++fullCopies == 4) return false;
                }
                break;
            }
            case 100:
                identical_ = false;
                state_ = 110;
                break;
            case 110: {
                int entries = 0;
                while (tableCount_ != static_cast<uint32_t>(capacity_)) {
                    if (Read(base_, basePos_ + tableCount_ * BLOCK, BLOCK, a_) < BLOCK) break;
                    sums_[tableCount_++] = Sum(a_);
                    // The table is filled 32 sums at a time. tableCount_ is also the place to
                    // resume, so the next call goes on with the following block.
                    if (++entries == 32) return false;
                }
                state_ = 120;
                break;
            }
            case 120: {
                uint32_t length = std::min<uint32_t>(BLOCK, TargetSize() - targetPos_);
                Literal(file_.substr(targetPos_, length));
                targetPos_ += length;
                if (targetPos_ == static_cast<uint32_t>(TargetSize())) {
                    End();
                    state_ = 500;
                } else {
                    state_ = 129;
                }
                break;
            }
            case 129:
                // The search needs two full blocks: a_ holds the window's start, and b_ the bytes
                // that enter as it slides.
                if (Read(file_, targetPos_, BLOCK, a_) < BLOCK || Read(file_, targetPos_ + BLOCK, BLOCK, b_) < BLOCK) {
                    state_ = 400;
                    return false;
                }
                windowSum_ = Sum(a_);
                state_ = 130;
                break;
            case 130:
                for (int pass = 0; pass < 8; ++pass) {
                    for (uint32_t j = 0; j < BLOCK; ++j) {
                        for (uint32_t k = 0; k < tableCount_; ++k) {
                            // The window starts j bytes after targetPos_. A match at j = 5 with
                            // table entry 2 writes 5 literal bytes and moves the base on by 2048.
                            // Of several equal sums the lowest entry wins.
                            if (windowSum_ != sums_[k]) continue;
                            if (j > 0) Literal(std::string(reinterpret_cast<char*>(a_), j));
                            targetPos_ += j;
                            tableCount_ = 0;
                            basePos_ += k * BLOCK;
                            state_ = 0;
                            return false;
                        }
                        // Drops the byte that leaves and adds the one that enters. After 1024
                        // slides this is the sum of b_, which becomes a_ below, so it need not be
                        // computed again.
                        windowSum_ = windowSum_ - a_[j] + b_[j];
                    }
                    Literal(std::string(reinterpret_cast<char*>(a_), BLOCK));
                    targetPos_ += BLOCK;
                    memcpy(a_, b_, BLOCK);
                    if (Read(file_, targetPos_ + BLOCK, BLOCK, b_) < BLOCK) {
                        state_ = 0;
                        return false;
                    }
                }
                Refresh();
                return false;
            case 400: {
                identical_ = false;
                uint32_t rest = TargetSize() - targetPos_;
                // At most 8192 bytes a step: a rest of 20000 goes out as 8192, 8192 and 3616, and
                // the end follows in that last step. The rest is never 0 here, as both ways into
                // this state leave file bytes unwritten.
                uint32_t length = std::min<uint32_t>(rest, 8192);
                Literal(file_.substr(targetPos_, length));
                targetPos_ += length;
                if (rest > 8192) return false;
                End();
                state_ = 500;
                break;
            }
            default:
                return true;
            }
        }
    }

    void Refresh() {
        // The capacity, rounded down to an even number, adds 512 bytes per entry to what is left
        // of the base, which is 8192 for the first 16 entries. The table is dropped only when this
        // sum exceeds the figure for the file.
        int32_t left = (capacity_ / 2 * 2) * 512 + BaseSize() - static_cast<int32_t>(basePos_);
        int32_t right = TargetSize() - targetStart_ - static_cast<int32_t>(targetPos_);
        if (left <= right) return;
        basePos_ += tableCount_ * BLOCK;
        tableCount_ = 0;
        // The larger limit is tested first, as the smaller one holds there too. The capacity
        // changes only while the table is empty and must not exceed the 64 places in sums_.
        if (basePos_ > 1048576) capacity_ = 64;
        else if (basePos_ > 262144) capacity_ = 32;
    }

    // Held by reference, so both strings must outlive the model; ModelGenerate runs it within a
    // single expression.
    const std::string& base_;
    const std::string& file_;
    int state_ = 0;
    uint32_t basePos_ = 0;
    uint32_t tableCount_ = 0;
    uint32_t targetPos_;
    int32_t targetStart_;
    int32_t windowSum_ = 0;
    bool identical_ = true;
    uint8_t a_[BLOCK] = {};
    uint8_t b_[BLOCK] = {};
    int32_t sums_[64] = {};
    int16_t capacity_ = 16;
    std::string out_;
};
}

ModelResult ModelGenerate(const std::string& base, const std::string& file, uint32_t targetStart) {
    return Model(base, file, targetStart).Run();
}
