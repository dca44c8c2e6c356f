/*
 * Works out the window of a saved recording: its length, a start kept inside the records, and a
 * grid step for the time axis.
 */
#include "display/recording_trend.h"

#include <algorithm>


int RecordingWindowLength(int choice, std::size_t recordCount)
{
    if (choice != WHOLE_RECORDING)
        return choice;
    // The count is capped at 2^30 so the cast to int cannot overflow. A recording shorter than a
    // minute still gives 60.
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
    // Rounds length / 12 up to whole quarter hours: 7200 s gives 900, and 36000 s gives 3000,
    // rounded up to 3600.
    return std::max(1, (length / 12 + quarter - 1) / quarter) * quarter;
}
