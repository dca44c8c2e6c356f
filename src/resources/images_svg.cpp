/*
 * Builds the command-bar pictures and the window icon as SVG text. Small helpers format numbers,
 * wrap a body in a document, draw the rounded tile, and stroke paths and digit rows. Each picture
 * function combines these with a palette into one complete 32 x 32 (or 15 x 32) document. A table
 * built once maps every image name to its size and a drawing function. Lookups run that function
 * afresh, so each call returns a new string, and nothing is shared beyond the read-only table and
 * palettes.
 */
#include "resources/images_svg.h"

#include <cstdio>
#include <functional>
#include <utility>

// One visual language for the whole bar: every 32 x 32 button picture is a
// rounded tile. The tile's colour says "selected" (blue, white ink) or not
// (light grey, dark ink); disabled pictures are pale grey throughout. Device
// pictures carry a small black screen that shows a green pulse while the
// device is connected and a dim dashed line while it is not; while the
// device is in alarm the screen turns red with a white pulse and the tile
// gets a red edge, so an alarm shows on the button of a device not on screen.
//
// The SVG renderer built into the toolkit has no text support, so digits
// are stroked outlines.

namespace
{

// Colours and edge width of one tile state; all are strings so they go straight into SVG
// attributes.
struct Palette
{
    const char* tile;
    const char* edge;
    // Kept as text rather than a number so Tile can paste it in unformatted; DeviceImage swaps in
    // "2.4" for an alarm edge.
    const char* edgeWidth;
    const char* ink;    // digits and symbols
    const char* accent; // trend curve, information disc
};

// The three tile states; InfoImage and PrintImage recognise DISABLED by address, not by value.
const Palette PLAIN{"#e3e6ea", "#7d8791", "1.2", "#23282d", "#d8322c"};
const Palette SELECTED{"#1d6fd8", "#0a3470", "2", "#ffffff", "#ffd84a"};
const Palette DISABLED{"#f2f2f2", "#cfcfcf", "1.2", "#bcbcbc", "#cdcdcd"};

const char* const SCREEN = "#11161b";
const char* const PULSE = "#3be16f";
const char* const NO_PULSE = "#59626b";
const char* const ALARM_SCREEN = "#e0241b";
const char* const ALARM_PULSE = "#ffffff";
const char* const ALARM_EDGE = "#e0241b";

// Formats to two decimals, then drops trailing zeros and a bare point, e.g. 2.40 gives "2.4" and
// 12.00 gives "12", keeping the SVG short.
std::string Num(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    std::string s(buf);
    // The loop stops at the '.' that "%.2f" always writes, so integer digits such as the zero of
    // "10.00" are kept.
    while (s.back() == '0')
        s.pop_back();
    if (s.back() == '.')
        s.pop_back();
    return s;
}

// Width, height and viewBox match, so one SVG unit is one pixel at the image's own size and the
// renderer can scale the whole picture freely.
std::string Document(int width, int height, const std::string& body)
{
    const std::string w = std::to_string(width);
    const std::string h = std::to_string(height);
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "\" height=\"" + h +
           "\" viewBox=\"0 0 " + w + " " + h + "\">" + body + "</svg>";
}

std::string Tile(const Palette& p)
{
    // Inset by one unit on a 32-unit canvas with rounded corners; every 32 x 32 button picture
    // starts with it.
    return std::string("<rect x=\"1\" y=\"1\" width=\"30\" height=\"30\" rx=\"5\" fill=\"") + p.tile +
           "\" stroke=\"" + p.edge + "\" stroke-width=\"" + p.edgeWidth + "\"/>";
}

std::string Stroke(const std::string& d, const char* colour, double width)
{
    // Round caps and joins keep the thin strokes of digits and curves smooth at small sizes.
    return "<path d=\"" + d + "\" fill=\"none\" stroke=\"" + colour + "\" stroke-width=\"" +
           Num(width) + "\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>";
}

// Digit outlines in a box 6 units wide and 10 high.
const char* DigitPath(char digit)
{
    // Outlines exist for the digits the table draws ("1" to "4", "10", "30", "60", "36"); any
    // other character yields an empty path.
    switch (digit)
    {
    case '0':
        return "M3 0C0.9 0 0 2.4 0 5C0 7.6 0.9 10 3 10C5.1 10 6 7.6 6 5C6 2.4 5.1 0 3 0Z";
    case '1':
        return "M0.9 2.3L3.7 0V10";
    case '2':
        return "M0.2 2.6C0.5 0.9 1.6 0 3.1 0C4.8 0 5.8 1.1 5.8 2.6C5.8 4.4 4.3 5.6 0.1 10H6";
    case '3':
        return "M0.4 1C1.1 0.3 2 0 3 0C4.7 0 5.7 1 5.7 2.5C5.7 4 4.5 4.8 2.6 4.8C4.8 4.8 6 5.8 6 7.4"
               "C6 9.1 4.7 10 3 10C1.8 10 0.8 9.6 0.1 8.9";
    case '4':
        return "M4.4 10V0L0 7H6";
    case '6':
        return "M5.3 0.6C4.7 0.2 4 0 3.2 0C1 0 0 2.5 0 5.5C0 8.5 1.2 10 3.1 10C4.9 10 6 8.8 6 6.9"
               "C6 5 4.8 3.9 3.1 3.9C1.5 3.9 0.3 5 0.1 6.3";
    default:
        return "";
    }
}

// A row of digits, centred on centreX, `height` pixels tall from `top`.
std::string Digits(const std::string& text, double centreX, double top, double height,
                   double strokePx, const char* colour)
{
    // Glyphs are drawn in a 10-unit-high box and scaled to `height`. For "36" at height 17 the
    // scale is 1.7 and the row is (6 + 8.2) x 1.7 = 24.14 wide, so the first glyph starts at 16 -
    // 12.07 = 3.93 and the second 13.94 further right.
    const double scale = height / 10.0;
    const double advance = 8.2; // glyph width 6 plus the gap, in glyph units
    const double width = (6.0 + advance * (text.size() - 1)) * scale;
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        // Each glyph gets its own translate and scale group; the stroke width is divided by scale
        // so that after scaling it is strokePx on screen, e.g. 2.8 / 1.7 = about 1.65 units.
        const double x = centreX - width / 2 + i * advance * scale;
        out += "<g transform=\"translate(" + Num(x) + " " + Num(top) + ") scale(" + Num(scale) + ")\">" +
               Stroke(DigitPath(text[i]), colour, strokePx / scale) + "</g>";
    }
    return out;
}

// Connection state of a device button: Idle shows a dashed flat line, Connected a green pulse,
// Alarm a white pulse on a red screen.
enum class DeviceLook
{
    Idle,
    Connected,
    Alarm
};

std::string DeviceImage(char digit, bool selected, DeviceLook look)
{
    // A copy, so the alarm edge below changes only this picture and not the shared palettes.
    Palette p = selected ? SELECTED : PLAIN;
    const bool alarm = look == DeviceLook::Alarm;
    if (alarm)
    {
        p.edge = ALARM_EDGE;
        p.edgeWidth = "2.4";
    }
    // The device digit fills the upper part of the tile; the screen sits below it, from y 19 to
    // 28.
    std::string body = Tile(p) + Digits(std::string(1, digit), 16, 4, 12.5, 2.5, p.ink);
    body += "<rect x=\"4.5\" y=\"19\" width=\"23\" height=\"9\" rx=\"1.5\" fill=\"";
    body += alarm ? ALARM_SCREEN : SCREEN;
    body += "\"/>";
    if (look != DeviceLook::Idle)
        body += Stroke("M6.5 24H11.5L13 20.8L15.2 26.6L17 22.6L18.2 24H25.5", alarm ? ALARM_PULSE : PULSE, 1.8);
    else
        body += "<path d=\"M7 23.5H25\" fill=\"none\" stroke=\"" + std::string(NO_PULSE) +
                "\" stroke-width=\"1.2\" stroke-dasharray=\"2 1.6\"/>";
    return Document(32, 32, body);
}

std::string AllDevicesImage(bool selected)
{
    // Four small screens in a 2 x 2 grid, one per device, each carrying a neutral trace.
    const Palette& p = selected ? SELECTED : PLAIN;
    std::string body = Tile(p);
    const char* const corners[4][2] = {{"5.5", "5.5"}, {"17", "5.5"}, {"5.5", "17"}, {"17", "17"}};
    for (const auto& c : corners)
    {
        body += std::string("<rect x=\"") + c[0] + "\" y=\"" + c[1] +
                "\" width=\"9.5\" height=\"9.5\" rx=\"1.5\" fill=\"" + SCREEN + "\"/>";
    }
    const char* const waves[4] = {"M7.5 10.8H9.2L10.3 8.6L11.6 12.2L13 10.8",
                                  "M19 10.8H20.7L21.8 8.6L23.1 12.2L24.5 10.8",
                                  "M7.5 22.3H9.2L10.3 20.1L11.6 23.7L13 22.3",
                                  "M19 22.3H20.7L21.8 20.1L23.1 23.7L24.5 22.3"};
    // Neutral traces: this picture stands for the layout, not for a connection.
    for (const char* w : waves)
        body += Stroke(w, "#9fb2c6", 1.1);
    return Document(32, 32, body);
}

// The trend length over a small chart axis with a curve.
std::string TrendImage(const std::string& minutes, const Palette& p)
{
    // The minutes label on top, then an axis and a curve in the palette's accent below it; with
    // DISABLED everything turns pale.
    std::string body = Tile(p) + Digits(minutes, 16, 3.5, 11.5, 2.4, p.ink);
    body += Stroke("M6 18.5V27.5H26.5", p.ink, 1.1);
    body += Stroke("M7.5 25L10.5 22.8L13.5 24.2L16.5 20.8L19.5 22.4L22.5 20L25.5 21.2", p.accent, 1.7);
    return Document(32, 32, body);
}

std::string InfoImage(const Palette& p)
{
    // Identity test: only the DISABLED object itself yields the pale disc, and a copy of it would
    // draw the enabled blue disc.
    const char* disc = (&p == &DISABLED) ? DISABLED.accent : "#1d6fd8";
    const char* mark = (&p == &DISABLED) ? "#f7f7f7" : "#ffffff";
    std::string body = Tile(p);
    body += std::string("<circle cx=\"16\" cy=\"16\" r=\"11\" fill=\"") + disc + "\"/>";
    body += std::string("<circle cx=\"16\" cy=\"10.2\" r=\"2\" fill=\"") + mark + "\"/>";
    body += std::string("<rect x=\"14.4\" y=\"13.6\" width=\"3.2\" height=\"10\" rx=\"1\" fill=\"") + mark + "\"/>";
    return Document(32, 32, body);
}

std::string PrintImage(const Palette& p)
{
    // Same identity test as InfoImage, and every colour of the printer follows it.
    const bool disabled = &p == &DISABLED;
    const char* paper = disabled ? "#fafafa" : "#ffffff";
    const char* line = disabled ? "#c4c4c4" : "#5d6670";
    const char* body_ = disabled ? "#d2d2d2" : "#4f5861";
    const char* curve = disabled ? "#c8c8c8" : "#d8322c";
    const char* lamp = disabled ? "#e0e0e0" : PULSE;
    std::string b = Tile(p);
    b += std::string("<rect x=\"10\" y=\"4.5\" width=\"12\" height=\"8\" fill=\"") + paper + "\" stroke=\"" +
         line + "\" stroke-width=\"1\"/>";
    b += std::string("<rect x=\"4.5\" y=\"11\" width=\"23\" height=\"11\" rx=\"2\" fill=\"") + body_ + "\"/>";
    b += std::string("<circle cx=\"24\" cy=\"14\" r=\"1.3\" fill=\"") + lamp + "\"/>";
    b += std::string("<rect x=\"8.5\" y=\"17\" width=\"15\" height=\"11\" fill=\"") + paper + "\" stroke=\"" +
         line + "\" stroke-width=\"1\"/>";
    b += Stroke("M10.5 25L13 22.5L15.5 23.8L18.2 20.6L21.5 22.2", curve, 1.4);
    return Document(32, 32, b);
}

// A loudspeaker: with sound waves while the alarm sound is on; on the
// selected tile with two pause bars while it is paused.
std::string AudioImage(bool paused)
{
    // A paused sound uses the selected tile, so the button reads as switched on while the alarm
    // sound is held.
    const Palette& p = paused ? SELECTED : PLAIN;
    std::string body = Tile(p);
    body += std::string("<path d=\"M5.5 12.5H10L16 7V25L10 19.5H5.5Z\" fill=\"") + p.ink +
            "\" stroke=\"" + p.ink + "\" stroke-width=\"1\" stroke-linejoin=\"round\"/>";
    if (paused)
    {
        body += std::string("<rect x=\"19.5\" y=\"10\" width=\"2.8\" height=\"12\" rx=\"0.8\" fill=\"") +
                p.accent + "\"/>";
        body += std::string("<rect x=\"24.5\" y=\"10\" width=\"2.8\" height=\"12\" rx=\"0.8\" fill=\"") +
                p.accent + "\"/>";
    }
    else
    {
        body += Stroke("M19.5 12.5C20.8 14.5 20.8 17.5 19.5 19.5", p.accent, 1.8);
        body += Stroke("M22.8 9.5C25.6 13.5 25.6 18.5 22.8 22.5", p.accent, 1.8);
    }
    return Document(32, 32, body);
}

// The large-numbers layout: a thin trend strip over two digits filling the tile.
std::string LargeNumbersImage(const Palette& p)
{
    std::string body = Tile(p);
    body += Stroke("M5 6.5L9 5L13 6L17 4.5L21 5.5L27 4", p.accent, 1.5);
    body += Digits("36", 16, 10, 17, 2.8, p.ink);
    return Document(32, 32, body);
}

std::string MenuImage(bool hover)
{
    // No tile here: the 15-unit-wide menu button is transparent except while hovered, when a blue
    // rounded panel lies behind white bars.
    std::string body;
    const char* bars = "#2f353b";
    if (hover)
    {
        body += "<rect x=\"0.5\" y=\"0.5\" width=\"14\" height=\"31\" rx=\"3\" fill=\"#1d6fd8\"/>";
        bars = "#ffffff";
    }
    body += Stroke("M3.5 11H11.5M3.5 16H11.5M3.5 21H11.5", bars, 2.2);
    return Document(15, 32, body);
}

std::string WindowIcon()
{
    // Fixed colours independent of the palettes, since the icon has no selected or disabled state.
    std::string body =
        "<path d=\"M16 29C16 29 2.5 21 2.5 11.5C2.5 7 6 3.5 10 3.5C12.7 3.5 14.8 5 16 7.3"
        "C17.2 5 19.3 3.5 22 3.5C26 3.5 29.5 7 29.5 11.5C29.5 21 16 29 16 29Z\" fill=\"#d8322c\""
        " stroke=\"#8e1a16\" stroke-width=\"1.2\"/>";
    body += Stroke("M3.5 15.5H10L12 11.5L14.8 21L17.4 12.8L19 15.5H28.5", "#ffffff", 2.2);
    return Document(32, 32, body);
}

// One named image: its pixel size, and a function that renders its SVG on each lookup.
struct Entry
{
    std::string name;
    int width;
    int height;
    std::function<std::string()> draw;
};

// Lists 49 entries: the icon, 2 menu states, 6 looks for each of 4 devices, 2 for all devices, 3
// for each of 4 trend lengths and 8 for the other buttons.
std::vector<Entry> BuildTable()
{
    std::vector<Entry> t;
    auto add = [&t](std::string name, int w, int h, std::function<std::string()> draw) {
        t.push_back(Entry{std::move(name), w, h, std::move(draw)});
    };

    add("I0", 32, 32, WindowIcon);
    add("BMENU", 15, 32, [] { return MenuImage(false); });
    add("BMENU_HOVER", 15, 32, [] { return MenuImage(true); });

    for (char d = '1'; d <= '4'; ++d)
    {
        const std::string base = std::string("IDEVICE0") + d;
        // d is captured by value; the lambdas outlive the loop, so a reference to d would be
        // dangling by the time they are called.
        add(base + "_SEL", 32, 32, [d] { return DeviceImage(d, true, DeviceLook::Idle); });
        add(base + "_NOSEL", 32, 32, [d] { return DeviceImage(d, false, DeviceLook::Idle); });
        add(base + "_CONNECTEDSEL", 32, 32, [d] { return DeviceImage(d, true, DeviceLook::Connected); });
        add(base + "_CONNECTEDNOSEL", 32, 32, [d] { return DeviceImage(d, false, DeviceLook::Connected); });
        add(base + "_ALARMSEL", 32, 32, [d] { return DeviceImage(d, true, DeviceLook::Alarm); });
        add(base + "_ALARMNOSEL", 32, 32, [d] { return DeviceImage(d, false, DeviceLook::Alarm); });
    }
    add("IDEVICEALL_SEL", 32, 32, [] { return AllDevicesImage(true); });
    add("IDEVICEALL_NOSEL", 32, 32, [] { return AllDevicesImage(false); });

    for (const char* minutes : {"1", "10", "30", "60"})
    {
        const std::string m = minutes;
        // Names such as "I10", "I10Sel" and "I10Disabled"; m is a copy for the same reason as d
        // above.
        add("I" + m, 32, 32, [m] { return TrendImage(m, PLAIN); });
        add("I" + m + "Sel", 32, 32, [m] { return TrendImage(m, SELECTED); });
        add("I" + m + "Disabled", 32, 32, [m] { return TrendImage(m, DISABLED); });
    }

    add("IInfo", 32, 32, [] { return InfoImage(PLAIN); });
    add("IInfoDisabled", 32, 32, [] { return InfoImage(DISABLED); });
    add("IPrint", 32, 32, [] { return PrintImage(PLAIN); });
    add("IPrintDisabled", 32, 32, [] { return PrintImage(DISABLED); });
    add("IAudio", 32, 32, [] { return AudioImage(false); });
    add("IAudioPaused", 32, 32, [] { return AudioImage(true); });
    add("ILarge", 32, 32, [] { return LargeNumbersImage(PLAIN); });
    add("ILargeSel", 32, 32, [] { return LargeNumbersImage(SELECTED); });
    return t;
}

const std::vector<Entry>& Table()
{
    // Built on the first call only; the initialisation of a function-local static is thread-safe
    // in C++11, so later calls just read it.
    static const std::vector<Entry> table = BuildTable();
    return table;
}

} // namespace

bool FindResourceImageSvg(const std::string& name, ResourceImageSvg& out)
{
    // Linear search of the table with an exact, case-sensitive comparison; `out` is written only
    // when a name matches.
    for (const Entry& e : Table())
    {
        if (e.name == name)
        {
            // The SVG is rendered here, on each successful lookup, not cached.
            out.svg = e.draw();
            out.width = e.width;
            out.height = e.height;
            return true;
        }
    }
    return false;
}

std::vector<std::string> ResourceImageNames()
{
    // Names in table order, the order BuildTable adds them.
    std::vector<std::string> names;
    for (const Entry& e : Table())
        names.push_back(e.name);
    return names;
}
