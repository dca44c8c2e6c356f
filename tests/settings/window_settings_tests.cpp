/*
 * Tests the window settings kept in SpO2.ini. ReadWindowPlacement takes a placement from the
 * [Window] section only when every value is present, numeric and within bounds; otherwise it
 * leaves the caller's placement as it was. StoreWindowPlacement marks the file modified only when
 * a value changes. The large_numbers choice shares that section and is stored without losing other
 * sections or keys. FitOnScreens keeps a box on a screen that shows it, centres it on the primary
 * otherwise, and clamps its size between the screen size and a minimum of 800 by 600.
 */
#include <gtest/gtest.h>

#include "settings/ini_file.h"
#include "settings/window_settings.h"
#include "settings_test_files.h"
#include "test_support.h"

// In the namespace of ScreenBox, where the test macros look for them.
inline bool operator==(const ScreenBox& a, const ScreenBox& b)
{
    // Compares all four fields so that EXPECT_EQ can compare ScreenBox values; the stream operator
    // below lets a failure print both sides.
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

inline std::ostream& operator<<(std::ostream& out, const ScreenBox& b)
{
    // Prints as "x,y widthxheight", for example "30,40 1024x740".
    return out << b.x << "," << b.y << " " << b.width << "x" << b.height;
}

namespace
{
TEST(WindowPlacementSettings, StoredValuesOrAFirstStart)
{
    const struct
    {
        const char* what;
        std::string section;
        bool read;
        ScreenBox normal;
        bool maximized;
    } cases[] = {
        {"all given", "x=-8\ny=20\nwidth=1000\nheight=700\nmaximized=1\n", true, {-8, 20, 1000, 700}, true},
        {"no section", "", false, {}, false},
        {"a value missing", "x=0\ny=0\nwidth=1000\nheight=700\n", false, {}, false},
        {"smaller than the views need", "x=0\ny=0\nwidth=640\nheight=480\nmaximized=0\n", false, {}, false},
        {"not a number", "x=left\ny=0\nwidth=1000\nheight=700\nmaximized=0\n", false, {}, false},
        {"beyond any screen", "x=0\ny=0\nwidth=1000\nheight=9999999\nmaximized=0\n", false, {}, false},
        {"maximized is 0 or 1", "x=0\ny=0\nwidth=1000\nheight=700\nmaximized=2\n", false, {}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        TempDir dir;
        // An empty section stands for a file holding only [General], so the no-section case still
        // reads a valid file.
        const std::string text = c.section.empty() ? "[General]\n" : "[Window]\n" + c.section;
        ASSERT_TRUE(WriteFileBytes(dir.File("SpO2.ini"), text));
        CIniFile ini(dir.File("SpO2.ini"), false);
        WindowPlacement placement;
        // A marker box no valid read would yield, so a failed read that still wrote some fields
        // would be seen.
        placement.normal = {1, 2, 3, 4};
        EXPECT_EQ(c.read, ReadWindowPlacement(ini, placement));
        if (c.read)
        {
            EXPECT_EQ(c.normal, placement.normal);
            EXPECT_EQ(c.maximized, placement.maximized);
        }
        else
        {
            // The extra parentheses stop the commas of the braced initializer from splitting the
            // macro's arguments.
            EXPECT_EQ((ScreenBox{1, 2, 3, 4}), placement.normal) << "changed though not read";
        }
    }
}

TEST(WindowPlacementSettings, StoredPlacementReadsBackAndOnlyAChangeModifies)
{
    TempDir dir;
    const std::string path = dir.File("SpO2.ini");
    {
        CIniFile ini(path, true);
        // Stores the normal box 30,40 1024x740 with maximized set.
        StoreWindowPlacement(ini, {{30, 40, 1024, 740}, true});
        EXPECT_TRUE(ini.IsModified());
    }
    // By the time ini has left scope the file holds UTF-16LE with a byte order mark and CRLF line
    // ends. The keys are in alphabetical order and a blank line closes the section.
    EXPECT_EQ(ReadFileBytes(path), Utf16File(u"[Window]\r\nheight=740\r\nmaximized=1\r\nwidth=1024\r\n"
                                             u"x=30\r\ny=40\r\n\r\n"));
    CIniFile ini(path, true);
    WindowPlacement placement;
    ASSERT_TRUE(ReadWindowPlacement(ini, placement));
    StoreWindowPlacement(ini, placement);
    // Storing the values just read is no change, so the file must not be marked modified.
    EXPECT_FALSE(ini.IsModified());
}

// The layout choice lives beside the placement; keys and sections the
// program does not know are kept when it is stored.
TEST(WindowPlacementSettings, LargeNumbersChoiceReadsBackAndKeepsTheRest)
{
    const struct
    {
        const char* what;
        std::string text;
        bool large;
    } cases[] = {
        {"no section", "[General]\n", false},
        {"on", "[Window]\nlarge_numbers=1\n", true},
        {"off", "[Window]\nlarge_numbers=0\n", false},
        {"anything else is off", "[Window]\nlarge_numbers=yes\n", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        TempDir dir;
        ASSERT_TRUE(WriteFileBytes(dir.File("SpO2.ini"), c.text));
        CIniFile ini(dir.File("SpO2.ini"), false);
        // Only the value 1 reads as on; a missing section, 0 or any other text reads as off.
        EXPECT_EQ(ReadLargeNumbers(ini), c.large);
    }

    TempDir dir;
    const std::string path = dir.File("SpO2.ini");
    // An unknown section and a Window key that storing the choice must leave alone.
    ASSERT_TRUE(WriteFileBytes(path, "[Custom]\nmine=7\n[Window]\nx=1\n"));
    {
        CIniFile ini(path, true);
        StoreLargeNumbers(ini, true);
        EXPECT_TRUE(ini.IsModified());
    }
    CIniFile ini(path, true);
    EXPECT_TRUE(ReadLargeNumbers(ini));
    wxString kept;
    // Both the unknown section and the existing x key are still there after the store.
    EXPECT_TRUE(ini.GetString("Custom", "mine", kept));
    EXPECT_EQ(kept, "7");
    EXPECT_TRUE(ini.GetString("Window", "x", kept));
    StoreLargeNumbers(ini, true);
    EXPECT_FALSE(ini.IsModified()) << "the same choice again";
    StoreLargeNumbers(ini, false);
    // The stored false is seen at once on the same open ini, without reopening the file.
    EXPECT_FALSE(ReadLargeNumbers(ini));
}

TEST(WindowPlacementSettings, FitOnScreens)
{
    // Two screens side by side: the second begins at x=1280, where the primary ends.
    const ScreenBox primary{0, 0, 1280, 1024};
    const ScreenBox right{1280, 0, 1920, 1080};
    const struct
    {
        const char* what;
        ScreenBox stored;
        std::vector<ScreenBox> screens;
        ScreenBox fitted;
    } cases[] = {
        {"on the primary screen: kept", {100, 50, 900, 700}, {primary}, {100, 50, 900, 700}},
        {"on the second screen: kept", {1500, 100, 1200, 900}, {primary, right}, {1500, 100, 1200, 900}},
        {"its screen is gone: centred on the primary", {1500, 100, 1200, 900}, {primary}, {40, 62, 1200, 900}},
        {"title bar above the screen: centred", {100, -300, 900, 700}, {primary}, {190, 162, 900, 700}},
        {"only a corner on the screen: centred", {1230, 100, 900, 700}, {primary}, {190, 162, 900, 700}},
        {"larger than its screen: shrunk to it", {0, 0, 2500, 1400}, {primary}, {0, 0, 1280, 1024}},
        {"a screen below the minimum: the minimum", {0, 0, 900, 700}, {{0, 0, 640, 480}}, {0, 0, 800, 600}},
        {"no screen known: as stored", {5, 6, 900, 700}, {}, {5, 6, 900, 700}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Centring on the 1280x1024 primary: a 1200x900 box gets x=(1280-1200)/2=40 and
        // y=(1024-900)/2=62; a 900x700 box gets 190,162.
        EXPECT_EQ(c.fitted, FitOnScreens(c.stored, c.screens));
    }
}
} // namespace
