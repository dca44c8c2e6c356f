/*
 * Unit tests for the network wire formats: binary record and wave batches, the JSON status,
 * description, alarm and command messages, the sequence tracker that finds gaps, and the building
 * and parsing of topics. Decoders get good encodings as well as damaged or hostile input, and a
 * refused decode must leave its output object as it was. Batch builds consecutive records and
 * Patched changes one byte of a copy, so each damage case differs from a good encoding in a single
 * place.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "network/sequence_tracker.h"
#include "network/topics.h"
#include "network/wire_json.h"
#include "network/wire_records.h"

namespace
{
// The fourth byte is pulse and the fifth spo2; the first three bytes are the same in every record.
OxiPacket Record(int spo2, int pulse)
{
    OxiPacket p{};
    p.bytes[0] = 0x04;
    p.bytes[1] = 0x35;
    p.bytes[2] = 0x40;
    p.bytes[3] = static_cast<uint8_t>(pulse);
    p.bytes[4] = static_cast<uint8_t>(spo2);
    return p;
}

// Record i carries sequence first + i: first 41 with count 3 gives sequences 41, 42 and 43.
RecordBatch Batch(uint64_t session, uint32_t first, int count)
{
    RecordBatch b;
    b.session = session;
    b.firstSequence = first;
    for (int i = 0; i < count; ++i)
        b.records.push_back(WireRecord{static_cast<uint32_t>(first + i), Record(90 + i % 5, 70 + i % 7)});
    return b;
}

// bytes is taken by value, so the caller's string stays unchanged.
std::string Patched(std::string bytes, size_t at, uint8_t value)
{
    bytes[at] = static_cast<char>(value);
    return bytes;
}
} // namespace

TEST(WireRecords, RoundTripAndEveryDamageRefused)
{
    const RecordBatch sent = Batch(1700000000, 41, 3);
    const std::string good = EncodeRecords(WireKind::Records, sent);
    // An encoding is a fixed header plus a fixed size per record, with nothing else.
    ASSERT_EQ(good.size(), WIRE_HEADER_BYTES + 3 * WIRE_RECORD_BYTES);
    RecordBatch got;
    ASSERT_EQ(DecodeRecords(good.data(), good.size(), WireKind::Records, &got), WireRefusal::None);
    EXPECT_EQ(got.session, sent.session);
    EXPECT_EQ(got.firstSequence, 41u);
    ASSERT_EQ(got.records.size(), 3u);
    EXPECT_EQ(std::memcmp(got.records[2].record.bytes, sent.records[2].record.bytes, FRAME_SIZE), 0);
    // A strong signal's bar level sets the high bits of its byte.
    const std::string strong = Patched(good, WIRE_HEADER_BYTES + 5, 0xC5);
    EXPECT_EQ(DecodeRecords(strong.data(), strong.size(), WireKind::Records, &got), WireRefusal::None);
    EXPECT_EQ(got.records[0].record.BarLevel(), 12);

    // Copies the first byte of record 0 over that of record 1; this is the case below named two
    // records in one second.
    std::string backInTime = good;
    backInTime[WIRE_HEADER_BYTES + WIRE_RECORD_BYTES] = backInTime[WIRE_HEADER_BYTES];
    // Four 0xFF bytes at offsets 12 to 15 make the case named sequence overflowing. Decoding a
    // good batch while expecting Latest gives Kind.
    const struct
    {
        const char* what;
        std::string bytes;
        WireKind expected;
        WireRefusal refusal;
    } cases[] = {
        {"empty", "", WireKind::Records, WireRefusal::Size},
        {"one byte", "\x01", WireKind::Records, WireRefusal::Size},
        {"64 KiB of zeros", std::string(65536, '\0'), WireKind::Records, WireRefusal::Version},
        {"64 KiB after a good header", good + std::string(65536, '\x01'), WireKind::Records, WireRefusal::Size},
        {"cut short", good.substr(0, good.size() - 1), WireKind::Records, WireRefusal::Size},
        {"version 2", Patched(good, 0, 2), WireKind::Records, WireRefusal::Version},
        {"a wave batch where records belong", Patched(good, 1, 2), WireKind::Records, WireRefusal::Kind},
        {"count says more than is there", Patched(good, 2, 4), WireKind::Records, WireRefusal::Size},
        {"a flag bit no device sends", Patched(good, WIRE_HEADER_BYTES + 4, 0x80), WireKind::Records,
         WireRefusal::Value},
        {"SpO2 byte with bit 7", Patched(good, WIRE_HEADER_BYTES + 8, 0xC8), WireKind::Records, WireRefusal::Value},
        {"two records in one second", backInTime, WireKind::Records, WireRefusal::Value},
        {"three records as the latest", good, WireKind::Latest, WireRefusal::Kind},
        {"sequence overflowing", Patched(Patched(Patched(Patched(good, 12, 0xFF), 13, 0xFF), 14, 0xFF), 15, 0xFF),
         WireKind::Records, WireRefusal::Value},
    };
    // The results show the order of the checks. Empty and one-byte input give Size, so a minimum
    // length comes first. 64 KiB of zeros give Version, so the version byte is checked before the
    // total length. A good header followed by extra bytes gives Size, so the length must match the
    // count exactly.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The target starts with session 7 and must still hold 7 after each refusal, so a failed
        // decode writes nothing.
        RecordBatch untouched = Batch(7, 7, 1);
        EXPECT_EQ(DecodeRecords(c.bytes.data(), c.bytes.size(), c.expected, &untouched), c.refusal);
        EXPECT_EQ(untouched.session, 7u);
    }
}

TEST(WireRecords, WaveRoundTripAndRanges)
{
    WaveBatch sent;
    sent.session = 5;
    sent.firstSequence = 900;
    for (int i = 0; i < 15; ++i)
        sent.samples.push_back(WireWaveSample{static_cast<uint8_t>(i * 8), static_cast<uint8_t>(i % 2 ? 4 : 0)});
    const std::string good = EncodeWave(sent);
    WaveBatch got;
    ASSERT_EQ(DecodeWave(good.data(), good.size(), &got), WireRefusal::None);
    EXPECT_EQ(got.samples.size(), 15u);
    EXPECT_EQ(got.samples[14].wave, 112);
    // An encoding two bytes short is refused as Size.
    EXPECT_EQ(DecodeWave(good.data(), good.size() - 2, &got), WireRefusal::Size);
    // The first sample's byte becomes 0x90, above any value sent here, and is refused as Value.
    const std::string loud = Patched(good, WIRE_HEADER_BYTES, 0x90);
    EXPECT_EQ(DecodeWave(loud.data(), loud.size(), &got), WireRefusal::Value);
}

TEST(WireJson, MessagesRoundTrip)
{
    StatusMessage status{MonitorState::Offline, "connection lost", 1700000000};
    const std::string s = EncodeStatus(status);
    StatusMessage gotStatus;
    ASSERT_TRUE(DecodeStatus(s.data(), s.size(), &gotStatus)) << s;
    EXPECT_EQ(gotStatus.state, MonitorState::Offline);
    EXPECT_EQ(gotStatus.cause, "connection lost");

    // The patient name holds a non-ASCII letter and quotes, so both UTF-8 and escaping must
    // round-trip.
    DeviceDescription d{1700000001, 3, "COM3", "Jörg \"Kid\" Ann", 88, 140, 40};
    const std::string ds = EncodeDescription(d);
    DeviceDescription gotD;
    ASSERT_TRUE(DecodeDescription(ds.data(), ds.size(), &gotD)) << ds;
    EXPECT_EQ(gotD.patient, d.patient);
    EXPECT_EQ(gotD.pulseLow, 40);

    AlarmEventMessage a{1700000001, 7, AlarmEventKind::Start, "spo2-low", "high", MDC_PULS_OXIM_SAT_O2, 62, 88,
                        1700000100};
    const std::string as = EncodeAlarmEvent(a);
    // The alarm code must be written out as its plain number.
    EXPECT_NE(as.find("150456"), std::string::npos);
    AlarmEventMessage gotA;
    ASSERT_TRUE(DecodeAlarmEvent(as.data(), as.size(), &gotA)) << as;
    EXPECT_EQ(gotA.value, 62);
    EXPECT_EQ(gotA.limit, 88);

    CommandMessage c{CommandKind::Resend, 12, 2, 1700000001, 0, 100, 160};
    const std::string cs = EncodeCommand(c);
    CommandMessage gotC;
    ASSERT_TRUE(DecodeCommand(cs.data(), cs.size(), &gotC)) << cs;
    EXPECT_EQ(gotC.first, 100u);
    EXPECT_EQ(gotC.last, 160u);
}

TEST(WireJson, HostileMessagesAreRefused)
{
    // 20000 nested brackets, which must be refused like every other case.
    const std::string deep = std::string(20000, '[') + std::string(20000, ']');
    const struct
    {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"one byte", "{"},
        {"64 KiB", "{\"v\":1,\"state\":\"online\",\"time\":1,\"cause\":\"" + std::string(65536, 'x') + "\"}"},
        {"nested 20000 deep", deep},
        {"not JSON", "state=online"},
        {"an array", "[1,2,3]"},
        {"a string", "\"online\""},
        {"no version", "{\"state\":\"online\",\"time\":1}"},
        {"version 2", "{\"v\":2,\"state\":\"online\",\"time\":1}"},
        {"version as text", "{\"v\":\"1\",\"state\":\"online\",\"time\":1}"},
        {"unknown state", "{\"v\":1,\"state\":\"asleep\",\"time\":1}"},
        {"time negative", "{\"v\":1,\"state\":\"online\",\"time\":-5}"},
        {"time a float", "{\"v\":1,\"state\":\"online\",\"time\":1.5}"},
        {"trailing rubbish", "{\"v\":1,\"state\":\"online\",\"time\":1}xx"},
    };
    // cause is set first, so each refused decode can be seen to leave the message untouched.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        StatusMessage m;
        m.cause = "kept";
        EXPECT_FALSE(DecodeStatus(c.text.data(), c.text.size(), &m));
        EXPECT_EQ(m.cause, "kept");
    }
    // Beyond the status: a spo2_low of 300, an alarm kind outside the known names, and a resend
    // whose first lies after its last are each refused.
    const std::string badLimit =
        R"({"v":1,"session":1,"port":1,"label":"","patient":"","limits":{"spo2_low":300,"pulse_high":180,"pulse_low":0}})";
    DeviceDescription d;
    EXPECT_FALSE(DecodeDescription(badLimit.data(), badLimit.size(), &d));
    const std::string badKind =
        R"({"v":1,"session":1,"id":1,"event":"start","kind":"rm -rf","priority":"high","code":0,"value":1,"limit":1,"time":1})";
    AlarmEventMessage a;
    EXPECT_FALSE(DecodeAlarmEvent(badKind.data(), badKind.size(), &a));
    const std::string backwards = R"({"v":1,"cmd":"resend","req":1,"slot":0,"session":1,"alarm":0,"first":9,"last":3})";
    CommandMessage c;
    EXPECT_FALSE(DecodeCommand(backwards.data(), backwards.size(), &c));
}

TEST(SequenceTracker, GapsAreFoundFilledAndNonsenseRefused)
{
    using V = SequenceTracker::Verdict;
    SequenceTracker t;
    EXPECT_EQ(t.Take(100, 0, 10), V::New);
    EXPECT_EQ(t.Take(100, 15, 5), V::New);  // 10..14 lost
    EXPECT_EQ(t.Take(100, 25, 1), V::New);  // 20..24 lost
    // The first take made Next 10. The second then left a gap at 10..14 and made Next 20, and the
    // third left a gap at 20..24 and made Next 26.
    EXPECT_EQ(t.Gaps(), (std::vector<std::pair<uint32_t, uint32_t>>{{10, 14}, {20, 24}}));
    // 12 and 13 fill the middle of the first gap, splitting it into 10..11 and 14..14.
    EXPECT_EQ(t.Take(100, 12, 2), V::Filled);
    EXPECT_EQ(t.Gaps(), (std::vector<std::pair<uint32_t, uint32_t>>{{10, 11}, {14, 14}, {20, 24}}));
    // 3..6 were received earlier.
    EXPECT_EQ(t.Take(100, 3, 4), V::Duplicate);
    EXPECT_EQ(t.Take(100, 0x80000000u, 1), V::Refused);  // a jump of 2^31
    EXPECT_EQ(t.Take(99, 26, 1), V::Refused);            // an older session
    // The refused takes did not move Next, which is still one past 25.
    EXPECT_EQ(t.Next(), 26u);
    // 8..27 fills 10, 11, 14 and 20..24 and adds 26 and 27; the verdict is Filled even though new
    // records came too, and Next becomes 28.
    EXPECT_EQ(t.Take(100, 8, 20), V::Filled);  // a resend across gaps and new records
    EXPECT_EQ(t.MissingCount(), 0u);
    EXPECT_EQ(t.Next(), 28u);
    // A new session starts again from 0; a central that joins late misses the start.
    EXPECT_EQ(t.Take(200, 30, 1), V::New);
    // The first record seen of session 200 is 30, so 0..29 form a single gap.
    EXPECT_EQ(t.Gaps(), (std::vector<std::pair<uint32_t, uint32_t>>{{0, 29}}));
}

TEST(Topics, BuiltAndParsedBackOnlyWhenTheyAreOurs)
{
    // What a monitor publishes lies under spo2/v1/site/mon/name/, and its commands are on
    // spo2/v1/site/cmd/name.
    const MonitorTopics topics("ward-3", "bed_1");
    EXPECT_EQ(topics.Of(MonitorTopic::Status), "spo2/v1/ward-3/mon/bed_1/status");
    EXPECT_EQ(topics.Of(2, DeviceTopic::Records), "spo2/v1/ward-3/mon/bed_1/dev/2/rec");
    EXPECT_EQ(topics.Commands(), "spo2/v1/ward-3/cmd/bed_1");
    const ParsedTopic rec = ParseMonitorTopic("ward-3", topics.Of(2, DeviceTopic::Records));
    ASSERT_TRUE(rec.ok);
    EXPECT_EQ(rec.monitor, "bed_1");
    EXPECT_EQ(rec.slot, 2);
    EXPECT_EQ(rec.deviceTopic, DeviceTopic::Records);
    // Refused: slot 4, an extra level, another site, a name with a space, an unknown leaf, an
    // empty name, and a topic ending after mon/.
    for (const char* bad : {"spo2/v1/ward-3/mon/bed_1/dev/4/rec", "spo2/v1/ward-3/mon/bed_1/dev/2/rec/x",
                            "spo2/v1/ward-4/mon/bed_1/status", "spo2/v1/ward-3/mon/bed 1/status",
                            "spo2/v1/ward-3/mon/bed_1/secret", "spo2/v1/ward-3/mon//status", "spo2/v1/ward-3/mon/"})
        EXPECT_FALSE(ParseMonitorTopic("ward-3", bad).ok) << bad;
}
