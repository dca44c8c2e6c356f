#include <gtest/gtest.h>

#include <cstdint>

#include "../alarm/manual_alarm_clock.h"
#include "session/device_session.h"
#include "session/session_journal.h"
#include "test_support.h"

// A device session fed frame by frame as the monitor feeds it: a frame
// stores a record only as the first of its second, each stored record is
// judged once against the session's limits and goes to the journal, and the
// frames between records only keep the technical alarms current.
TEST(DeviceSessionTest, EachStoredRecordIsJudgedOnceAgainstItsLimitsAndJournaled)
{
    struct Step
    {
        const char* what;
        int64_t second;
        int spo2;
        int pulse;
        bool stored;
        bool spo2Low;
        bool pulseHigh;
    };
    const Step steps[] = {
        {"first frame of a second: stored, 85 is below the limit of 90", 1, 85, 80, true, true, false},
        {"same second, SpO2 back up: no record, nothing judged", 1, 98, 80, false, true, false},
        {"next second: judged again, the alarm ends", 2, 98, 80, true, false, false},
        {"pulse 151 in a frame of the same second: not judged", 2, 98, 151, false, false, false},
        {"pulse 151 as a record: above the limit of 150", 3, 98, 151, true, false, true},
        {"pulse at the limit: no alarm", 4, 98, 150, true, false, false},
    };

    TempDir dir;
    ManualAlarmClock clock;
    AlarmLimits limits;
    limits.SetSpo2Low(90);
    limits.SetPulseHigh(150);
    DeviceSession session(2, limits);
    session.Begin(dir.Path(), 5, clock.Now());
    uint32_t records = 0;
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.what);
        clock.Set(static_cast<double>(s.second));
        const uint8_t frame[5] = {0x80, 64, static_cast<uint8_t>(5 | ((s.pulse & 0x80) ? 0x40 : 0)),
                                  static_cast<uint8_t>(s.pulse & 0x7F), static_cast<uint8_t>(s.spo2)};
        const bool stored = session.OnFrame(frame, s.second, clock.Now());
        EXPECT_EQ(stored, s.stored);
        EXPECT_EQ(session.Ring().Current().PulseRate(), s.pulse);
        records += stored ? 1 : 0;
        EXPECT_EQ(session.Alarms().IsActive(AlarmKind::Spo2Low), s.spo2Low);
        EXPECT_EQ(session.Alarms().IsActive(AlarmKind::PulseHigh), s.pulseHigh);
        ASSERT_NE(session.recording.Journal(), nullptr);
        EXPECT_EQ(session.recording.Journal()->RecordCount(), records) << "one journal record per stored record";
        EXPECT_EQ(session.Ring().Count(), records);
    }
    EXPECT_EQ(session.Alarms().Log().Size(), 4u) << "each condition started and ended once";

    // The session's end ends its alarms; a next session keeps the limits.
    session.End(clock.Now());
    EXPECT_FALSE(session.Alarms().IsRunning());
    const DeviceSession next(session.Slot(), session.Limits());
    EXPECT_EQ(next.Limits(), limits);
    EXPECT_FALSE(next.Alarms().IsRunning());
    session.recording.Discard();
}
