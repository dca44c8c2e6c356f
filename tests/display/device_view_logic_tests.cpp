#include <gtest/gtest.h>

#include <vector>

#include "device/packet_ring.h"
#include "display/alarm_lines.h"
#include "display/trend_load.h"

TEST(TrendLoad, WindowStartAndFirstHeldRecord)
{
    struct Case
    {
        const char* what;
        int xMin;
        int length;
        unsigned count;
        bool follow;
        int shift;
        int axisStart;
        int first;
        bool empty;
    };
    const unsigned C = RING_CAPACITY;
    const Case cases[] = {
        {"nothing stored", 0, 600, 0, true, 0, 0, 0, true},
        {"fewer records than the window", 300, 600, 100, true, 0, 0, 0, false},
        {"window ends at the newest record", 0, 600, 7000, true, 0, 6400, 6400, false},
        {"ring just full", 0, 600, 7201, true, 0, 6601, 6601, false},
        {"one record dropped", 0, 600, 7202, true, 0, 6602, 6601, false},
        {"8000 records", 0, 600, 8000, true, 0, 7400, 6601, false},
        {"an hour's window past the capacity", 0, 3600, 8000, true, 0, 4400, 3601, false},
        {"shifted back", 40, 60, 100, false, -10, 30, 30, false},
        {"shifted back past the start", 5, 60, 100, false, -10, 0, 0, false},
        {"shifted back past the capacity", 7401, 600, 8002, false, -100, 7301, 6500, false},
        {"shifted back before the oldest held record", 900, 600, 8000, false, -200, 799, 0, false},
        {"shifted beyond the newest record", 0, 60, 100, false, 200, 200, 200, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const TrendLoadPlan plan = PlanTrendLoad(c.xMin, c.length, c.count, C, c.follow, c.shift);
        EXPECT_EQ(plan.axisStart, c.axisStart);
        EXPECT_EQ(plan.first, c.first);
        EXPECT_EQ(plan.empty, c.empty);
    }
}

TEST(AlarmLines, TechnicalLinesBelowThePhysiologicalOnes)
{
    struct Case
    {
        const char* what;
        int spo2;
        bool valid;
        int pulse;
        const char* noData;
        const char* checkProbe;
        std::vector<wxString> lines;
    };
    const wxString head = "Warning   < 1 > ";
    const Case cases[] = {
        {"probe off with a high pulse: the pulse lines, then Check probe", 0, false, 200, "", "Check probe",
         {head, "Heartbeat above 180 !", "Take off the mask until ", "this alarm disappear !", "Check probe"}},
        {"Check probe alone", 0, false, 0, "", "Check probe", {head, "Check probe"}},
        {"No data drops the physiological lines", 60, true, 80, "No data", "", {head, "No data"}},
        {"nothing technical", 60, true, 80, "", "", {head, "Spo2 below 70 !", "Take off the mask until ",
                                                   "this alarm disappear !"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CAlarmLines lines(head);
        lines.Evaluate(c.spo2, c.valid, c.pulse, AlarmLimits{});
        lines.SetTechnical(c.noData, c.checkProbe);
        ASSERT_EQ(lines.Count(), static_cast<int>(c.lines.size()));
        for (int i = 0; i < lines.Count(); ++i)
            EXPECT_EQ(lines.Line(i), c.lines[i]) << "line " << i;
        // The technical lines stay through the next evaluation; Clear drops all.
        lines.Evaluate(98, true, 70, AlarmLimits{});
        EXPECT_EQ(lines.HasAlarm(), *c.noData || *c.checkProbe);
        lines.Clear();
        EXPECT_FALSE(lines.HasAlarm());
    }
}
