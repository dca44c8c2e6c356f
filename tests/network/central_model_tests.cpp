/*
 * Drives CentralModel as a central station's MQTT client would. Messages go in through Take with a
 * steady-clock time and a calendar second. Tick lets time pass without traffic, and SetLink
 * reports the broker connection. Each test then reads the model's monitors, alarms, refusal
 * counters and the requests it queued for TakeRequests. Every test builds its own model;
 * OnlineModel gives one whose bed1 has just said Online at T0, so timeouts count from there.
 */
#include <gtest/gtest.h>

#include "network/central_model.h"

namespace
{
using std::chrono::milliseconds;
const std::string SITE = "ward";
// Topics of monitor bed1 under the site; a device alarm topic has the form spelled out in full in
// the alarm test.
const MonitorTopics BED(SITE, "bed1");
const CentralClock::time_point T0 = CentralClock::time_point{} + std::chrono::hours(1);
constexpr int64_t CALENDAR = 1700000000;

// The third field is the broker's retained flag. Fresh messages arrive live, while Kept ones were
// stored by the broker; the tests show that only fresh ones count as signs of life.
MqttMessage Fresh(const std::string& topic, const std::string& payload) { return {topic, payload, false}; }
MqttMessage Kept(const std::string& topic, const std::string& payload) { return {topic, payload, true}; }

// A status payload with an empty reason text; the offline status in the kept-messages test carries
// its reason there.
std::string Status(MonitorState state) { return EncodeStatus({state, "", CALENDAR}); }

// A batch of count records numbered from first, each with an offset in seconds equal to its
// sequence. Byte 4, which Spo2() reads in the kept-messages test, is 95.
std::string Records(uint64_t session, uint32_t first, int count)
{
    RecordBatch b;
    b.session = session;
    b.firstSequence = first;
    for (int i = 0; i < count; ++i)
    {
        WireRecord r;
        r.offsetSeconds = first + i;
        r.record.bytes[3] = 70;
        r.record.bytes[4] = 95;
        b.records.push_back(r);
    }
    return EncodeRecords(WireKind::Records, b);
}

// Counts only alarms of this kind that are still On, so acknowledged or ended ones drop out; each
// match adds the bool as 1.
int OnCount(const CentralModel& model, const std::string& kind)
{
    int n = 0;
    for (const CentralAlarm& a : model.Alarms())
        n += a.kind == kind && a.state == CentralAlarmState::On;
    return n;
}

CentralModel OnlineModel()
{
    CentralModel model(SITE);
    model.SetLink(true, T0);
    model.Take(Fresh(BED.Of(MonitorTopic::Status), Status(MonitorState::Online)), T0, CALENDAR);
    return model;
}
} // namespace

// A frozen monitor sends nothing, not even its last will: the central
// finds out by the silence itself.
TEST(CentralModel, SilenceMakesAMonitorNotCurrentThenAnAlarm)
{
    CentralModel model = OnlineModel();
    // bed1 stays current for less than 3 s after its last fresh message: 2.9 s still counts, 3.0 s
    // does not.
    EXPECT_TRUE(model.IsCurrent("bed1", T0 + milliseconds(2900)));
    EXPECT_FALSE(model.IsCurrent("bed1", T0 + milliseconds(3000)));
    // The offline alarm waits for a Tick at 5 s of silence; at 4.9 s there is none.
    model.Tick(T0 + milliseconds(4900), CALENDAR + 4);
    EXPECT_EQ(OnCount(model, "monitor-offline"), 0);
    model.Tick(T0 + milliseconds(5000), CALENDAR + 5);
    EXPECT_EQ(OnCount(model, "monitor-offline"), 1);
    model.Tick(T0 + milliseconds(6000), CALENDAR + 6);
    EXPECT_EQ(OnCount(model, "monitor-offline"), 1) << "one alarm, not one per tick";

    // Any fresh message, here a Beat, revives the monitor and takes its offline alarm out of the
    // On count.
    model.Take(Fresh(BED.Of(MonitorTopic::Beat), "7"), T0 + milliseconds(6100), CALENDAR + 6);
    EXPECT_EQ(OnCount(model, "monitor-offline"), 0);
    EXPECT_TRUE(model.IsCurrent("bed1", T0 + milliseconds(6100)));
}

// What the broker kept fills a restarted central's tiles at once, but is
// no sign that the monitor still lives; a last will is an alarm at once.
TEST(CentralModel, KeptMessagesFillTilesButOnlyFreshOnesShowLife)
{
    CentralModel model(SITE);
    model.SetLink(true, T0);
    DeviceDescription d{CALENDAR, 3, "COM3", "Ann", 88, 140, 40};
    model.Take(Kept(BED.Of(MonitorTopic::Status), Status(MonitorState::Online)), T0, CALENDAR);
    model.Take(Kept(BED.Of(1, DeviceTopic::Description), EncodeDescription(d)), T0, CALENDAR);
    RecordBatch latest{CALENDAR, 9, {WireRecord{9, OxiPacket{{0, 0, 0, 72, 91}}}}};
    model.Take(Kept(BED.Of(1, DeviceTopic::Now), EncodeRecords(WireKind::Latest, latest)), T0, CALENDAR);
    const CentralDevice& device = model.Monitors().at("bed1").devices[1];
    EXPECT_TRUE(device.described);
    EXPECT_EQ(device.description.patient, "Ann");
    ASSERT_TRUE(device.hasLatest);
    EXPECT_EQ(device.latest.Spo2(), 91);
    // Kept messages alone leave the monitor not current, even at the very moment they were taken.
    EXPECT_FALSE(model.IsCurrent("bed1", T0));

    // A fresh Offline status, the monitor's last will, raises the offline alarm at once, with no
    // silence to wait for.
    model.Take(Fresh(BED.Of(MonitorTopic::Status), EncodeStatus({MonitorState::Offline, "connection lost", 1})),
               T0 + milliseconds(10), CALENDAR);
    EXPECT_EQ(OnCount(model, "monitor-offline"), 1);
    // An empty fresh payload on the description topic clears both the description and the latest
    // record.
    model.Take(Fresh(BED.Of(1, DeviceTopic::Description), ""), T0 + milliseconds(20), CALENDAR);
    EXPECT_FALSE(device.described);
    EXPECT_FALSE(device.hasLatest);
}

// A lost broker silences every monitor at once: one alarm for the link,
// none per monitor; once back, every gap is asked for.
TEST(CentralModel, ALostBrokerIsOneAlarmAndGapsAreAskedForAfterIt)
{
    CentralModel model = OnlineModel();
    model.Take(Fresh(BED.Of(0, DeviceTopic::Records), Records(CALENDAR, 0, 10)), T0, CALENDAR);
    // The link drops at 100 ms, and a Tick 1.9 s later raises no broker alarm yet. By 9 s it is
    // on, and it is the only alarm, though bed1 has been silent far longer than the 5 s that would
    // otherwise raise its offline alarm.
    model.SetLink(false, T0 + milliseconds(100));
    model.Tick(T0 + milliseconds(2000), CALENDAR + 2);
    EXPECT_EQ(OnCount(model, "broker-lost"), 0);
    model.Tick(T0 + milliseconds(2100), CALENDAR + 2);
    model.Tick(T0 + milliseconds(9000), CALENDAR + 9);
    EXPECT_EQ(OnCount(model, "broker-lost"), 1);
    EXPECT_EQ(OnCount(model, "monitor-offline"), 0);

    model.SetLink(true, T0 + milliseconds(9100));
    // Records 18 and 19 follow 0 to 9, so 10 to 17 are missing and are asked for in a single
    // Resend.
    model.Take(Fresh(BED.Of(0, DeviceTopic::Records), Records(CALENDAR, 18, 2)), T0 + milliseconds(9200),
               CALENDAR + 9);
    EXPECT_EQ(OnCount(model, "broker-lost"), 0);
    const std::vector<CentralRequest> requests = model.TakeRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].monitor, "bed1");
    EXPECT_EQ(requests[0].command.command, CommandKind::Resend);
    EXPECT_EQ(requests[0].command.first, 10u);
    EXPECT_EQ(requests[0].command.last, 17u);

    // The resent 10 to 17 close the gap, leaving all 20 records held.
    model.Take(Fresh(BED.Of(0, DeviceTopic::Records), Records(CALENDAR, 10, 8)), T0 + milliseconds(9300),
               CALENDAR + 9);
    const CentralDevice& device = model.Monitors().at("bed1").devices[0];
    EXPECT_EQ(device.sequence.MissingCount(), 0u);
    for (uint32_t s = 0; s < 20; ++s)
        EXPECT_NE(device.records.Get(s), nullptr) << s;
    // Records 12 and 13 again count as one duplicate refusal for the batch. Sequence 0x80000000,
    // far past the end at 20, is refused as a sequence error, and End stays 20.
    model.Take(Fresh(BED.Of(0, DeviceTopic::Records), Records(CALENDAR, 12, 2)), T0 + milliseconds(9400),
               CALENDAR + 9);
    model.Take(Fresh(BED.Of(0, DeviceTopic::Records), Records(CALENDAR, 0x80000000u, 1)), T0 + milliseconds(9500),
               CALENDAR + 9);
    EXPECT_EQ(model.Refusals().duplicate, 1u);
    EXPECT_EQ(model.Refusals().sequence, 1u);
    EXPECT_EQ(device.records.End(), 20u);
}

// An alarm is shown, confirmed to its monitor, and follows the monitor's
// word on its end and its acknowledgement; rubbish is counted, not shown.
TEST(CentralModel, AlarmsAreConfirmedAndFollowTheirMonitor)
{
    CentralModel model = OnlineModel();
    AlarmEventMessage start{CALENDAR, 4, AlarmEventKind::Start, "spo2-low", "high", MDC_PULS_OXIM_SAT_O2, 62, 88,
                            CALENDAR + 30};
    model.Take(Fresh(BED.Of(2, DeviceTopic::Alarm), EncodeAlarmEvent(start)), T0, CALENDAR + 30);
    ASSERT_EQ(model.Alarms().size(), 1u);
    EXPECT_EQ(model.Alarms()[0].value, 62);
    EXPECT_EQ(model.Alarms()[0].limit, 88);
    // Taking a Start queues a Confirm carrying that event's alarm number, 4, back to its monitor.
    const std::vector<CentralRequest> requests = model.TakeRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].command.command, CommandKind::Confirm);
    EXPECT_EQ(requests[0].command.alarm, 4u);

    AlarmEventMessage ack = start;
    ack.event = AlarmEventKind::Acknowledged;
    model.Take(Fresh(BED.Of(2, DeviceTopic::Alarm), EncodeAlarmEvent(ack)), T0, CALENDAR + 31);
    EXPECT_EQ(model.Alarms()[0].state, CentralAlarmState::Acknowledged);
    AlarmEventMessage end = start;
    end.event = AlarmEventKind::End;
    model.Take(Fresh(BED.Of(2, DeviceTopic::Alarm), EncodeAlarmEvent(end)), T0, CALENDAR + 40);
    EXPECT_EQ(model.Alarms()[0].state, CentralAlarmState::Ended);

    // An empty payload, a single 0x01 byte and 65536 '{' are each refused as payloads, so there
    // are three refusals and no new alarm.
    for (const std::string& rubbish : {std::string(), std::string(1, '\x01'), std::string(65536, '{')})
        model.Take(Fresh(BED.Of(2, DeviceTopic::Alarm), rubbish), T0, CALENDAR);
    // A well-formed event on device 9's topic is refused by its topic instead.
    model.Take(Fresh("spo2/v1/ward/mon/bed1/dev/9/alarm", EncodeAlarmEvent(start)), T0, CALENDAR);
    EXPECT_EQ(model.Refusals().payload, 3u);
    EXPECT_EQ(model.Refusals().topic, 1u);
    EXPECT_EQ(model.Alarms().size(), 1u);
}
