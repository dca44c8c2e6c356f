#include <gtest/gtest.h>

#include "program_sandbox.h"

// The real program, started twice: the second copy must end at once with
// code 0 and show nothing, and the first must go on running.
TEST(SingleInstance, SecondCopyExitsZeroWithoutWindowWhileFirstRuns)
{
    ProgramSandbox sandbox;
    sandbox.ChooseLanguage("English.lng");

    const pid_t first = sandbox.Start();
    ASSERT_GT(first, 0);
    ASSERT_TRUE(
        WaitFor([&] { return ProgramSandbox::FindWindows("^SPO2 v0.92$", first).size() == 1; }, 15000))
        << "the first copy never showed its window";

    const pid_t second = sandbox.Start();
    ASSERT_GT(second, 0);
    EXPECT_EQ(ProgramSandbox::WaitExit(second, 5000), 0);
    EXPECT_EQ(ProgramSandbox::FindWindows("^SPO2 v0.92$", first).size(), 1u);
    EXPECT_EQ(ProgramSandbox::WaitExit(first, 0), -1) << "the first copy ended";

    ProgramSandbox::Stop(first);
}
