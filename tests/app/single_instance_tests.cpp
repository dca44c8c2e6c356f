#include <gtest/gtest.h>

#include <string>

#include "program_sandbox.h"
#include "test_support.h"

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

// A home directory that is missing, or no directory at all, costs the
// normal place of the lock, not the start: the monitor comes up and runs.
TEST(SingleInstance, StartsWithoutAUsableHomeDirectory)
{
    ProgramSandbox sandbox;
    sandbox.ChooseLanguage("English.lng");
    ASSERT_TRUE(WriteFileBytes(sandbox.Path("home-file"), "not a directory"));
    const struct
    {
        const char* what;
        std::string home;
    } cases[] = {
        {"HOME missing", sandbox.Path("no-such-home")},
        {"HOME is a file", sandbox.Path("home-file")},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const pid_t pid = sandbox.Start({}, {{"HOME", c.home}, {"XDG_RUNTIME_DIR", sandbox.Path("no-runtime")}});
        ASSERT_GT(pid, 0);
        EXPECT_TRUE(WaitFor([&] { return ProgramSandbox::FindWindows("^SPO2 v0.92$", pid).size() == 1; }, 15000))
            << "the monitor never showed its window";
        EXPECT_EQ(ProgramSandbox::WaitExit(pid, 0), -1) << "the monitor ended";
        ProgramSandbox::Stop(pid);
    }
}
