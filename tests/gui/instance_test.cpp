#include <gtest/gtest.h>

#include "guidriver.h"

TEST(Instance, FirstStartShowsMainWindowAndSecondStartDefersToIt) {
    ProgramCopy copy;
    RunningProgram first(copy.Path());
    ASSERT_TRUE(first.Started());
    HWND main = WaitForWindow("CKWMainWindow", "Keepwrite", 20000);
    ASSERT_NE(nullptr, main);
    EXPECT_EQ("Keepwrite", WindowTitle(main));
    EXPECT_TRUE(IsWindowVisible(main));

    RunningProgram second(copy.Path());
    ASSERT_TRUE(second.Started());
    DWORD code = 1234;
    ASSERT_TRUE(second.WaitForExit(20000, &code));
    EXPECT_EQ(0u, code);
    EXPECT_TRUE(first.IsRunning());
    EXPECT_EQ(main, FindWindowA("CKWMainWindow", "Keepwrite"));

    PostMessageA(main, WM_CLOSE, 0, 0);
    ASSERT_TRUE(first.WaitForExit(20000, &code));
    EXPECT_EQ(0u, code);
}
