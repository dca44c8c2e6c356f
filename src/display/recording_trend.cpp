#include "display/recording_trend.h"

#include <algorithm>

#include "display/trend_series.h"

int RecordingWindowLength(int choice, std::size_t recordCount)
{
    if (choice != WHOLE_RECORDING)
        return choice;
    return std::max<int>(60, static_cast<int>(std::min<std::size_t>(recordCount, 1u << 30)));
}

int ClampRecordingStart(int start, int length, std::size_t recordCount)
{
    const long last = static_cast<long>(std::min<std::size_t>(recordCount, 1u << 30)) - length;
    if (start > last)
        start = static_cast<int>(last);
    return start < 0 ? 0 : start;
}

int RecordingGridStep(int length)
{
    if (length <= 60)
        return 10;
    if (length <= 600)
        return 60;
    if (length <= 3600)
        return 300;
    const int quarter = 900;
    return std::max(1, (length / 12 + quarter - 1) / quarter) * quarter;
}

std::vector<std::pair<int, int>> RecordingTrendValues(const std::vector<OxiPacket>& records,
                                                      int start, int length)
{
    std::vector<std::pair<int, int>> out;
    const long count = static_cast<long>(records.size());
    if (start < 0 || start >= count)
        return out;
    auto pair = [&](long i) {
        const OxiPacket& r = records[i];
        return IsValidReading(&r) ? std::pair{r.Spo2(), r.PulseRate()}
                                  : std::pair{INVALID_TREND_VALUE, INVALID_TREND_VALUE};
    };
    long i = start;
    if (start > 0 && !IsValidReading(&records[start]))
    {
        for (long j = start - 1; j >= 0; --j)
            if (IsValidReading(&records[j]))
            {
                out.push_back(pair(j));
                ++i;
                break;
            }
    }
    for (; i <= static_cast<long>(start) + length && i < count; ++i)
        out.push_back(pair(i));
    return out;
}
