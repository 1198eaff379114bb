/*
 * Builds a tracker over real archive and document folders and drives its engine one step at a
 * time. Both stepping loops advance the hand-turned tick before each step, so the engine sees a
 * new tick count every time. SetUp must have succeeded before the other helpers run, because they
 * reach the catalog and the engine through the tracker it creates.
 */
#include "enginefixture.h"

#include "base/paths.h"

void EngineTest::SetUp() {
    archive = dir / "archive";
    docs = dir / "docs";
    ASSERT_EQ(0, PlatCreateDirectory(archive.c_str()));
    ASSERT_EQ(0, PlatCreateDirectory(docs.c_str()));
    policy.SetDefaultDrivePolicy();
    tracker.reset(new CKWHeadlessTracker(archive.c_str(), policy, clock));
}

KWItem EngineTest::Track(const std::string& name, const std::string& content, FileTime written) {
    Save(name, content, written);
    KWItem item = KW_NO_ITEM;
    EXPECT_EQ(0, Catalog().AddDocument(DocPath(name).c_str(), &item));
    return item;
}

void EngineTest::Save(const std::string& name, const std::string& content, FileTime written) {
    WriteWholeFile(DocPath(name), content);
    SetLastWriteTime(DocPath(name), written);
}

int EngineTest::RunPass() {
    int steps = 0;
    // The cap turns an engine that keeps finding work into a failed expectation instead of a hung
    // test. The step that reports no work is not counted.
    for (; steps < 1000000; ++steps) {
        ++clock.tick;
        if (!Engine().Step()) break;
    }
    EXPECT_LT(steps, 1000000) << "the engine never came to rest";
    return steps;
}

std::vector<std::string> EngineTest::StrayFiles() {
    std::vector<std::string> stray;
    for (const std::string& name : ListFolder(archive)) {
        const char* ext = PathExtension(name.c_str());
        if (!EqualNoCase(ext, ".kwd") && !EqualNoCase(ext, ".kwl")) stray.push_back(name);
    }
    return stray;
}

void EngineTest::StartSaveJob() {
    for (int i = 0; i < 100 && Engine().Mode() != ENGINE_SAVE_JOB; ++i) {
        ++clock.tick;
        Engine().Step();
    }
    ASSERT_EQ(ENGINE_SAVE_JOB, Engine().Mode());
}
