#include "session/alarm_annotations.h"

#include <algorithm>
#include <array>
#include <map>
#include <string>

#include <wx/datetime.h>

#include "session/recording_figures.h"
#include "session/session_companion.h"

namespace
{
// A device raises at most one start per kind in a second; a few ends and
// the alarms begun before the first record share second 0.
constexpr int MAX_ALARMS_PER_SECOND = 16;

double SecondsBetween(std::chrono::system_clock::time_point from,
                      std::chrono::system_clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}
} // namespace

std::vector<EdfAnnotation> AlarmLogAnnotations(const AlarmLog& log, int device,
                                               std::chrono::system_clock::time_point recordingStart)
{
    std::vector<EdfAnnotation> out;
    // Index in out of the running alarm of each kind, -1 when none runs.
    std::array<long, ALARM_KIND_COUNT> running;
    running.fill(-1);
    for (const AlarmLogEntry& e : log.Entries())
    {
        if (device >= 0 && e.device != device)
            continue;
        const auto k = static_cast<std::size_t>(e.kind);
        if (k >= running.size())
            continue;
        if (e.start)
        {
            std::string text = std::string("Alarm ") + AlarmKindName(e.kind);
            if (e.value != ALARM_NO_VALUE)
                text += " " + std::to_string(e.value);
            double onset = SecondsBetween(recordingStart, e.time);
            if (onset < 0)
                onset = 0;
            running[k] = static_cast<long>(out.size());
            out.push_back({onset, -1, text});
        }
        else if (running[k] >= 0)
        {
            EdfAnnotation& a = out[static_cast<std::size_t>(running[k])];
            const double end = SecondsBetween(recordingStart, e.time);
            a.durationSeconds = end > a.onsetSeconds ? end - a.onsetSeconds : 0;
            running[k] = -1;
        }
    }
    return out;
}

std::vector<EdfAnnotation> DesaturationAnnotations(const std::vector<OxiPacket>& records)
{
    std::vector<EdfAnnotation> out;
    for (const int depth : {3, 4})
    {
        for (const DesaturationEvent& e : FindDesaturationEvents(records.data(), records.size(), depth))
        {
            int nadir = 0;
            for (std::size_t i = e.first; i < e.end && i < records.size(); ++i)
                if (IsValidReading(&records[i]) && (nadir == 0 || records[i].Spo2() < nadir))
                    nadir = records[i].Spo2();
            out.push_back({static_cast<double>(e.first), static_cast<double>(e.end - e.first),
                           "Desaturation " + std::to_string(depth) + "% nadir " + std::to_string(nadir)});
        }
    }
    return out;
}

std::vector<EdfAnnotation> RecordingAnnotations(const std::vector<OxiPacket>& records, const AlarmLog* alarms,
                                                int device, const wxString& startText)
{
    std::vector<EdfAnnotation> out = DesaturationAnnotations(records);
    wxDateTime start;
    if (alarms && ParseSessionStartText(startText, &start))
    {
        const auto first = std::chrono::system_clock::from_time_t(start.GetTicks());
        // Each annotation goes into the data record of its second, and every
        // record is as long as the fullest: alarms outside the recording, or
        // more in one second than a device can raise (a forged file), are
        // left out rather than make the file grow without bound.
        std::map<long, int> perSecond;
        for (const EdfAnnotation& a : AlarmLogAnnotations(*alarms, device, first))
        {
            if (a.onsetSeconds >= static_cast<double>(records.size()))
                continue;
            if (++perSecond[static_cast<long>(a.onsetSeconds)] > MAX_ALARMS_PER_SECOND)
                continue;
            out.push_back(a);
        }
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const EdfAnnotation& a, const EdfAnnotation& b) { return a.onsetSeconds < b.onsetSeconds; });
    return out;
}

std::string SavedSessionEdfBytes(const wxString& spoPath, const PersonInfo& person,
                                 const std::vector<OxiPacket>& records)
{
    const std::optional<SessionCompanion> companion = ReadSessionCompanion(spoPath);
    return EdfPlusBytes(person, records,
                        RecordingAnnotations(records, companion ? &companion->alarms : nullptr, -1,
                                             person.StartTimeText()));
}
