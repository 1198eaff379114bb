// Many pairs of base and target: the generator's patch must be the model's byte
// for byte, must rebuild the target from the base, and `identical` must hold
// exactly when the two are equal.
#include <random>

#include "delta/generator.h"
#include "delta/patch.h"
#include "delta/segments.h"
#include "deltafiles.h"
#include "deltamodel.h"
#include "support/fsfixture.h"

namespace {
struct Pair {
    std::string what;
    std::string base;
    std::string target;
    std::string older;  // segments in front of the newest one
};

class PairMaker {
public:
    // The random sequence is fixed by its seed, so a pair that fails turns up again on the next
    // run.
    explicit PairMaker(unsigned seed) : rng_(seed) {}

    // Gives 0 to n - 1; for n = 0 it gives 0 without drawing, as a remainder by zero is undefined.
    uint32_t Below(uint32_t n) { return n ? rng_() % n : 0; }
    std::string Random(size_t size) { return RangeBytes(size, 0, 255, rng_()); }
    // Few distinct byte values in words: many windows share their sums.
    std::string Text(size_t size) {
        static const char* const words[] = {"the ", "version ", "of ", "a ", "document ", "kept\r\n", "and "};
        std::string text;
        while (text.size() < size) text += words[Below(7)];
        text.resize(size);
        return text;
    }
    std::string Content(size_t size) { return Below(3) == 0 ? Text(size) : Random(size); }

    Pair Make(int kind) {
        Pair p;
        // About one pair in four stays below 2000 bytes, which is less than two 1024-byte blocks.
        const uint32_t size = Below(4) == 0 ? Below(2000) : Below(70000);
        p.base = Content(size);
        p.target = p.base;
        switch (kind) {
        case 0: p.what = "identical"; break;
        case 1: {
            p.what = "bytes changed";
            // The mask is 1 to 255, so one change does alter its byte, yet two changes on the same
            // byte can cancel out. Hence Check compares the two contents and does not rely on the
            // kind.
            for (uint32_t n = 1 + Below(6); n > 0 && !p.target.empty(); --n)
                p.target[Below(static_cast<uint32_t>(p.target.size()))] ^= static_cast<char>(1 + Below(255));
            break;
        }
        case 2: p.what = "insertion"; p.target.insert(Below(size + 1), Content(1 + Below(3000))); break;
        case 3: {
            p.what = "deletion";
            uint32_t at = Below(size + 1);
            p.target.erase(at, Below(3000));
            break;
        }
        case 4: p.what = "appended"; p.target += Content(1 + Below(20000)); break;
        case 5: p.what = "truncated"; p.target.resize(Below(size + 1)); break;
        case 6: {
            p.what = "block moved";
            uint32_t at = Below(size + 1);
            std::string cut = p.target.substr(at, Below(8000));
            p.target.erase(at, cut.size());
            // Drawn from the size after the cut, plus one so that the block may also go to the
            // very end.
            p.target.insert(Below(static_cast<uint32_t>(p.target.size()) + 1), cut);
            break;
        }
        case 7: p.what = "unrelated"; p.target = Content(Below(70000)); break;
        case 8:
            p.what = "disjoint byte ranges";
            // No byte value occurs on both sides, so no part of the target can be copied from the
            // base.
            p.base = RangeBytes(size, 0, 100, rng_());
            p.target = RangeBytes(Below(70000), 150, 255, rng_());
            break;
        case 9: p.what = "empty base"; p.base.clear(); break;
        case 10: p.what = "empty target"; p.target.clear(); break;
        case 11: {
            p.what = "block-sized";
            static const uint32_t sizes[] = {1024, 32768, 1023, 1025, 2048, 32767};
            p.base = Content(sizes[Below(6)]);
            p.target = Below(2) ? p.base : Content(sizes[Below(6)]);
            if (Below(2) && !p.target.empty()) p.target[Below(static_cast<uint32_t>(p.target.size()))] ^= 0x40;
            break;
        }
        // Reached with kind 12 in the random run. Each edit's place is drawn from the size the
        // edit before it left.
        default: {
            p.what = "several edits";
            for (uint32_t n = 1 + Below(5); n > 0; --n) {
                uint32_t at = Below(static_cast<uint32_t>(p.target.size()) + 1);
                if (Below(2)) p.target.insert(at, Content(Below(500)));
                else p.target.erase(at, Below(500));
            }
            break;
        }
        }
        // Older versions in front move the target's start, which the refresh rule weighs.
        for (uint32_t n = Below(3); n > 0; --n) {
            uint32_t length = Below(60000);
            p.older += SegmentBytes(SEGMENT_HEADER_SIZE + length, SEGMENT_WRITTEN, Random(length));
        }
        return p;
    }

private:
    std::mt19937 rng_;
};

class GeneratorPropertyTest : public FsTest {
protected:
    void Check(const Pair& p) {
        SCOPED_TRACE(p.what + ", base " + std::to_string(p.base.size()) + ", target " +
                     std::to_string(p.target.size()) + ", in front " + std::to_string(p.older.size()));
        const std::string archive = ArchiveWith(p.target, p.older);
        GeneratorRun run = RunGenerator(dir, p.base, archive);
        ASSERT_EQ(0, run.begin);
        ASSERT_EQ(0, run.step);
        EXPECT_EQ(p.base == p.target, run.identical);
        // The newest payload is the last thing in the archive, so its start is the archive's size
        // less the target's, whatever stands in front.
        ModelResult model = ModelGenerate(p.base, archive, static_cast<uint32_t>(archive.size() - p.target.size()));
        if (model.patch != run.patch) {
            // Cut to 600 characters, since a patch of many operations would bury the message.
            ADD_FAILURE() << "patch differs from the model\n  generator: " << DescribePatch(run.patch).substr(0, 600)
                          << "\n  model:     " << DescribePatch(model.patch).substr(0, 600);
        }
        EXPECT_EQ(model.identical, run.identical);

        const std::string basePath = dir / "applied.base", patchPath = dir / "applied.kwd",
                          resultPath = dir / "applied.out";
        WriteWholeFile(basePath, p.base);
        WriteWholeFile(patchPath, std::string(SEGMENT_HEADER_SIZE, 'h') + run.patch);
        // Removes the result of the pair before, which could otherwise pass for this one's.
        PlatDeleteFile(resultPath.c_str());
        // Goes in as the patch's start behind the filler header and must come out just past the
        // patch's last byte.
        uint32_t position = SEGMENT_HEADER_SIZE;
        ASSERT_EQ(0, ApplyPatch(basePath.c_str(), resultPath.c_str(), patchPath.c_str(), &position));
        EXPECT_EQ(SEGMENT_HEADER_SIZE + run.patch.size(), position);
        EXPECT_TRUE(ReadWholeFile(resultPath) == p.target) << "the patch does not rebuild the target";
    }
};

TEST_F(GeneratorPropertyTest, RandomPairs) {
    PairMaker maker(20240607);
    // Twenty rounds through the thirteen kinds.
    for (int i = 0; i < 260; ++i) {
        Check(maker.Make(i % 13));
        // A failed ASSERT leaves Check alone, not this test, so the loop has to stop by itself.
        if (HasFatalFailure()) return;
    }
}

// Searches that give up past 256 KiB and 1 MiB of base, where the table capacity is raised.
TEST_F(GeneratorPropertyTest, LargePairsPastTheTableThresholds) {
    PairMaker maker(77);
    // Just past 262144 and 1048576 bytes.
    for (uint32_t shared : {300000u, 1100000u}) {
        Pair p;
        p.what = "shared beginning of " + std::to_string(shared);
        std::string common = maker.Random(shared);
        // Behind the common part the base goes on with 0 to 100 and the target with 150 to 255, so
        // these 60000 bytes have no match in the base's next 200000. Then the target takes 70000
        // bytes from 120000 behind the common part, a match that lies 60000 bytes further on in
        // the base.
        p.base = common + RangeBytes(200000, 0, 100, 1) + maker.Random(50000);
        p.target = common + RangeBytes(60000, 150, 255, 2) + p.base.substr(shared + 120000, 70000);
        Check(p);
    }
}
}
