/*
 * Computes a recording's summary figures in one pass over the per-second records, then finds
 * desaturation events twice, at depths 3 and 4, for the ODI figures. The event search moves
 * forward through the records. Each event it finds marks its seconds in inEvent, so that later
 * baselines leave them out.
 */
#include "session/recording_figures.h"

#include <algorithm>
#include <cstdint>

#include "device/packet_ring.h"

namespace
{
// Baseline of second i as a fraction sum / n over the eligible seconds among
// the DESATURATION_BASELINE_SECONDS before it.
struct Baseline
{
    int64_t sum = 0;
    int64_t n = 0;
};

Baseline BaselineBefore(const OxiPacket* records, const std::vector<bool>& inEvent,
                        std::size_t i)
{
    Baseline b;
    // The window is up to 120 seconds before i; at i = 50 it covers seconds 0 to 49. Invalid
    // seconds and seconds of earlier events are skipped.
    const std::size_t from = i > DESATURATION_BASELINE_SECONDS ? i - DESATURATION_BASELINE_SECONDS : 0;
    for (std::size_t j = from; j < i; ++j)
    {
        if (inEvent[j] || !IsValidReading(&records[j]))
            continue;
        b.sum += records[j].Spo2();
        ++b.n;
    }
    return b;
}

// spo2 <= sum / n - depth, in integers so that a level like 94.5 is exact.
bool AtOrBelowLevel(int spo2, const Baseline& b, int depth)
{
    // With sum 945 over n 10 (mean 94.5) and depth 3, SpO2 91 passes (940 <= 945) and 92 fails
    // (950 > 945).
    return static_cast<int64_t>(spo2 + depth) * b.n <= b.sum;
}
} // namespace

std::vector<DesaturationEvent> FindDesaturationEvents(const OxiPacket* records, std::size_t count,
                                                      int depth)
{
    std::vector<DesaturationEvent> events;
    std::vector<bool> inEvent(count, false);
    std::size_t i = 0;
    while (i < count)
    {
        if (!IsValidReading(&records[i]))
        {
            ++i;
            continue;
        }
        const Baseline b = BaselineBefore(records, inEvent, i);
        // A second with no eligible second before it, as at i = 0, cannot start an event.
        if (b.n == 0 || !AtOrBelowLevel(records[i].Spo2(), b, depth))
        {
            ++i;
            continue;
        }
        // The baseline of the starting second holds for the whole run; it is not recomputed while
        // the run grows.
        std::size_t end = i;
        while (end < count && IsValidReading(&records[end]) &&
               AtOrBelowLevel(records[end].Spo2(), b, depth))
            ++end;
        // A run shorter than 10 seconds is not an event, and the search retries at the next second
        // with that second's own baseline.
        if (end - i < static_cast<std::size_t>(DESATURATION_MIN_SECONDS))
        {
            ++i;
            continue;
        }
        events.push_back({i, end, static_cast<double>(b.sum) / static_cast<double>(b.n)});
        std::fill(inEvent.begin() + i, inEvent.begin() + end, true);
        // Jumping past the event means events never overlap.
        i = end;
    }
    return events;
}

RecordingFigures ComputeRecordingFigures(const OxiPacket* records, std::size_t count)
{
    RecordingFigures f;
    f.recordSeconds = count;
    int64_t spo2Sum = 0;
    int64_t pulseSum = 0;
    int64_t doseSum = 0;
    for (std::size_t i = 0; i < count; ++i)
    {
        const OxiPacket& r = records[i];
        if (!IsValidReading(&r))
            continue;
        const int spo2 = r.Spo2();
        const int pulse = r.PulseRate();
        // The first valid second seeds the minima and the maximum, so invalid seconds never enter
        // them.
        if (f.validSeconds == 0)
        {
            f.spo2Min = spo2;
            f.pulseMin = pulse;
            f.pulseMax = pulse;
        }
        ++f.validSeconds;
        spo2Sum += spo2;
        pulseSum += pulse;
        f.spo2Min = std::min(f.spo2Min, spo2);
        f.pulseMin = std::min(f.pulseMin, pulse);
        f.pulseMax = std::max(f.pulseMax, pulse);
        if (spo2 < 90)
        {
            ++f.t90Seconds;
            // SpO2 87 adds 3, and 600 such points give a hypoxic dose of 10.
            doseSum += 90 - spo2;
        }
        if (spo2 < 80)
            ++f.t80Seconds;
    }
    if (f.validSeconds == 0)
        return f;
    const double valid = static_cast<double>(f.validSeconds);
    f.spo2Mean = spo2Sum / valid;
    f.pulseMean = pulseSum / valid;
    f.hypoxicDose = doseSum / 60.0;
    for (auto [depth, out] : {std::pair{3, &f.odi3}, std::pair{4, &f.odi4}})
    {
        const auto events = FindDesaturationEvents(records, count, depth);
        out->events = static_cast<int>(events.size());
        // The rate is per hour of valid time, not of recording: 5 events over 7200 valid seconds
        // give 2.5.
        out->perHour = events.size() * 3600.0 / valid;
        std::size_t total = 0;
        for (const DesaturationEvent& e : events)
            total += e.end - e.first;
        out->meanDurationSeconds = events.empty() ? 0 : double(total) / events.size();
    }
    return f;
}

std::vector<OxiPacket> HeldRecords(const CPacketRing& ring)
{
    std::vector<OxiPacket> out;
    out.reserve(ring.HeldCount());
    // Copies each record Get returns, from index 0 up to the first null.
    for (unsigned i = 0; const OxiPacket* p = ring.Get(i); ++i)
        out.push_back(*p);
    return out;
}
