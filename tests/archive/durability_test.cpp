// What a power cut may find: a new or replaced archive reaches the disk
// before it takes its name, and the name reaches it after.
#include "archivetest.h"

namespace archivetest {
namespace {

using DurabilityTest = ArchiveTest;

TEST_F(DurabilityTest, NewAndReplacedArchivesAreFlushedBeforeTheyAreNamed) {
    const std::string doc = Doc("Minutes.txt");
    WriteDoc(doc, PatternBytes(90000, 3), kTime0);
    PlatRecordFileCalls(true);
    const std::string name = CreateArchiveOf(doc);
    std::vector<std::string> made = PlatRecordedFileCalls();
    {
        SCOPED_TRACE("a first store");
        ExpectFlushedBeforeNamed(made, Arc(name));
    }
    std::string changed = PatternBytes(90000, 3);
    changed.replace(40000, 200, PatternBytes(200, 4));
    WriteDoc(doc, changed, kTime0 + kSecond);
    ASSERT_EQ(0, Store(doc, name));
    std::vector<std::string> replaced = PlatRecordedFileCalls();
    PlatRecordFileCalls(false);
    {
        SCOPED_TRACE("a store that replaces the archive");
        ExpectFlushedBeforeNamed(replaced, Arc(name));
    }
}

}  // namespace
}  // namespace archivetest
