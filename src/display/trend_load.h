#pragma once

// Where a device view's trend chart starts when it is refilled from the
// record ring. Record numbers count the records of the session (the x axis,
// one per second); held indexes count the records the ring still holds
// (oldest = 0). Pure arithmetic: callable from any thread.
struct TrendLoadPlan
{
    int axisStart; // first record number of the x axis; it runs to axisStart + length
    int first;     // held index of the first record to load
    bool empty;    // nothing to load
};

// chartXMin: the chart's current x minimum; length: window in seconds;
// count: records stored in the session; capacity: records the ring holds at
// most; follow: end the window at the newest record; shift: seconds to move a
// window that does not follow.
TrendLoadPlan PlanTrendLoad(int chartXMin, int length, unsigned count, unsigned capacity,
                            bool follow, int shift);
