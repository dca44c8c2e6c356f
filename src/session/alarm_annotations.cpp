#include "session/alarm_annotations.h"

#include <array>
#include <string>

namespace
{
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
        if (e.device != device)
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
