#include <gtest/gtest.h>

#include "monitor_user.h"

namespace
{
class FirstStart : public MonitorUser
{
};
} // namespace

// A new user with no oximeter: the language question comes first and alone;
// then the window covers the screen; made smaller, it shows four idle devices and stays so over two scans, even
// with a port that carries no oximeter stream; a second copy started
// meanwhile ends with 0 and shows nothing; closing asks nothing, and the
// choice of language and the window's size are in the settings file
// afterwards.
TEST_F(FirstStart, LanguageFirstThenNothingConnectsAndTheChoiceIsKept)
{
    ASSERT_TRUE(x.IsOk()) << "no private X server";
    ASSERT_FALSE(ReadFileBytes(sandbox.Path("SpO2.ini")).size() > 2) << "not a first start";
    // A device that is switched on but sends nothing: no oximeter stream.
    ASSERT_TRUE(Plug(2, {"--silent-after", "0"}));

    ASSERT_GT(StartMonitor(), 0);
    const unsigned long language = x.WaitForWindow("Choose Language", 15000);
    ASSERT_NE(0u, language) << "no language dialog at the first start";
    EXPECT_EQ(std::vector<std::string>{"Choose Language"}, x.ShownTitles()) << "only the language dialog";

    ChooseEnglish(language);
    ASSERT_NE(0u, WaitForMainWindow(5000));
    EXPECT_TRUE(x.WaitForNoWindow("Choose Language", 2000));
    ASSERT_TRUE(FirstStartWindowFillsTheScreenThenShrink());

    // The window is painted a moment after it appears.
    EXPECT_TRUE(WaitForScreen(
        [](const MonitorScreen& screen) {
            bool idle = screen.IsWholeWindow();
            for (int slot = 0; slot < 4; ++slot)
                idle = idle && screen.DeviceButtonShowsIdle(slot, slot == 0);
            return idle;
        },
        5000))
        << "the window is not 800 x 600 with four idle device buttons";

    // Two scans (2.5 s apart) go by: nothing connects, no message appears.
    const bool changed = WaitFor(
        [&] {
            const MonitorScreen now = Look();
            bool anyLive = false;
            for (int slot = 0; slot < 4; ++slot)
                anyLive = anyLive || !now.DeviceButtonShowsIdle(slot, slot == 0);
            return anyLive || x.ShownTitles() != std::vector<std::string>{MAIN_TITLE};
        },
        5500);
    EXPECT_FALSE(changed) << "something connected or a dialog appeared";

    // A second copy ends at once with 0 and shows no window.
    const pid_t second = sandbox.Start({}, {{"SPO2_PORT_DIR", ports.Path()}, {"NO_AT_BRIDGE", "1"}});
    ASSERT_GT(second, 0);
    EXPECT_EQ(0, ProgramSandbox::WaitExit(second, 10000));
    EXPECT_EQ(std::vector<std::string>{MAIN_TITLE}, x.ShownTitles());

    // Closing with every device idle asks nothing.
    ASSERT_TRUE(x.RequestClose(mainWindow));
    EXPECT_EQ(0, ProgramSandbox::WaitExit(monitor, 10000)) << "the monitor did not end by itself";
    const std::string settings = ReadFileBytes(sandbox.Path("SpO2.ini"));
    EXPECT_EQ(0u, settings.find(Utf16FileBytes("[General]\nlanguage=English.lng\n"))) << settings;
    // The window's last size is kept for the next start.
    EXPECT_NE(std::string::npos, settings.find(Utf16FileBytes(WINDOW_800_600_SETTINGS).substr(2))) << settings;
}

// A settings file the monitor cannot read is not lost: it is kept aside
// under a new name, the user is told that name, and the language question
// starts fresh settings under the old name.
TEST_F(FirstStart, UnreadableSettingsAreKeptAsideAndNamed)
{
    ASSERT_TRUE(x.IsOk()) << "no private X server";
    const std::string unreadable = "[Alarms]\ndelay=3\n\xC0\x80\xFF\n";
    ASSERT_TRUE(WriteFileBytes(sandbox.Path("SpO2.ini"), unreadable));
    const std::string log = sandbox.Path("monitor.log");
    sandbox.SetOutputFile(log);

    ASSERT_GT(StartMonitor(), 0);
    const unsigned long language = x.WaitForWindow("Choose Language", 15000);
    ASSERT_NE(0u, language) << "no language dialog after the settings went aside";
    ChooseEnglish(language);
    ASSERT_NE(0u, WaitForMainWindow(5000));

    const std::string keptAs = sandbox.Path("SpO2.unreadable.ini");
    EXPECT_EQ(unreadable, ReadFileBytes(keptAs));
    EXPECT_TRUE(WaitFor([&] { return ReadFileBytes(log).find(keptAs) != std::string::npos; }, 5000))
        << "the notice does not name the kept file: " << ReadFileBytes(log);
    EXPECT_NE(std::string::npos, ReadFileBytes(log).find("The settings file could not be read."));

    ASSERT_TRUE(x.RequestClose(mainWindow));
    EXPECT_EQ(0, ProgramSandbox::WaitExit(monitor, 10000));
    EXPECT_EQ(0u, ReadFileBytes(sandbox.Path("SpO2.ini")).find(Utf16FileBytes("[General]\nlanguage=English.lng\n")));
    EXPECT_EQ(unreadable, ReadFileBytes(keptAs));
}
