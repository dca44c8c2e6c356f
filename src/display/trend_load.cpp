#include "display/trend_load.h"

TrendLoadPlan PlanTrendLoad(int chartXMin, int length, unsigned count, unsigned capacity,
                            bool follow, int shift)
{
    const long long n = length;
    const long long stored = count;
    const long long held = capacity;
    // Session records no longer held: the ring has dropped the oldest ones.
    const long long dropped = stored > held ? stored - held : 0;

    long long start = static_cast<long long>(chartXMin) + shift;
    // A window may not begin before the oldest record still held.
    if (follow || start < dropped)
        start = dropped;
    if (follow && stored > start + n)
    {
        start = stored - n;
        if (held < n)
            start = stored - held;
    }

    TrendLoadPlan plan;
    plan.axisStart = static_cast<int>(start);
    // Record number to held index, so that every record is drawn at the
    // second it was taken, also once the ring has dropped the oldest ones.
    const long long first = start - dropped;
    plan.first = static_cast<int>(first);
    plan.empty = stored == 0 || first >= stored;
    return plan;
}
