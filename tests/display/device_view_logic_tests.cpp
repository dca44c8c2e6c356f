/*
 * Checks two pieces of the device view without drawing anything. PlanTrendLoad decides where the
 * trend window's axis starts and which held record is loaded first. CAlarmLines turns a set of
 * alarm conditions and limits into the text lines of the alarm box. Both are driven through case
 * tables, and the language test swaps the global text table while the lines are built and puts it
 * back afterwards.
 */
#include <gtest/gtest.h>

#include <vector>

#include "device/packet_ring.h"
#include "display/alarm_lines.h"
#include "display/trend_load.h"
#include "settings/ui_texts.h"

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
    // Every case is planned against the ring's real capacity, so the expected indexes past the
    // capacity follow from that constant.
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
        // Following, the axis starts a window's length before the newest record (7000 records,
        // length 600 give 6400), and first is never older than the oldest held record. Shifted,
        // the start moves from xMin (40 − 10 = 30) and stops at 0. The plan is empty when nothing
        // is stored or the start lies beyond the newest record.
        const TrendLoadPlan plan = PlanTrendLoad(c.xMin, c.length, c.count, C, c.follow, c.shift);
        EXPECT_EQ(plan.axisStart, c.axisStart);
        EXPECT_EQ(plan.first, c.first);
        EXPECT_EQ(plan.empty, c.empty);
    }
}

TEST(AlarmLines, ListTheConditionsTheyAreToldWithTheirLimits)
{
    using K = AlarmKind;
    struct Case
    {
        const char* what;
        std::vector<AlarmKind> conditions;
        bool maskAdvice;  // the training preset
        std::vector<wxString> lines;
    };
    const wxString head = "Warning   < 1 > ";
    const wxString mask1 = "Take off the mask until ";
    const wxString mask2 = "this alarm is gone !";
    const Case cases[] = {
        {"none: the header alone", {}, true, {head}},
        {"SpO2 low, naming its limit", {K::Spo2Low}, true, {head, "SpO2 below 85 !", mask1, mask2}},
        {"without the training preset no mask", {K::Spo2Low}, false, {head, "SpO2 below 85 !"}},
        {"both: SpO2 first", {K::PulseHigh, K::Spo2Low}, true,
         {head, "SpO2 below 85 !", "Pulse above 150 !", mask1, mask2}},
        {"pulse high with Check probe below it", {K::PulseHigh, K::CheckProbe}, true,
         {head, "Pulse above 150 !", mask1, mask2, "Check probe"}},
        {"pulse low, naming its limit", {K::PulseLow}, false, {head, "Pulse below 45 !"}},
        {"SpO2 and pulse low", {K::PulseLow, K::Spo2Low}, true,
         {head, "SpO2 below 85 !", "Pulse below 45 !", mask1, mask2}},
        {"pulse low with Check probe", {K::PulseLow, K::CheckProbe}, false,
         {head, "Pulse below 45 !", "Check probe"}},
        {"both technical", {K::NoData, K::CheckProbe}, true, {head, "No data", "Check probe"}},
        {"everything: five lines at most", {K::Spo2Low, K::PulseHigh, K::NoData}, true,
         {head, "SpO2 below 85 !", "Pulse above 150 !", mask1, mask2}},
    };
    AlarmLimits limits;
    limits.SetSpo2Low(85);
    limits.SetPulseHigh(150);
    limits.SetPulseLow(45);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        AlarmConditions conditions;
        for (AlarmKind k : c.conditions)
            conditions.active[static_cast<int>(k)] = true;
        CAlarmLines lines(head);
        lines.SetMaskAdvice(c.maskAdvice);
        lines.Show(conditions, limits);
        ASSERT_EQ(lines.Count(), static_cast<int>(c.lines.size()));
        for (int i = 0; i < lines.Count(); ++i)
            EXPECT_EQ(lines.Line(i), c.lines[i]) << "line " << i;
        // Any line past the header counts as an alarm, including the technical ones.
        EXPECT_EQ(lines.HasAlarm(), c.lines.size() > 1);
        lines.Clear();
        EXPECT_FALSE(lines.HasAlarm());
    }
}

TEST(AlarmLines, ComeInTheChosenLanguage)
{
    UiTextTable& table = LanguageTable();
    // The table is copied so it can be put back before the asserts; a failing assert then cannot
    // leave the overrides in place for later tests.
    const UiTextTable before = table;
    table = DefaultUiTextTable();
    table[10290] = L"SpO2 unter";
    table[10293] = L"dieser Alarm verschwindet !";
    AlarmConditions conditions;
    conditions.active[static_cast<int>(AlarmKind::Spo2Low)] = true;
    CAlarmLines lines("Warnung");
    lines.SetMaskAdvice(true);
    // Default limits are used here, and the expected line shows their SpO2 limit of 70 next to the
    // overridden text.
    lines.Show(conditions, AlarmLimits{});
    table = before;
    ASSERT_EQ(lines.Count(), 4);
    EXPECT_EQ(lines.Line(1), "SpO2 unter 70 !");
    EXPECT_EQ(lines.Line(3), "dieser Alarm verschwindet !");
}
