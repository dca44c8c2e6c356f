#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <sys/stat.h>

#include "device/usb_bridge.h"
#include "monitor_user.h"
#include "session_file_reader.h"

namespace fs = std::filesystem;

namespace
{
const std::string APP_ID = "org.spo2_monitor.spo2";

struct CommandResult
{
    int status = -1;
    std::string output; // stdout and stderr together
};

// Runs a shell command line; every path in it comes from the test's own
// temporary directories.
CommandResult RunCommand(const std::string& command)
{
    CommandResult result;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p)
        return result;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0)
        result.output.append(buffer, n);
    const int status = pclose(p);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// The one .deb the package step of this test run made.
std::string BuiltPackage()
{
    std::string found;
    if (fs::is_directory(SPO2_TEST_PACKAGE_DIR))
        for (const auto& entry : fs::directory_iterator(SPO2_TEST_PACKAGE_DIR))
            if (entry.path().extension() == ".deb")
                found = found.empty() ? entry.path().string() : "(more than one)";
    return found;
}

// Every path below root with its kind, size and modification time: equal
// snapshots mean nothing was written there.
std::map<std::string, std::string> Snapshot(const std::string& root)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
    {
        struct stat st{};
        lstat(entry.path().c_str(), &st);
        files[entry.path().string()] = std::to_string(st.st_mode) + " " + std::to_string(st.st_size) + " " +
                                       std::to_string(st.st_mtim.tv_sec) + "." +
                                       std::to_string(st.st_mtim.tv_nsec);
    }
    return files;
}

std::vector<std::string> Entries(const std::string& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    return names;
}

std::string ValueOf(const std::string& desktopEntry, const std::string& key)
{
    const std::string prefix = "\n" + key + "=";
    const auto at = desktopEntry.find(prefix);
    if (at == std::string::npos)
        return "";
    const auto start = at + prefix.size();
    return desktopEntry.substr(start, desktopEntry.find('\n', start) - start);
}

unsigned ModeOf(const std::string& path)
{
    struct stat st{};
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The package unpacked into a private root, as dpkg would install it, and a
// user with a home and XDG directories of their own.
class InstalledPackage : public MonitorUser
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(x.IsOk()) << "no private X server";
        deb = BuiltPackage();
        ASSERT_TRUE(fs::exists(deb)) << "no single .deb in " << SPO2_TEST_PACKAGE_DIR << ": " << deb;
        const CommandResult unpack = RunCommand("dpkg-deb -x '" + deb + "' '" + root.Path() + "'");
        ASSERT_EQ(0, unpack.status) << unpack.output;
    }

    std::string Installed(const std::string& path) const { return root.Path() + "/usr/" + path; }

    TempDir root;
    TempDir user;
    std::string deb;
};
} // namespace

// What the package holds and says about itself: the program and its
// language files, a valid desktop entry that starts the installed program
// with the installed icon, valid metainfo, the udev rule for the bridge the
// monitor recognises, and its control fields.
TEST_F(InstalledPackage, HoldsAValidDesktopEntryMetainfoAndUdevRule)
{
    EXPECT_TRUE(fs::exists(Installed("bin/spo2")));
    for (const char* language : {"English.lng", "Deutsch.lng"})
        EXPECT_TRUE(fs::exists(Installed("share/spo2/Locale/") + language)) << language;

    const std::string desktop = Installed("share/applications/" + APP_ID + ".desktop");
    const CommandResult validDesktop = RunCommand("desktop-file-validate '" + desktop + "'");
    EXPECT_EQ(0, validDesktop.status) << validDesktop.output;
    EXPECT_EQ("", validDesktop.output);
    const std::string entry = ReadFileBytes(desktop);
    EXPECT_EQ("spo2", ValueOf(entry, "Exec"));
    EXPECT_EQ(APP_ID, ValueOf(entry, "Icon"));
    EXPECT_TRUE(fs::exists(Installed("share/icons/hicolor/scalable/apps/" + ValueOf(entry, "Icon") + ".svg")));

    const std::string metainfo = Installed("share/metainfo/" + APP_ID + ".metainfo.xml");
    const CommandResult validMetainfo = RunCommand("appstreamcli validate --no-net '" + metainfo + "'");
    EXPECT_EQ(0, validMetainfo.status) << validMetainfo.output;

    // The rule names the bridge the monitor's detection looks for, and is
    // read before the rules that apply the uaccess tag (73-seat-late).
    char ids[96];
    std::snprintf(ids, sizeof ids, "ATTRS{idVendor}==\"%04x\", ATTRS{idProduct}==\"%04x\"", BRIDGE_VENDOR_ID,
                  BRIDGE_PRODUCT_ID);
    const std::string rule = ReadFileBytes(root.Path() + "/usr/lib/udev/rules.d/70-spo2-oximeter.rules");
    EXPECT_NE(std::string::npos, rule.find("SUBSYSTEM==\"tty\", " + std::string(ids) + ", TAG+=\"uaccess\"\n"))
        << rule;

    const CommandResult control = RunCommand("dpkg-deb -f '" + deb + "' Package Section Maintainer Depends Description");
    ASSERT_EQ(0, control.status) << control.output;
    EXPECT_NE(std::string::npos, control.output.find("Package: spo2-monitor\n")) << control.output;
    EXPECT_NE(std::string::npos, control.output.find("Section: science\n")) << control.output;
    EXPECT_NE(std::string::npos, control.output.find("Maintainer: ")) << control.output;
    EXPECT_NE(std::string::npos, control.output.find("libwxgtk3.2-1")) << control.output;
    EXPECT_NE(std::string::npos, control.output.find("libudev1")) << control.output;
    EXPECT_NE(std::string::npos, control.output.find("Description: monitor for finger pulse oximeters"))
        << control.output;
}

// The unpacked program at its first start: it asks for a language from the
// installed files, keeps a second copy out, reads a simulated oximeter,
// saves the session, and keeps
// its settings and the session in the user's XDG directories; nothing is
// written into the install tree or elsewhere in the home directory.
TEST_F(InstalledPackage, RunsWithItsFilesInTheUsersXdgDirectories)
{
    const std::string home = sandbox.Home();
    const std::string config = user.File("config");
    const std::string data = user.File("data");
    const std::string runtime = user.File("runtime");
    fs::create_directory(runtime);
    chmod(runtime.c_str(), 0700);
    const auto installTree = Snapshot(root.Path());

    sandbox.SetProgram(Installed("bin/spo2"));
    monitorEnvironment = {{"XDG_CONFIG_HOME", config},
                          {"XDG_DATA_HOME", data},
                          {"XDG_CACHE_HOME", user.File("cache")},
                          {"XDG_STATE_HOME", user.File("state")},
                          {"XDG_RUNTIME_DIR", runtime}};
    ASSERT_GT(StartMonitor(), 0);
    const unsigned long language = x.WaitForWindow("Choose Language", 15000);
    ASSERT_NE(0u, language) << "no language dialog at the first start";
    ChooseEnglish(language);
    ASSERT_NE(0u, WaitForMainWindow(5000));
    ASSERT_TRUE(FirstStartWindowFillsTheScreenThenShrink());
    // The lock of the one running copy is in the runtime directory: a second
    // copy finds it there and ends at once.
    EXPECT_TRUE(fs::exists(runtime + "/Pkz_TestIfFirstInstance_SpO2_Real_Time"));
    const pid_t second = sandbox.Start({}, monitorEnvironment);
    ASSERT_GT(second, 0);
    EXPECT_EQ(0, ProgramSandbox::WaitExit(second, 10000));

    ASSERT_TRUE(Plug(1, {}));
    ASSERT_TRUE(WaitForScreen([](const MonitorScreen& s) { return s.DeviceButtonShowsLive(0, true); }, 8000))
        << "the simulated oximeter was not found";
    ASSERT_TRUE(WaitForScreen([](const MonitorScreen& s) { return s.ShowsNumbers(0, 2); }, 6000));
    Unplug(1);
    const unsigned long save = x.WaitForWindow("Save data at view <1>", 5000);
    ASSERT_NE(0u, save);
    FillSaveDialog(save, {"Installed", "40", "170", "70", "from the package", "installed"});
    ASSERT_TRUE(x.WaitForNoWindow("Save data at view <1>", 5000));
    ASSERT_TRUE(x.RequestClose(mainWindow));
    EXPECT_EQ(0, ProgramSandbox::WaitExit(monitor, 10000)) << "the monitor did not end by itself";

    const std::string sessions = data + "/spo2/Data";
    EXPECT_EQ(0700u, ModeOf(sessions));
    const SavedSession saved = ReadSessionFile(sessions + "/installed.spo");
    EXPECT_TRUE(saved.ok);
    EXPECT_EQ("Installed", saved.name);
    EXPECT_GE(saved.records.size(), 1u);
    EXPECT_TRUE(ReadTableFile(sessions + "/installed.csv").ok);
    const std::string settings = ReadFileBytes(config + "/spo2/SpO2.ini");
    EXPECT_EQ(0u, settings.find(Utf16FileBytes("[General]\nlanguage=English.lng\n"))) << settings;

    EXPECT_EQ(installTree, Snapshot(root.Path())) << "something was written into the install tree";
    EXPECT_EQ(std::vector<std::string>{}, Entries(home)) << "the home directory outside the XDG ones";
}
