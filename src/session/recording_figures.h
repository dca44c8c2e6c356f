#pragma once

#include <cstddef>
#include <vector>

#include "device/oxi_packet.h"

class CPacketRing;

// The standard oximetry figures of a recording of one record per second.
// A second counts only when its record is a valid reading (IsValidReading,
// the test the device view applies); every other second is left out of
// every figure. Definitions, as the README states them:
// - T90, T80: valid seconds with SpO2 below 90 (80) %.
// - Hypoxic dose: the sum over valid seconds of (90 - SpO2) where SpO2 is
//   below 90, in %·min (divided by 60).
// - Desaturation events of depth d (3 or 4 points): an event begins at a
//   second whose SpO2 is at most baseline - d, where baseline is the mean
//   SpO2 of the valid seconds among the 120 before it that belong to no
//   earlier event, when the SpO2 stays at or below that level for at least
//   10 consecutive valid seconds; it ends at the first second above the
//   level or the first invalid second. ODI = events per hour of valid time.
//
// Thread rules: pure functions; safe on any thread.

constexpr int DESATURATION_BASELINE_SECONDS = 120;
constexpr int DESATURATION_MIN_SECONDS = 10;

struct DesaturationFigures
{
    int events = 0;
    double perHour = 0;             // ODI, meaningful when validSeconds > 0
    double meanDurationSeconds = 0; // 0 without events
};

struct RecordingFigures
{
    std::size_t recordSeconds = 0; // records = seconds of recording
    std::size_t validSeconds = 0;
    // The rest holds only when HasValidData().
    double spo2Mean = 0;
    int spo2Min = 0;
    double pulseMean = 0;
    int pulseMin = 0;
    int pulseMax = 0;
    std::size_t t90Seconds = 0;
    std::size_t t80Seconds = 0;
    double hypoxicDose = 0; // %·min
    DesaturationFigures odi3;
    DesaturationFigures odi4;

    bool HasValidData() const { return validSeconds > 0; }
    double T90Share() const { return validSeconds ? double(t90Seconds) / validSeconds : 0; }
    double T80Share() const { return validSeconds ? double(t80Seconds) / validSeconds : 0; }
};

RecordingFigures ComputeRecordingFigures(const OxiPacket* records, std::size_t count);
inline RecordingFigures ComputeRecordingFigures(const std::vector<OxiPacket>& records)
{
    return ComputeRecordingFigures(records.data(), records.size());
}

// The ring's held records, oldest first, as one sequence.
std::vector<OxiPacket> HeldRecords(const CPacketRing& ring);

// The desaturation events of depth d alone, as [first, end) second ranges.
struct DesaturationEvent
{
    std::size_t first = 0;
    std::size_t end = 0;
    double baseline = 0; // the mean SpO2 the drop was measured from
};
std::vector<DesaturationEvent> FindDesaturationEvents(const OxiPacket* records, std::size_t count,
                                                      int depth);
