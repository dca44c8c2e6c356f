#pragma once

// Shared by the device view tests: a ring fed on a test clock, readings, and
// helpers reading the view's chart.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "alarm/device_alarms.h"
#include "device/packet_ring.h"
#include "display/chart_axis.h"
#include "display/device_display.h"
#include "element_canvas.h"

inline const wxColour SPO2_COLOUR(255, 0, 0);
inline const wxColour PULSE_COLOUR(255, 255, 0);
inline constexpr Rgb TINT{192, 192, 127};

inline constexpr int FRAME_BEAT = 0x40;  // frame byte 0 bit 6
inline constexpr int FRAME_FLAG3 = 0x10; // frame byte 2 bit 4: no reading
inline constexpr int FRAME_FLAG4 = 0x20; // frame byte 2 bit 5: no reading

struct Reading
{
    int spo2;
    int pulse;
    int wave = 64;
    int bar = 5;
    int flags0 = 0; // frame byte 0 bits 4..6
    int flags2 = 0; // frame byte 2 bits 4..5
};

// A ring on a clock the test moves: Store puts one record per second into it,
// Frame decodes one more frame within the same second. Show hands the newest
// frame to a view as the frame window does: the device's alarms judge it
// (each stored record against the view's limits) and the view is told what
// they found before it advances, and whether a record was stored since its
// last Show of that view.
class Device
{
public:
    Device() : ring([this] { return now; }) { alarms.Start(Instant()); }

    void Show(CDeviceDisplay& view, wxDC* dc = nullptr)
    {
        view.Update(dc, ring, Judge(view));
    }
    std::vector<wxRect> ShowOnCanvas(CDeviceDisplay& view)
    {
        return view.UpdateOnCanvas(ring, Judge(view));
    }

    void Frame(const Reading& r)
    {
        const uint8_t f[5] = {static_cast<uint8_t>(0x80 | r.flags0), static_cast<uint8_t>(r.wave),
                              static_cast<uint8_t>(r.flags2 | ((r.pulse & 0x80) ? 0x40 : 0) | r.bar),
                              static_cast<uint8_t>(r.pulse & 0x7F), static_cast<uint8_t>(r.spo2)};
        ASSERT_TRUE(ring.Decode(f));
    }
    void Store(const Reading& r)
    {
        ++now;
        Frame(r);
    }

    int64_t now = 1000;
    CPacketRing ring;
    DeviceAlarms alarms{0};

private:
    AlarmInstant Instant() const
    {
        const std::chrono::seconds t(now);
        return {std::chrono::steady_clock::time_point(t), std::chrono::system_clock::time_point(t)};
    }
    // True when a record was stored since view was last shown.
    bool Judge(CDeviceDisplay& view)
    {
        const bool valid = ring.IsCurrentValid();
        alarms.OnFrame(Instant(), valid);
        if (ring.Count() != judged)
        {
            judged = ring.Count();
            alarms.EvaluateLimits(Instant(), ring.Current().Spo2(), valid, ring.Current().PulseRate(),
                                  view.GetAlarmLimits());
        }
        view.SetAlarmConditions(alarms.Conditions());
        unsigned& shown = shownCounts[&view];
        const bool stored = ring.Count() != shown;
        shown = ring.Count();
        return stored;
    }
    unsigned judged = 0;
    std::map<const CDeviceDisplay*, unsigned> shownCounts;
};

inline std::unique_ptr<CDeviceDisplay> MakeView(const wxRect& rect)
{
    return std::make_unique<CDeviceDisplay>(rect, " < 1 > ", SPO2_COLOUR, PULSE_COLOUR);
}

inline Rgb Or(Rgb a, Rgb b)
{
    return Rgb{a.r | b.r, a.g | b.g, a.b | b.b};
}

// A height on an axis where a click picks exactly value.
inline int YPicking(const PlotArea& area, int value, int axisMin, int axisMax)
{
    for (int y = area.top; y <= area.bottom; ++y)
        if (AxisHitValue(area, y, axisMin, axisMax) == value)
            return y;
    return -1;
}

inline std::vector<int> ShownValues(const CTrendChart& chart, int k)
{
    std::vector<int> values;
    const CTrendSeries& series = chart.GetData().Series(k);
    for (int i = 0; i < series.ShownCount(); ++i)
        values.push_back(series.Shown(i));
    return values;
}

// The values the chart is given for held records first .. last.
inline std::vector<int> RingValues(const CPacketRing& ring, unsigned first, unsigned last, int k)
{
    std::vector<int> values;
    for (unsigned i = first; i <= last; ++i)
    {
        const OxiPacket* p = ring.Get(i);
        values.push_back(k == 0 ? p->Spo2() : p->PulseRate());
    }
    return values;
}

// Readings that differ from record to record and stay inside both axes.
inline Reading Varied(int i)
{
    return Reading{70 + i % 31, 35 + i % 221};
}
