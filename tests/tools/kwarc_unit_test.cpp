// The tool's reading commands, run in this process so that faults can be armed.
#include <gtest/gtest.h>

#include <vector>

#include "support/fsfixture.h"
#include "tools/kwarc.h"

namespace {
class KwarcTest : public FsTest {
protected:
    int Run(std::vector<std::string> args) {
        args.insert(args.begin(), "kwarc");
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(&a[0]);
        argv.push_back(nullptr);
        fflush(stdout);
        return RunKwarc(static_cast<int>(args.size()), argv.data());
    }
    // Stores `count` versions of Report.txt; answers the last one's content.
    std::string StoreVersions(int count) {
        std::string content;
        for (int i = 0; i < count; ++i) {
            content = PatternBytes(3000, 7) + std::to_string(i) + PatternBytes(2000 + 10 * i, 9);
            WriteWholeFile(document, content);
            std::vector<std::string> args = {"store", archives, document};
            if (i) args.push_back("Report.kwd");
            EXPECT_EQ(0, Run(args)) << i;
        }
        return content;
    }
    const std::string archives = dir / "archives";
    const std::string document = dir / "Report.txt";
    const std::string archive = dir / "archives" + PLAT_PATH_SEPARATOR + "Report.kwd";
};

// A backup on read-only media: nothing the reading commands do may open the archive for writing.
TEST_F(KwarcTest, ReadingCommandsNeverOpenTheArchiveForWriting) {
    StoreVersions(3);
    const std::vector<std::string> commands[] = {
        {"list", archive}, {"info", archive}, {"verify", archive}, {"extract", archive, "0", dir / "out0"},
        {"extract", archive, "2", dir / "out2"}};
    for (const std::vector<std::string>& command : commands) {
        PlatArmFault(PLAT_FAULT_OPEN_WRITE, 1, ERR_WRITE_PROTECT, "Report.kwd");
        EXPECT_EQ(0, Run(command)) << command[0];
        PlatFile file;
        EXPECT_EQ(ERR_WRITE_PROTECT, PlatOpenFile(archive.c_str(), PLAT_ACCESS_READ_WRITE, PLAT_SHARE_EXCLUSIVE,
                                                  PLAT_OPEN_EXISTING, &file))
            << command[0] << ": the fault was spent";
        PlatDisarmFault();
    }
    EXPECT_EQ(PatternBytes(3000, 7) + "0" + PatternBytes(2000, 9), ReadWholeFile(dir / "out0"));
    EXPECT_EQ(PatternBytes(3000, 7) + "2" + PatternBytes(2020, 9), ReadWholeFile(dir / "out2"));
}

TEST_F(KwarcTest, ListingReadsTheChainOnce) {
    StoreVersions(40);
    // A walk per version would open the archive once for each.
    PlatArmFault(PLAT_FAULT_OPEN, 3, ERR_SHARING_VIOLATION, "Report.kwd");
    EXPECT_EQ(0, Run({"list", archive}));
    PlatDisarmFault();
}
}  // namespace
