#include "monitor_screen.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <vector>

#include "display/alarm_box.h"
#include "frame/bar_state.h"
#include "frame/command_bar.h"
#include "frame/view_geometry.h"
#include "resources/images.h"

namespace
{
constexpr int WINDOW_WIDTH = 800;
constexpr int WINDOW_HEIGHT = 600;
// Beyond the widest frame an alarm draws around a view of the window.
constexpr int ALARM_FRAME_ROOM = 10;

FrameLayout Layout()
{
    return ComputeFrameLayout(LayoutBox{0, 0, WINDOW_WIDTH, WINDOW_HEIGHT});
}

bool Red(const unsigned char* p)
{
    return p[0] >= 200 && p[1] <= 70 && p[2] <= 70;
}

bool Yellow(const unsigned char* p)
{
    return p[0] >= 200 && p[1] >= 200 && p[2] <= 70;
}

bool Near(const unsigned char* p, int r, int g, int b)
{
    return std::abs(p[0] - r) <= 8 && std::abs(p[1] - g) <= 8 && std::abs(p[2] - b) <= 8;
}
} // namespace

MonitorScreen::MonitorScreen(const wxImage& shot) : m_shot(shot)
{
}

bool MonitorScreen::IsWholeWindow() const
{
    return m_shot.IsOk() && m_shot.GetWidth() == WINDOW_WIDTH && m_shot.GetHeight() == WINDOW_HEIGHT;
}

wxRect MonitorScreen::View(int slot)
{
    const LayoutBox c = Layout().cells[slot];
    return wxRect(c.x, c.y, c.width, c.height);
}

// The device view: a right column of a quarter of the width (numbers and
// pulse panel), the chart over two thirds of the height, the wave below.
wxRect MonitorScreen::Chart(int slot)
{
    const wxRect v = View(slot);
    return wxRect(v.x, v.y, v.width - v.width / 4, 2 * (v.height / 3));
}

wxRect MonitorScreen::Spo2Box(int slot)
{
    const wxRect v = View(slot);
    return wxRect(v.x + v.width - v.width / 4, v.y, v.width / 4, v.height / 3);
}

wxRect MonitorScreen::PulseBox(int slot)
{
    const wxRect v = View(slot);
    return wxRect(v.x + v.width - v.width / 4, v.y + v.height / 3, v.width / 4, v.height / 3);
}

wxRect MonitorScreen::Wave(int slot)
{
    const wxRect v = View(slot);
    const int t = v.height / 3;
    return wxRect(v.x, v.y + 2 * t, v.width - v.width / 4, v.height - 2 * t);
}

wxRect MonitorScreen::DeviceButton(int slot)
{
    const LayoutBox p = Layout().devicePanel;
    return wxRect(p.x + 24 + 40 * slot, p.y, 40, 40);
}

wxRect MonitorScreen::TrendButton(int index)
{
    const LayoutBox p = Layout().commandPanel;
    return wxRect(p.x + 160 + 40 * index, p.y, 40, 40);
}

const unsigned char* MonitorScreen::Pixel(int x, int y) const
{
    return m_shot.GetData() + 3 * (y * m_shot.GetWidth() + x);
}

namespace
{
// A button face as the program draws it, made once per name.
const wxImage& Face(const wxString& name)
{
    static std::map<wxString, wxImage> faces;
    auto it = faces.find(name);
    if (it == faces.end())
        it = faces.emplace(name, ResourceBitmap(name).ConvertToImage()).first;
    return it->second;
}
} // namespace

// The image is searched for at every place in the button, since the toolkit
// decides where in its 40 x 40 pixels the 32 x 32 face goes. Only opaque
// pixels count: the others are mixed with the button's background.
bool MonitorScreen::ButtonShows(const wxRect& button, const wxString& imageName, int inset) const
{
    const wxImage& face = Face(imageName);
    if (!IsWholeWindow() || !face.IsOk())
        return false;
    std::vector<wxPoint> opaque;
    for (int y = inset; y < face.GetHeight() - inset; ++y)
        for (int x = inset; x < face.GetWidth() - inset; ++x)
            if (!face.HasAlpha() || face.GetAlpha(x, y) >= 250)
                opaque.emplace_back(x, y);
    const size_t allowed = opaque.size() / 50;
    for (int oy = 0; oy + face.GetHeight() <= button.height; ++oy)
    {
        for (int ox = 0; ox + face.GetWidth() <= button.width; ++ox)
        {
            size_t wrong = 0;
            for (const wxPoint& p : opaque)
            {
                if (!Near(Pixel(button.x + ox + p.x, button.y + oy + p.y), face.GetRed(p.x, p.y),
                          face.GetGreen(p.x, p.y), face.GetBlue(p.x, p.y)) &&
                    ++wrong > allowed)
                    break;
            }
            if (!opaque.empty() && wrong <= allowed)
                return true;
        }
    }
    return false;
}

bool MonitorScreen::DeviceButtonShows(int slot, DeviceButtonLook look, bool selected) const
{
    for (DeviceButtonLook other : {DeviceButtonLook::Idle, DeviceButtonLook::Live, DeviceButtonLook::Alarm})
    {
        // A face in alarm is framed in its priority's colour: its inside
        // is the image.
        const int inset = other == DeviceButtonLook::Alarm ? ALARM_FACE_FRAME : 0;
        const bool shows =
            ButtonShows(DeviceButton(slot), DeviceButtonImageNames(slot, other, selected).normal, inset);
        if (shows != (other == look))
            return false;
    }
    return true;
}

bool MonitorScreen::DeviceButtonShowsLive(int slot, bool selected) const
{
    return DeviceButtonShows(slot, DeviceButtonLook::Live, selected);
}

bool MonitorScreen::DeviceButtonShowsAlarm(int slot, bool selected) const
{
    return DeviceButtonShows(slot, DeviceButtonLook::Alarm, selected);
}

bool MonitorScreen::DeviceButtonShowsIdle(int slot, bool selected) const
{
    return DeviceButtonShows(slot, DeviceButtonLook::Idle, selected);
}

// The box centred on the chart, as large as the chart allows: its outer two
// rings of pixels are black, the next two the tint (192, 192, 127), and
// inside every chart pixel is tinted. Checked along the left and top edges,
// where no text reaches.
bool MonitorScreen::AlarmBoxShown(int slot) const
{
    if (!IsWholeWindow())
        return false;
    const wxRect chart = Chart(slot);
    wxRect box = CAlarmBox::BoxRect(chart.GetSize());
    box.Offset(chart.GetTopLeft());
    auto ringsAt = [&](int x, int y, int dx, int dy) {
        return Near(Pixel(x, y), 0, 0, 0) && Near(Pixel(x + dx, y + dy), 0, 0, 0) &&
               Near(Pixel(x + 2 * dx, y + 2 * dy), 192, 192, 127) &&
               Near(Pixel(x + 3 * dx, y + 3 * dy), 192, 192, 127);
    };
    auto tinted = [&](int x, int y) {
        const unsigned char* p = Pixel(x, y);
        return p[0] >= 192 && p[1] >= 192 && p[2] >= 127;
    };
    for (int y = box.y + 10; y < box.GetBottom() - 10; y += 9)
        if (!ringsAt(box.x, y, 1, 0) || !tinted(box.x + 5, y))
            return false;
    for (int x = box.x + 10; x < box.GetRight() - 10; x += 20)
        if (!ringsAt(x, box.y, 0, 1))
            return false;
    return true;
}

int MonitorScreen::AlarmPoints(int slot)
{
    return CAlarmBox::Geometry(Chart(slot).GetSize()).points;
}

int MonitorScreen::AlarmLineWidth(int slot, int line) const
{
    if (!IsWholeWindow())
        return 0;
    const wxRect chart = Chart(slot);
    const AlarmBoxLayout layout = CAlarmBox::Geometry(chart.GetSize());
    const int left = chart.x + layout.box.x;
    const int top = chart.y + layout.box.y + layout.textTop + layout.lineStep * line;
    int first = -1;
    int last = -1;
    for (int y = top; y < top + layout.lineStep; ++y)
        for (int x = left + 4; x < left + layout.box.width - 4; ++x)
        {
            const unsigned char* p = Pixel(x, y);
            if (p[0] > 200 && p[1] < 80 && p[2] < 80)
            {
                first = first < 0 ? x : std::min(first, x);
                last = std::max(last, x);
            }
        }
    return first < 0 ? 0 : last - first + 1;
}

// Compared by where ink lies, not by its colour (an alarm colours the
// numbers), inside the frame an alarm draws around the view.
bool MonitorScreen::ShowsNumbers(int slot, int idleSlot) const
{
    if (!IsWholeWindow())
        return false;
    auto differentInk = [this](const wxRect& a, const wxRect& b) {
        const wxRect ra = wxRect(a).Deflate(ALARM_FRAME_ROOM);
        const wxRect rb = wxRect(b).Deflate(ALARM_FRAME_ROOM);
        int n = 0;
        for (int y = 0; y < ra.height; ++y)
            for (int x = 0; x < ra.width; ++x)
            {
                const unsigned char* p = Pixel(ra.x + x, ra.y + y);
                const unsigned char* q = Pixel(rb.x + x, rb.y + y);
                n += (p[0] + p[1] + p[2] > 0) != (q[0] + q[1] + q[2] > 0);
            }
        return n;
    };
    return differentInk(Spo2Box(slot), Spo2Box(idleSlot)) > 100 && differentInk(PulseBox(slot), PulseBox(idleSlot)) > 100;
}

int MonitorScreen::WaveColumns(int slot) const
{
    if (!IsWholeWindow())
        return 0;
    const wxRect w = Wave(slot);
    // The baseline of an empty wave lies at the bottom; a pulse reaches up.
    const wxRect upper(w.x + 1, w.y + 1, w.width - 2, w.height * 3 / 4);
    int columns = 0;
    for (int x = upper.x; x <= upper.GetRight(); ++x)
    {
        for (int y = upper.y; y <= upper.GetBottom(); ++y)
        {
            if (Yellow(Pixel(x, y)))
            {
                ++columns;
                break;
            }
        }
    }
    return columns;
}

int MonitorScreen::WaveTop(int slot) const
{
    const wxRect w = Wave(slot);
    if (!IsWholeWindow())
        return w.height;
    for (int y = w.y + 1; y < w.GetBottom(); ++y)
        for (int x = w.x + 1; x < w.GetRight(); ++x)
            if (Yellow(Pixel(x, y)))
                return y - w.y;
    return w.height;
}

int MonitorScreen::Spo2CurveColumns(int slot) const
{
    if (!IsWholeWindow())
        return 0;
    const wxRect c = Chart(slot);
    // Right of the red value axis and its labels, below the red axis title,
    // above the red marker line at 70: only the curve is red in there.
    const wxRect band(c.x + 40, c.y + c.height / 6, c.width - 80, c.height / 2 - c.height / 6);
    int columns = 0;
    for (int x = band.x; x <= band.GetRight(); ++x)
    {
        for (int y = band.y; y <= band.GetBottom(); ++y)
        {
            if (Red(Pixel(x, y)))
            {
                ++columns;
                break;
            }
        }
    }
    return columns;
}

int MonitorScreen::DifferentPixels(const wxImage& a, const wxRect& ra, const wxRect& rb, const wxImage* other)
{
    const wxImage& b = other ? *other : a;
    if (!a.IsOk() || !b.IsOk() || ra.GetSize() != rb.GetSize() ||
        !wxRect(a.GetSize()).Contains(ra) || !wxRect(b.GetSize()).Contains(rb))
        return -1;
    int n = 0;
    for (int y = 0; y < ra.height; ++y)
    {
        for (int x = 0; x < ra.width; ++x)
        {
            const int ax = ra.x + x, ay = ra.y + y, bx = rb.x + x, by = rb.y + y;
            n += a.GetRed(ax, ay) != b.GetRed(bx, by) || a.GetGreen(ax, ay) != b.GetGreen(bx, by) ||
                 a.GetBlue(ax, ay) != b.GetBlue(bx, by);
        }
    }
    return n;
}
