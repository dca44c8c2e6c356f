/*
 * Checks the program's built-in images. Every known name must resolve to a bitmap and an icon of
 * its size with visible content, and unknown names must give invalid results. Device states,
 * devices and disabled forms must differ visibly from each other, and the main frame must carry
 * its window icon. Pictures are compared after compositing onto the bar's grey, so transparent
 * areas count as the grey the user actually sees.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/image.h>

#include "frame/spo2_frm.h"
#include "resources/images.h"
#include "test_support.h"

namespace
{

// The image as the bar shows it: composited onto the frame's grey.
wxImage OnBarGrey(const wxString& name)
{
    // Fills every pixel with grey 160,160,160, then alpha-blends the picture over it, so a fully
    // transparent pixel stays grey.
    const wxImage src = ResourceBitmap(name).ConvertToImage();
    wxImage out(src.GetWidth(), src.GetHeight());
    out.SetRGB(wxRect(0, 0, out.GetWidth(), out.GetHeight()), 160, 160, 160);
    out.Paste(src, 0, 0, wxIMAGE_ALPHA_BLEND_COMPOSE);
    return out;
}

// Pixels whose colour differs by more than a clearly visible step.
int VisiblyDifferentPixels(const wxImage& a, const wxImage& b)
{
    int count = 0;
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x)
        {
            // The sum of the three channel differences runs from 0 to 765; only sums above 96
            // count as visible.
            const int d = std::abs(a.GetRed(x, y) - b.GetRed(x, y)) +
                          std::abs(a.GetGreen(x, y) - b.GetGreen(x, y)) +
                          std::abs(a.GetBlue(x, y) - b.GetBlue(x, y));
            if (d > 96)
                ++count;
        }
    return count;
}

int VisiblePixels(const wxString& name)
{
    const wxImage img = ResourceBitmap(name).ConvertToImage();
    int count = 0;
    for (int y = 0; y < img.GetHeight(); ++y)
        for (int x = 0; x < img.GetWidth(); ++x)
            if (!img.HasAlpha() || img.GetAlpha(x, y) > 128)
                ++count;
    return count;
}

// Largest spread between the colour channels of any pixel: 0 for pure grey.
int MaxSaturation(const wxImage& img)
{
    int most = 0;
    for (int y = 0; y < img.GetHeight(); ++y)
        for (int x = 0; x < img.GetWidth(); ++x)
        {
            const int r = img.GetRed(x, y), g = img.GetGreen(x, y), b = img.GetBlue(x, y);
            // Largest channel minus smallest: 255,0,0 gives 255 and 128,128,128 gives 0.
            most = std::max(most, std::max({r, g, b}) - std::min({r, g, b}));
        }
    return most;
}

struct NamedSize
{
    std::string name;
    int width;
    int height;
};

std::vector<NamedSize> AllImages()
{
    // Thirteen fixed names here, plus 24 device images and 12 numbered images added below, 49 in
    // all.
    std::vector<NamedSize> all = {
        {"I0", 32, 32},           {"BMENU", 15, 32},        {"BMENU_HOVER", 15, 32},
        {"IDEVICEALL_SEL", 32, 32}, {"IDEVICEALL_NOSEL", 32, 32},
        {"IInfo", 32, 32},        {"IInfoDisabled", 32, 32},
        {"IPrint", 32, 32},       {"IPrintDisabled", 32, 32},
        {"IAudio", 32, 32},       {"IAudioPaused", 32, 32},
        {"ILarge", 32, 32},       {"ILargeSel", 32, 32},
    };
    // Four devices times six states, such as IDEVICE01_SEL.
    for (const char* d : {"01", "02", "03", "04"})
        for (const char* state :
             {"_SEL", "_NOSEL", "_CONNECTEDSEL", "_CONNECTEDNOSEL", "_ALARMSEL", "_ALARMNOSEL"})
            all.push_back({std::string("IDEVICE") + d + state, 32, 32});
    // Four numbered images, each in plain, Sel and Disabled form, such as I10Sel.
    for (const char* m : {"1", "10", "30", "60"})
        for (const char* form : {"", "Sel", "Disabled"})
            all.push_back({std::string("I") + m + form, 32, 32});
    return all;
}

} // namespace

TEST(ResourceImages, EveryBarImageAndTheIconResolveAtTheirSizeWithVisibleContent)
{
    for (const NamedSize& image : AllImages())
    {
        SCOPED_TRACE(image.name);
        const wxBitmap bitmap = ResourceBitmap(image.name);
        ASSERT_TRUE(bitmap.IsOk());
        EXPECT_EQ(bitmap.GetSize(), wxSize(image.width, image.height));
        // A picture the renderer failed to parse comes out fully transparent.
        EXPECT_GT(VisiblePixels(image.name), image.width * image.height / 16);

        const wxIcon icon = ResourceIcon(image.name);
        ASSERT_TRUE(icon.IsOk());
        EXPECT_EQ(icon.GetSize(), wxSize(image.width, image.height));
    }
}

TEST(ResourceImages, UnknownNamesGiveInvalidResults)
{
    // None of these names is in the list: the empty name, a fifth device, a lowercase name, a
    // blank-padded name, and unlisted forms. Each must give an invalid bitmap, icon and bundle.
    for (const char* name : {"", "IDEVICE05_SEL", "idevice01_sel", "I0 ", "I5", "IInfoSel"})
    {
        SCOPED_TRACE(name);
        EXPECT_FALSE(ResourceBitmap(name).IsOk());
        EXPECT_FALSE(ResourceIcon(name).IsOk());
        EXPECT_FALSE(ResourceBitmapBundle(name).IsOk());
    }
}

// Selection must show on most of the picture, connection on a clearly
// visible part of it, and each device must look different from the others.
TEST(ResourceImages, DeviceStatesAndDevicesAreVisiblyDifferent)
{
    struct Pair
    {
        const char* a;
        const char* b;
        int minPixels;
    };
    // The thresholds are 400 pixels where most of the picture must differ, and lower counts such
    // as 25 for connection and 15 between two devices.
    const Pair pairs[] = {
        {"IDEVICE01_SEL", "IDEVICE01_NOSEL", 400},
        {"IDEVICE03_CONNECTEDSEL", "IDEVICE03_CONNECTEDNOSEL", 400},
        {"IDEVICEALL_SEL", "IDEVICEALL_NOSEL", 300},
        {"IDEVICE02_CONNECTEDNOSEL", "IDEVICE02_NOSEL", 25},
        {"IDEVICE04_CONNECTEDSEL", "IDEVICE04_SEL", 25},
        {"IDEVICE01_NOSEL", "IDEVICE02_NOSEL", 15},
        {"IDEVICE03_CONNECTEDSEL", "IDEVICE04_CONNECTEDSEL", 15},
        {"IDEVICE02_ALARMNOSEL", "IDEVICE02_CONNECTEDNOSEL", 150},
        {"IDEVICE02_ALARMSEL", "IDEVICE02_CONNECTEDSEL", 150},
        {"IDEVICE02_ALARMSEL", "IDEVICE02_ALARMNOSEL", 400},
        {"I10", "I10Sel", 400},
        {"I30", "I60", 15},
        {"IAudio", "IAudioPaused", 400},
        {"ILarge", "ILargeSel", 400},
    };
    for (const Pair& p : pairs)
    {
        SCOPED_TRACE(std::string(p.a) + " vs " + p.b);
        EXPECT_GE(VisiblyDifferentPixels(OnBarGrey(p.a), OnBarGrey(p.b)), p.minPixels);
    }
}

TEST(ResourceImages, DisabledFormsAreGreyedVersionsOfColourfulImages)
{
    for (const char* name : {"I1", "I10", "I30", "I60", "IInfo", "IPrint"})
    {
        SCOPED_TRACE(name);
        const wxString disabled = wxString(name) + "Disabled";
        // The enabled form must be strongly coloured, its disabled form nearly grey, and the two
        // must still differ visibly on at least 40 pixels.
        EXPECT_GT(MaxSaturation(OnBarGrey(name)), 100);
        EXPECT_LT(MaxSaturation(OnBarGrey(disabled)), 16);
        EXPECT_GE(VisiblyDifferentPixels(OnBarGrey(name), OnBarGrey(disabled)), 40);
    }
}

TEST(ResourceImages, MainFrameCarriesTheWindowIcon)
{
    auto* frame = new SPO2Frm(nullptr, 1, "SPO2", wxDefaultPosition, wxDefaultSize,
                              wxDEFAULT_FRAME_STYLE);
    const wxIcon icon = frame->GetIcon();
    EXPECT_TRUE(icon.IsOk());
    EXPECT_EQ(icon.GetSize(), wxSize(32, 32));
    // Close(true) forces the close but deletion may be deferred. The test therefore waits, up to
    // 2000, until the frame has left the top-level list or is queued for deletion.
    frame->Close(true);
    EXPECT_TRUE(WaitFor([frame] {
        return !wxTopLevelWindows.Find(frame) || wxPendingDelete.Member(frame);
    }, 2000));
}
