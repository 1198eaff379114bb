/*
 * Checks the difference generator's patches, step results and file handling, on pairs whose
 * patches are spelled out by hand and on others where the plain model gives the answer. A run goes
 * Begin, then Step until it sets done, then End; one generator object can start further runs.
 * Whether the two contents were equal is asked after End. Tests that abandon a run or make it fail
 * also look at whether its files can be opened exclusively again.
 */
#include "delta/generator.h"

#include "delta/patch.h"
#include "delta/segments.h"
#include "deltafiles.h"
#include "deltamodel.h"
#include "support/fsfixture.h"

namespace {
const uint32_t kTargetStart = ARCHIVE_HEADER_SIZE + SEGMENT_HEADER_SIZE;

class GeneratorTest : public FsTest {
protected:
    void TearDown() override {
        // Closes the files of a run that a failed ASSERT left open, before the base class tears
        // down. Several tests have called End already, so a second call must do no harm.
        generator.End();
        FsTest::TearDown();
    }

    void ExpectNotHeld(const std::string& file) {
        HeldFile held(file, PLAT_SHARE_EXCLUSIVE);
        EXPECT_EQ(0, held.Result()) << file;
    }

    // Begins a run over an unchanged 2 MiB document and takes its first step,
    // so that the run is still going.
    void BeginLongRun(unsigned seed) {
        const std::string big = PatternBytes(2 << 20, seed);
        WriteWholeFile(bigBase, big);
        WriteWholeFile(bigArchive, ArchiveWith(big));
        WriteWholeFile(bigOutput, "");
        ASSERT_EQ(0, generator.Begin(bigBase.c_str(), bigArchive.c_str(), bigOutput.c_str()));
        uint32_t end;
        bool done = false;
        ASSERT_EQ(0, generator.Step(&end, &done));
        ASSERT_FALSE(done) << "a 2 MiB pair takes more than one step";
    }

    const std::string basePath = dir / "base.bin";
    const std::string archivePath = dir / "archive.kwd";
    const std::string outputPath = dir / "delta.tmp";
    const std::string bigBase = dir / "big.bin", bigArchive = dir / "big.kwd", bigOutput = dir / "big.tmp";
    CKWDeltaGenerator generator;
};

std::string Copies(uint32_t from, int count) {
    std::string ops;
    for (int i = 0; i < count; ++i) ops += CopyOp(from + 1024 * i, 1024);
    return ops;
}

// Bytes that climb slowly, so every 1024-byte window has a larger sum than the one before it.
std::string Ramp(size_t size) {
    std::string bytes(size, '\0');
    // One step up per 160 bytes: 40000 bytes end at 249, so the cap at 255, which would give equal
    // sums, is not reached here.
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i / 160 < 255 ? i / 160 : 255);
    return bytes;
}

TEST_F(GeneratorTest, PatchesForKnownPairs) {
    const std::string p5000 = PatternBytes(5000, 1);
    const std::string ramp = Ramp(40000);
    // The insertion shifts what follows by 100. The target's block at 4096 holds the 100 new bytes
    // and 924 old ones, so it is a literal, and so are the 100 bytes after it, which lead up to
    // base offset 5120. From there 34 copies reach 39936, and the last 64 bytes are too few for a
    // block.
    const std::string inserted = ramp.substr(0, 4096) + std::string(100, '\xAA') + ramp.substr(4096);
    struct Case {
        const char* what;
        std::string base, target, patch;
        bool identical;
    } cases[] = {
        {"identical, 5000 bytes", p5000, p5000, Copies(0, 4) + LiteralOp(p5000.substr(4096)) + EndOp(), true},
        {"identical, shorter than a block", p5000.substr(0, 700), p5000.substr(0, 700),
         LiteralOp(p5000.substr(0, 700)) + EndOp(), true},
        {"identical, one block", p5000.substr(0, 1024), p5000.substr(0, 1024), CopyOp(0, 1024) + EndOp(), true},
        {"both empty", "", "", EndOp(), true},
        {"empty target", p5000.substr(0, 3000), "", EndOp(), false},
        {"target is the base's beginning", p5000, p5000.substr(0, 2048), Copies(0, 2) + EndOp(), false},
        {"empty base", "", PatternBytes(20000, 2),
         LiteralOp(PatternBytes(20000, 2).substr(0, 8192)) + LiteralOp(PatternBytes(20000, 2).substr(8192, 8192)) +
             LiteralOp(PatternBytes(20000, 2).substr(16384)) + EndOp(),
         false},
        {"100 bytes inserted at 4096 into 40000", ramp, inserted,
         Copies(0, 4) + LiteralOp(inserted.substr(4096, 1024)) + LiteralOp(inserted.substr(5120, 100)) +
             Copies(5120, 34) + LiteralOp(ramp.substr(39936)) + EndOp(),
         false},
    };
    for (const Case& c : cases) {
        GeneratorRun run = RunGenerator(dir, c.base, ArchiveWith(c.target));
        ASSERT_EQ(0, run.begin) << c.what;
        ASSERT_EQ(0, run.step) << c.what;
        // Equal contents do not shrink to one operation: 5000 bytes give four block copies, 4096
        // bytes, and a literal of 904. The descriptions are compared first for a message one can
        // read; the bytes decide.
        EXPECT_EQ(DescribePatch(c.patch), DescribePatch(run.patch)) << c.what;
        EXPECT_TRUE(c.patch == run.patch) << c.what;
        EXPECT_EQ(c.identical, run.identical) << c.what;
        // The model agrees on every known pair, which is what lets the property tests trust it.
        ModelResult model = ModelGenerate(c.base, ArchiveWith(c.target), kTargetStart);
        EXPECT_TRUE(c.patch == model.patch) << c.what << ": model gives " << DescribePatch(model.patch);
        EXPECT_EQ(c.identical, model.identical) << c.what;
    }
}

TEST_F(GeneratorTest, ThirtyTwoEqualLeadingBytesMakeTheFirstCopy) {
    const std::string base = PatternBytes(3000, 4);
    for (uint32_t equal : {31u, 32u, 33u}) {
        // The byte behind the equal run is inverted, so the run ends exactly where intended. With
        // 31 equal bytes the first block goes out as a 1024-byte literal; with 33 a copy of 33
        // comes first.
        std::string target = base.substr(0, equal) + std::string(1, static_cast<char>(~base[equal])) +
                             PatternBytes(2500, 5);
        GeneratorRun run = RunGenerator(dir, base, ArchiveWith(target));
        ASSERT_EQ(0, run.step);
        std::vector<PatchOp> ops = ParsePatch(run.patch);
        ASSERT_FALSE(ops.empty());
        if (equal < 32) {
            EXPECT_EQ(PATCH_LITERAL, ops[0].kind) << equal;
            EXPECT_EQ(1024u, ops[0].length) << equal;
        } else {
            EXPECT_EQ(PATCH_COPY, ops[0].kind) << equal;
            EXPECT_EQ(0u, ops[0].offset) << equal;
            EXPECT_EQ(equal, ops[0].length) << equal;
        }
        EXPECT_TRUE(ModelGenerate(base, ArchiveWith(target), kTargetStart).patch == run.patch) << equal;
    }
}

// After eight passes without a hit the table is dropped when half its span plus the
// base's rest exceed the target's rest less the target's start: with a large
// start the table is dropped before the search reaches the base's first blocks.
TEST_F(GeneratorTest, TargetStartTakesPartInTheRefresh) {
    const std::string base = RangeBytes(16384, 0, 50, 6) + RangeBytes(4096, 100, 150, 7);
    const std::string target = RangeBytes(16384, 200, 255, 8) + base.substr(0, 4096) + RangeBytes(24576, 200, 255, 9);
    const std::string older = SegmentBytes(SEGMENT_HEADER_SIZE + 40000, SEGMENT_WRITTEN, PatternBytes(40000, 10));
    std::string patches[2];
    for (int i = 0; i < 2; ++i) {
        // With the older segment the start is more than 40000, and the target has 45056 bytes, so
        // what remains after subtracting the start is below 5056. Without it the start is just the
        // two headers.
        std::string archive = ArchiveWith(target, i ? older : "");
        GeneratorRun run = RunGenerator(dir, base, archive);
        ASSERT_EQ(0, run.step);
        ModelResult model = ModelGenerate(base, archive, static_cast<uint32_t>(archive.size() - target.size()));
        EXPECT_EQ(DescribePatch(model.patch), DescribePatch(run.patch)) << i;
        EXPECT_TRUE(model.patch == run.patch) << i;
        patches[i] = run.patch;
    }
    // A copy of the base's first block appears with the small start and is absent with the large
    // one, which shows that the start really enters the rule.
    EXPECT_NE(std::string::npos, DescribePatch(patches[0]).find("C0+1024")) << DescribePatch(patches[0]);
    EXPECT_EQ(std::string::npos, DescribePatch(patches[1]).find("C0+")) << DescribePatch(patches[1]);
}

TEST_F(GeneratorTest, CompletedRunAnswersDoneAgain) {
    const std::string content = PatternBytes(5000, 11);
    WriteWholeFile(basePath, content);
    WriteWholeFile(archivePath, ArchiveWith(content));
    WriteWholeFile(outputPath, std::string(SEGMENT_HEADER_SIZE, 'h'));
    ASSERT_EQ(0, generator.Begin(basePath.c_str(), archivePath.c_str(), outputPath.c_str()));
    uint32_t end = 0;
    bool done = false;
    int steps = 0;
    while (!done && steps < 100) {
        ASSERT_EQ(0, generator.Step(&end, &done));
        ++steps;
    }
    // Four copies of 12 bytes, a literal of 8 bytes plus its 904 content bytes, and an end mark of
    // 4: 964 bytes behind the header.
    const uint32_t expectedEnd = SEGMENT_HEADER_SIZE + 4 * 12 + 8 + 904 + 4;
    EXPECT_EQ(expectedEnd, end);
    uint32_t again = 0;
    done = false;
    // Asking once more writes nothing further: the same end is set anew in a variable that held 0,
    // and the file's size below confirms it.
    EXPECT_EQ(0, generator.Step(&again, &done));
    EXPECT_TRUE(done);
    EXPECT_EQ(expectedEnd, again);
    generator.End();
    EXPECT_TRUE(generator.Identical());
    EXPECT_EQ(expectedEnd, ReadWholeFile(outputPath).size());
    for (const std::string* file : {&basePath, &archivePath, &outputPath}) ExpectNotHeld(*file);
}

TEST_F(GeneratorTest, DamagedArchivesFailTheStartWithEndOfFile) {
    const std::string content = PatternBytes(3000, 12);
    const std::string header(ARCHIVE_HEADER_SIZE, '\0');
    // Segment lengths include the header, so 0 is too short for a segment, while 1 << 30 and
    // 0xFFFFFFFF point far past the end, the latter also overflowing a 32-bit offset it is added
    // to. The fifth entry has a fitting length but no newest segment.
    const std::string cases[] = {
        header + SegmentBytes(100, SEGMENT_WRITTEN, "x") + SegmentBytes(539, SEGMENT_NEWEST, "abc"),
        header + SegmentBytes(0, SEGMENT_WRITTEN, "x"),
        header + SegmentBytes(1u << 30, SEGMENT_WRITTEN, content),
        header + SegmentBytes(0xFFFFFFFFu, SEGMENT_WRITTEN, content),
        header + SegmentBytes(SEGMENT_HEADER_SIZE + 3000, SEGMENT_WRITTEN, content),
        header + content.substr(0, 200),
        "",
    };
    WriteWholeFile(basePath, content);
    WriteWholeFile(outputPath, "");
    for (const std::string& archive : cases) {
        WriteWholeFile(archivePath, archive);
        EXPECT_EQ(STATUS_END_OF_FILE, generator.Begin(basePath.c_str(), archivePath.c_str(), outputPath.c_str()))
            << archive.size();
        uint32_t end;
        bool done = true;
        EXPECT_NE(0, generator.Step(&end, &done));
        EXPECT_FALSE(done);
        for (const std::string* file : {&basePath, &archivePath, &outputPath}) ExpectNotHeld(*file);
    }
}

TEST_F(GeneratorTest, OpenFailuresCloseWhatWasOpened) {
    WriteWholeFile(archivePath, ArchiveWith("abc"));
    WriteWholeFile(outputPath, "");
    EXPECT_EQ(ERR_FILE_NOT_FOUND, generator.Begin(basePath.c_str(), archivePath.c_str(), outputPath.c_str()));
    WriteWholeFile(basePath, "abc");
    {
        // Even a holder that shares reading and writing keeps Begin out, since it wants the output
        // for itself.
        HeldFile held(outputPath, PLAT_SHARE_READ_WRITE);
        ASSERT_EQ(0, held.Result());
        EXPECT_EQ(ERR_SHARING_VIOLATION, generator.Begin(basePath.c_str(), archivePath.c_str(), outputPath.c_str()));
    }
    ExpectNotHeld(basePath);
    ExpectNotHeld(archivePath);
}

TEST_F(GeneratorTest, WriteFailureEndsTheRun) {
    const std::string content = PatternBytes(9000, 13);
    WriteWholeFile(basePath, content);
    WriteWholeFile(archivePath, ArchiveWith(content.substr(0, 5000) + "changed" + content.substr(5000)));
    WriteWholeFile(outputPath, std::string(SEGMENT_HEADER_SIZE, 'h'));
    ASSERT_EQ(0, generator.Begin(basePath.c_str(), archivePath.c_str(), outputPath.c_str()));
    PlatArmFault(PLAT_FAULT_WRITE, 1, ERR_DISK_FULL);
    uint32_t end;
    bool done = true;
    EXPECT_EQ(STATUS_DISK_FULL, generator.Step(&end, &done));
    EXPECT_FALSE(done);
    // The error sticks to the run: a further Step gives it again instead of going on behind a
    // patch cut short.
    EXPECT_EQ(STATUS_DISK_FULL, generator.Step(&end, &done));
    generator.End();
    EXPECT_FALSE(generator.Identical());
    for (const std::string* file : {&basePath, &archivePath, &outputPath}) ExpectNotHeld(*file);
}

TEST_F(GeneratorTest, NewRunAbandonsTheRunningOne) {
    ASSERT_NO_FATAL_FAILURE(BeginLongRun(14));

    // Passing the fixture's generator makes the small run take the place of the long one. Three
    // bytes are below the 32 needed for a leading copy, so the target goes out whole as a literal.
    GeneratorRun second = RunGenerator(dir, "abc", ArchiveWith("abd"), &generator);
    EXPECT_EQ(0, second.step);
    EXPECT_TRUE(LiteralOp("abd") + EndOp() == second.patch) << DescribePatch(second.patch);
    EXPECT_FALSE(second.identical);
    for (const std::string* file : {&bigBase, &bigArchive, &bigOutput}) ExpectNotHeld(*file);
}

TEST_F(GeneratorTest, GeneratorsRunSideBySide) {
    ASSERT_NO_FATAL_FAILURE(BeginLongRun(15));
    uint32_t end;
    bool done = false;

    // Leaves out the fixture's generator, so another object does this run between two steps of the
    // long one; neither may disturb the other's state.
    GeneratorRun other = RunGenerator(dir, "abc", ArchiveWith("abd"));
    EXPECT_EQ(0, other.step);
    EXPECT_TRUE(LiteralOp("abd") + EndOp() == other.patch) << DescribePatch(other.patch);
    // 2 MiB are 2048 blocks; at four copies a step that makes 512 steps, well below the 1000 that
    // stop an endless loop.
    for (int steps = 0; !done && steps < 1000; ++steps) ASSERT_EQ(0, generator.Step(&end, &done));
    EXPECT_TRUE(done);
    generator.End();
    EXPECT_TRUE(generator.Identical());
    for (const std::string* file : {&bigBase, &bigArchive, &bigOutput}) ExpectNotHeld(*file);
}

TEST_F(GeneratorTest, StepWithoutARunFails) {
    generator.End();
    // The 99 must survive, whereas done has to be cleared: a failed Step writes one and not the
    // other.
    uint32_t end = 99;
    bool done = true;
    EXPECT_NE(0, generator.Step(&end, &done));
    EXPECT_FALSE(done);
    EXPECT_EQ(99u, end);
}
}
