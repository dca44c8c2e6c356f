/*
 * Builds in memory a synthetic night of one record a second, then writes it through the session
 * file writer. MakeSyntheticNight lays down a flat SpO2 series and stamps the desaturations into
 * it, recording each event's start, length and nadir. It then encodes each second with a pulse and
 * a probe-off flag. WriteSyntheticNight wraps the records in a SessionRecords adapter for
 * WriteSessionFiles.
 */
#include "synthetic_night/synthetic_night.h"

#include <algorithm>
#include <cstring>

#include "session/session_files.h"

namespace
{
constexpr int BASE_SPO2 = 96;
constexpr int HOLD_SECONDS = 20;
constexpr std::size_t FIRST_EVENT = 900;
constexpr std::size_t EVENT_EVERY = 1200;
// The depth-3 level below a steady 96 %.
constexpr int EVENT_LEVEL = BASE_SPO2 - 3;

// Bytes 3 and 4 carry pulse and SpO2, truncated to a byte, and bit 0x08 of byte 0 marks a missing
// reading.
OxiPacket Record(int spo2, int pulse, bool valid)
{
    OxiPacket r{};
    r.bytes[0] = valid ? 0x00 : 0x08; // flag 3: no reading
    r.bytes[1] = 0x50;
    r.bytes[2] = 20;
    r.bytes[3] = static_cast<uint8_t>(pulse);
    r.bytes[4] = static_cast<uint8_t>(spo2);
    return r;
}

class VectorRecords : public SessionRecords
{
public:
    explicit VectorRecords(const std::vector<OxiPacket>& records) : m_records(records) {}
    uint32_t Count() const override { return static_cast<uint32_t>(m_records.size()); }
    // The adapter holds a reference, so the vector must outlive it. Read assumes first + n is
    // within Count() and leaves the error argument unset.
    bool Read(uint32_t first, uint32_t n, OxiPacket* out, int*) const override
    {
        std::copy_n(m_records.begin() + first, n, out);
        return true;
    }

private:
    const std::vector<OxiPacket>& m_records;
};
} // namespace

SyntheticNight MakeSyntheticNight(int hours)
{
    SyntheticNight night;
    night.person.SetName("Test Night");
    night.person.SetStartTime("Sun Dec 13 22:47:13 2026");
    night.person.sex = 2;
    night.person.age = 54;
    const std::size_t count = static_cast<std::size_t>(hours) * 3600;
    // Places the probe-off minute 400 s into the fourth hour. For a one-hour night both values are
    // clamped, giving a start at the end and 0 seconds.
    night.probeOffFirst = std::min<std::size_t>(3 * 3600 + 400, count);
    night.probeOffSeconds = std::min<std::size_t>(60, count - night.probeOffFirst);
    std::vector<int> spo2(count, BASE_SPO2);
    // Each event needs 60 s of room. Nadir 86 fills 20 + 9 = 29 seconds, well within the 1200 s
    // spacing.
    for (std::size_t k = 0, start = FIRST_EVENT; start + 60 < count; ++k, start += EVENT_EVERY)
    {
        const int nadir = 89 - static_cast<int>(k % 4);
        // A sudden fall, a plateau and a recovery of a point a second: the
        // baseline before it is exactly 96, so the event is the plateau and
        // the recovery down to the level of 93.
        std::size_t i = start;
        for (int s = 0; s < HOLD_SECONDS; ++s)
            spo2[i++] = nadir;
        for (int v = nadir + 1; v < BASE_SPO2; ++v)
            spo2[i++] = v;
        SyntheticEvent e;
        e.first = start;
        // For nadir 89 the series holds 20 s of 89 followed by 90..95, and the event counts 20 + 4
        // = 24 s, up to and including 93.
        e.seconds = HOLD_SECONDS + static_cast<std::size_t>(EVENT_LEVEL - nadir);
        e.nadir = nadir;
        night.events.push_back(e);
    }
    night.records.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        const bool valid = i < night.probeOffFirst || i >= night.probeOffFirst + night.probeOffSeconds;
        // The pulse drifts slowly and rises by the depth of a desaturation.
        const int pulse = 60 + static_cast<int>(i / 900 % 3) * 3 + (BASE_SPO2 - spo2[i]);
        night.records.push_back(Record(spo2[i], pulse, valid));
    }
    return night;
}

bool WriteSyntheticNight(const SyntheticNight& night, const std::string& dir, const std::string& name,
                         std::string* error)
{
    const SessionWriteResult r = WriteSessionFiles(wxString::FromUTF8(dir), wxString::FromUTF8(name),
                                                   night.person, VectorRecords(night.records));
    if (!r.ok)
        *error = (r.failedPath + ": " + r.reason).utf8_string();
    return r.ok;
}
