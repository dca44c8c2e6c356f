/*
 * Tests how the program chooses between a portable layout beside its executable and an installed
 * layout under the user's base directories, and how those base directories and the user's private
 * directories are made. Each test builds its layout in a TempDir, calls ChooseFilePlaces,
 * IsPortableProgramDirectory, CurrentUserBaseDirectories or CreateUserDirectories, and checks the
 * paths, flags or modes that come back. BaseDirectoriesFromTheEnvironment sets HOME and the XDG
 * variables of the test process itself and leaves them as its last case set them, so later tests
 * in the same process see those values.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

#include "app/file_places.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace
{
// Gives the permission bits, setuid, setgid and sticky included, or 0 when stat fails, so a
// missing directory never matches an expected mode such as 0700.
unsigned ModeOf(const std::string& path)
{
    struct stat st{};
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// A null value unsets the variable rather than setting it to an empty string, so the "unset" and
// "empty" rows below test two different environments.
void SetOrUnset(const char* name, const char* value)
{
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}
} // namespace

// What makes a program directory portable: writable, with the settings file
// or the marker as a file in it.
TEST(FilePlaces, PortableOnlyWithSettingsOrMarkerInAWritableDirectory)
{
    // Each row names at most one entry to make in the program directory and the answer both
    // functions must give; the lowercase "spo2.ini" row shows that only the exact settings name
    // counts.
    struct
    {
        const char* what;
        const char* file;   // made in the program directory ("" for none)
        bool asDirectory;   // made as a directory instead of a file
        bool readOnly;
        bool portable;
    } const cases[] = {
        {"settings file", "SpO2.ini", false, false, true},
        {"marker", "portable", false, false, true},
        {"nothing", "", false, false, false},
        {"other file", "spo2.ini", false, false, false},
        {"settings name as a directory", "SpO2.ini", true, false, false},
        {"settings file, read-only directory", "SpO2.ini", false, true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The superuser may write anywhere: a read-only directory is not one for it.
        if (c.readOnly && geteuid() == 0)
            continue;
        // A fresh TempDir for each row keeps the entry made for one row out of the next.
        TempDir dir;
        const std::string program = dir.File("bin");
        fs::create_directory(program);
        // The directory branch is tested first, so a settings name made as a directory never also
        // gets a file.
        if (*c.file && c.asDirectory)
        {
            fs::create_directory(program + "/" + c.file);
        }
        else if (*c.file)
        {
            ASSERT_TRUE(WriteFileBytes(program + "/" + c.file, ""));
        }
        // The mode is dropped only after the entry is written, because a non-root user could not
        // write into a 0555 directory.
        if (c.readOnly)
            chmod(program.c_str(), 0555);
        EXPECT_EQ(IsPortableProgramDirectory(program), c.portable);
        // Only the portable flag of ChooseFilePlaces is checked, and it must agree with
        // IsPortableProgramDirectory.
        EXPECT_EQ(ChooseFilePlaces(program, "/usr/share/spo2", {"/c", "/d", ""}).portable, c.portable);
        // Write permission comes back before dir goes out of scope at the end of the iteration; a
        // non-root user could not delete entries inside a 0555 directory.
        chmod(program.c_str(), 0755);
    }
}

TEST(FilePlaces, PortableKeepsEverythingBesideTheProgram)
{
    TempDir dir;
    ASSERT_TRUE(WriteFileBytes(dir.File("portable"), ""));
    // The three base directories are config home, data home and runtime directory, in that order,
    // as the installed test's expected paths show.
    const FilePlaces p =
        ChooseFilePlaces(dir.Path(), "/usr/share/spo2", {"/home/u/.config", "/home/u/.local/share", "/run/user/1"});
    EXPECT_TRUE(p.portable);
    EXPECT_EQ(p.settingsFile, dir.File("SpO2.ini"));
    EXPECT_EQ(p.dataDirectory, dir.File("Data"));
    EXPECT_EQ(p.languageBaseDirectories, std::vector<wxString>{dir.Path()});
    EXPECT_EQ(p.workingDirectory, dir.Path());
    EXPECT_EQ(p.lockDirectory, "/run/user/1") << "the lock is where an installed copy keeps it";
    // A portable copy keeps nothing under the user's base directories, so CreateUserDirectories
    // has nothing to make for it.
    EXPECT_TRUE(p.userDirectories.empty());
}

TEST(FilePlaces, InstalledUsesTheUsersBaseDirectoriesAndTheInstalledData)
{
    const FilePlaces p =
        ChooseFilePlaces("/usr/bin", "/usr/share/spo2", {"/home/u/.config", "/home/u/.local/share", "/run/user/1"});
    EXPECT_FALSE(p.portable);
    // Each installed path is the base directory plus "spo2": "/home/u/.config" gives
    // "/home/u/.config/spo2/SpO2.ini".
    EXPECT_EQ(p.settingsFile, "/home/u/.config/spo2/SpO2.ini");
    EXPECT_EQ(p.dataDirectory, "/home/u/.local/share/spo2/Data");
    // The user's language files come before the installed ones.
    EXPECT_EQ(p.languageBaseDirectories,
              (std::vector<wxString>{"/home/u/.local/share/spo2", "/usr/share/spo2"}));
    EXPECT_EQ(p.workingDirectory, "/home/u/.local/share/spo2");
    EXPECT_EQ(p.lockDirectory, "/run/user/1");
    // The directories that hold the settings file and the data directory are listed to be made;
    // the runtime directory holding the lock is not.
    EXPECT_EQ(p.userDirectories, (std::vector<wxString>{"/home/u/.config/spo2", "/home/u/.local/share/spo2/Data"}));

    // An empty third slot gives an empty lockDirectory.
    EXPECT_EQ(ChooseFilePlaces("/usr/bin", "/usr/share/spo2", {"/c", "/d", ""}).lockDirectory, "")
        << "without a runtime directory the lock stays in the home directory";
}

TEST(FilePlaces, BaseDirectoriesFromTheEnvironment)
{
    TempDir dir;
    const std::string home = dir.File("home");
    const std::string runtime = dir.File("runtime");
    fs::create_directory(home);
    fs::create_directory(runtime);
    // HOME points at a temporary directory so the fallback paths are known, and the runtime
    // directory is made because a missing one is rejected, as the last row shows.
    setenv("HOME", home.c_str(), 1);

    // A trailing slash is dropped ("/dat/" gives "/dat"); unset, empty or relative values fall
    // back to $HOME/.config and $HOME/.local/share; the runtime directory comes out empty unless
    // it is absolute and exists.
    struct
    {
        const char* what;
        const char* config;
        const char* data;
        const char* runtime;
        std::string configHome;
        std::string dataHome;
        std::string runtimeDir;
    } const cases[] = {
        {"set", "/cfg", "/dat/", runtime.c_str(), "/cfg", "/dat", runtime},
        {"unset", nullptr, nullptr, nullptr, home + "/.config", home + "/.local/share", ""},
        {"empty", "", "", "", home + "/.config", home + "/.local/share", ""},
        {"relative: ignored", "cfg", "dat", "run", home + "/.config", home + "/.local/share", ""},
        {"runtime directory missing", "/cfg", "/dat", "/nonexistent/run", "/cfg", "/dat", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        SetOrUnset("XDG_CONFIG_HOME", c.config);
        SetOrUnset("XDG_DATA_HOME", c.data);
        SetOrUnset("XDG_RUNTIME_DIR", c.runtime);
        const UserBaseDirectories d = CurrentUserBaseDirectories();
        EXPECT_EQ(d.configHome, c.configHome);
        EXPECT_EQ(d.dataHome, c.dataHome);
        EXPECT_EQ(d.runtimeDir, c.runtimeDir);
    }
}

// Missing directories are made with their parents, private to the user;
// one that exists keeps its mode; a file in the way is reported.
TEST(FilePlaces, CreatesTheUsersDirectoriesPrivate)
{
    TempDir dir;
    const std::string existing = dir.File("existing");
    fs::create_directory(existing);
    // An existing 0755 directory checks that the mode of a directory that was not made here is
    // left alone.
    chmod(existing.c_str(), 0755);
    FilePlaces p;
    p.userDirectories = {dir.File("config/spo2"), dir.File("data/spo2/Data"), existing};
    wxString failed;
    ASSERT_TRUE(CreateUserDirectories(p, &failed)) << failed;
    // Each parent made on the way must be 0700 too, not only the listed leaves.
    for (const char* made : {"config", "config/spo2", "data", "data/spo2", "data/spo2/Data"})
        EXPECT_EQ(ModeOf(dir.File(made)), 0700u) << made;
    EXPECT_EQ(ModeOf(existing), 0755u);
    // Running again over directories that all exist must still succeed.
    EXPECT_TRUE(CreateUserDirectories(p, &failed)) << "a second start finds them all";

    // A regular file named "blocked" makes "blocked/spo2" impossible to create, and the path that
    // failed comes back through the out parameter.
    ASSERT_TRUE(WriteFileBytes(dir.File("blocked"), ""));
    p.userDirectories = {dir.File("blocked/spo2")};
    EXPECT_FALSE(CreateUserDirectories(p, &failed));
    EXPECT_EQ(failed, dir.File("blocked/spo2"));
}
