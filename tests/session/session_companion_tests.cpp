/*
 * Checks the alarm companion: a JSON text that SessionCompanionText writes from an alarm log and
 * limits and that ParseSessionCompanion reads back or rejects whole. The text lives beside a
 * recording as name.alarms.json. The tests go from the text format, through reading and
 * overwriting companion files, to WriteSessionFiles placing or removing the companion next to the
 * .spo and .csv pair. They end with a running DeviceSession whose journal keeps a companion, so
 * the alarms survive a process that ends without saving and FindLeftSessions recovers them. Times
 * are milliseconds on system_clock, built by At from T0.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include <sys/stat.h>

#include "../alarm/manual_alarm_clock.h"
#include "session/device_session.h"
#include "session/ended_device_session.h"
#include "session/journal_file.h"
#include "session/session_companion.h"
#include "session/session_files.h"
#include "session/session_recovery.h"
#include "session_test_support.h"
#include "test_support.h"

namespace
{
using std::chrono::milliseconds;
using std::chrono::system_clock;

// Turns milliseconds since the clock's epoch into a time point, the resolution the companion
// stores.
system_clock::time_point At(int64_t ms)
{
    return system_clock::time_point(milliseconds(ms));
}

constexpr int64_t T0 = 1797242462000;

// Builds a companion by hand with the keys format, version, limits and alarms; head puts extra
// keys before them.
std::string Companion(const std::string& limits, const std::string& alarms, const std::string& head = "")
{
    return "{" + head + "\"format\":\"spo2-session-alarms\",\"version\":1,\"limits\":" + limits +
           ",\"alarms\":" + alarms + "}";
}

const std::string LIMITS = "{\"spo2_low\":88,\"pulse_high\":130}";

// Compares entries in order by kind, start flag, time and value; the device slot is not compared.
void ExpectSameLog(const AlarmLog& a, const AlarmLog& b)
{
    ASSERT_EQ(a.Size(), b.Size());
    for (std::size_t i = 0; i < a.Size(); ++i)
    {
        SCOPED_TRACE(i);
        const AlarmLogEntry& x = a.Entries()[i];
        const AlarmLogEntry& y = b.Entries()[i];
        EXPECT_EQ(x.kind, y.kind);
        EXPECT_EQ(x.start, y.start);
        EXPECT_EQ(x.time, y.time);
        EXPECT_EQ(x.value, y.value);
    }
}
} // namespace

// What is written is read back the same: every kind, starts and ends, values
// and none, millisecond times; only the session's own slot is written.
TEST(SessionCompanion, RoundTrip)
{
    AlarmLog log;
    // Each entry is device slot, kind, whether the alarm starts or ends, time and value.
    log.Add({2, AlarmKind::Spo2Low, true, At(T0), 84});
    log.Add({1, AlarmKind::PulseHigh, true, At(T0 + 10), 190}); // another slot's
    log.Add({2, AlarmKind::PulseHigh, true, At(T0 + 1500), 181});
    log.Add({2, AlarmKind::Spo2Low, false, At(T0 + 15001), 93});
    log.Add({2, AlarmKind::NoData, true, At(T0 + 20000), ALARM_NO_VALUE});
    log.Add({2, AlarmKind::CheckProbe, false, At(T0 + 30000), ALARM_NO_VALUE});
    AlarmLimits limits;
    limits.SetSpo2Low(91);
    limits.SetPulseHigh(125);
    limits.SetPulseLow(45);

    // The third argument selects slot 2, so the entry for slot 1 is left out of the text.
    const std::string text = SessionCompanionText(log, limits, 2);
    const auto read = ParseSessionCompanion(text);
    ASSERT_TRUE(read.has_value()) << text;
    EXPECT_EQ(read->limits, limits);
    AlarmLog expected;
    for (const AlarmLogEntry& e : log.Entries())
        if (e.device == 2)
            expected.Add(e);
    ExpectSameLog(read->alarms, expected);
    // The written text has a space after each colon and writes ALARM_NO_VALUE as null.
    EXPECT_NE(text.find("\"kind\": \"spo2-low\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"value\": null"), std::string::npos) << text;

    // An empty log with default limits still makes a readable companion with no entries.
    const auto empty = ParseSessionCompanion(SessionCompanionText(AlarmLog(), AlarmLimits()));
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->alarms.Empty());
    EXPECT_EQ(empty->limits, AlarmLimits());
}

// Whatever is not a companion is ignored whole; what a later version may
// add (keys, kinds, events) is passed over.
TEST(SessionCompanion, MalformedIsIgnoredAndUnknownIsSkipped)
{
    const std::string entry = "{\"kind\":\"spo2-low\",\"event\":\"start\",\"time_ms\":1797242462000,\"value\":84}";
    // Rejection covers the whole text: one bad limit, entry, time or value voids every alarm,
    // while an entry with an unknown kind or event is dropped alone, so the third case reads 1 of
    // 3.
    const struct
    {
        const char* what;
        std::string text;
        int entries; // -1: ignored
    } cases[] = {
        {"well formed", Companion(LIMITS, "[" + entry + "]"), 1},
        {"unknown keys everywhere",
         Companion("{\"spo2_low\":88,\"pulse_high\":130,\"pulse_low\":40,\"x\":[1]}",
                   "[{\"kind\":\"spo2-low\",\"event\":\"start\",\"time_ms\":5,\"value\":84,\"note\":\"n\"}]",
                   "\"written_by\":\"v9\","),
         1},
        {"unknown kind and event skipped",
         Companion(LIMITS, "[{\"kind\":\"heart-stop\",\"event\":\"start\",\"time_ms\":5,\"value\":30},"
                           "{\"kind\":\"spo2-low\",\"event\":\"acknowledged\",\"time_ms\":5}," + entry + "]"),
         1},
        {"value missing means none", Companion(LIMITS, "[{\"kind\":\"no-data\",\"event\":\"start\",\"time_ms\":5}]"), 1},
        {"empty", "", -1},
        {"not JSON", "spo2", -1},
        {"cut short", Companion(LIMITS, "[" + entry + "]").substr(0, 60), -1},
        {"an array", "[]", -1},
        {"other format", "{\"format\":\"x\",\"version\":1,\"limits\":" + LIMITS + ",\"alarms\":[]}", -1},
        {"other version", "{\"format\":\"spo2-session-alarms\",\"version\":2,\"limits\":" + LIMITS + ",\"alarms\":[]}", -1},
        {"version as text", "{\"format\":\"spo2-session-alarms\",\"version\":\"1\",\"limits\":" + LIMITS + ",\"alarms\":[]}", -1},
        {"no limits", "{\"format\":\"spo2-session-alarms\",\"version\":1,\"alarms\":[]}", -1},
        {"no alarms", "{\"format\":\"spo2-session-alarms\",\"version\":1,\"limits\":" + LIMITS + "}", -1},
        {"alarms not a list", Companion(LIMITS, "{}"), -1},
        {"SpO2 limit out of range", Companion("{\"spo2_low\":101,\"pulse_high\":130}", "[]"), -1},
        {"pulse limit negative", Companion("{\"spo2_low\":88,\"pulse_high\":-1}", "[]"), -1},
        {"limit a fraction", Companion("{\"spo2_low\":88.5,\"pulse_high\":130}", "[]"), -1},
        {"limit missing", Companion("{\"spo2_low\":88}", "[]"), -1},
        {"entry not an object", Companion(LIMITS, "[1]"), -1},
        {"time negative", Companion(LIMITS, "[{\"kind\":\"no-data\",\"event\":\"start\",\"time_ms\":-1}]"), -1},
        {"time past 9999", Companion(LIMITS, "[{\"kind\":\"no-data\",\"event\":\"start\",\"time_ms\":1e300}]"), -1},
        {"time huge integer",
         Companion(LIMITS, "[{\"kind\":\"no-data\",\"event\":\"start\",\"time_ms\":18446744073709551615}]"), -1},
        {"value 256", Companion(LIMITS, "[{\"kind\":\"spo2-low\",\"event\":\"start\",\"time_ms\":5,\"value\":256}]"), -1},
        {"kind not text", Companion(LIMITS, "[{\"kind\":3,\"event\":\"start\",\"time_ms\":5}]"), -1},
        {"no event", Companion(LIMITS, "[{\"kind\":\"no-data\",\"time_ms\":5}]"), -1},
        {"deep nesting", std::string(100000, '[') + std::string(100000, ']'), -1},
        {"deep nesting inside", Companion(LIMITS, "[" + std::string(20, '[') + std::string(20, ']') + "]"), -1},
    };
    // Both spo2_low and pulse_high must be present as whole numbers, with 101 refused for spo2_low
    // and negatives for pulse_high. time_ms must be a non-negative integer the reader can hold,
    // and value 256 is refused.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto read = ParseSessionCompanion(c.text);
        // For rejected texts only the absence of a result is checked; the entry count is checked
        // only where a text is accepted.
        EXPECT_EQ(read.has_value(), c.entries >= 0);
        if (read && c.entries >= 0)
        {
            EXPECT_EQ(read->alarms.Size(), static_cast<std::size_t>(c.entries));
        }
    }
}

// Files: the companion's name beside the .spo, a missing one, a directory, a
// FIFO (never waited for) and one past the size limit are all "no alarms".
TEST(SessionCompanion, FileNamesAndFilesThatAreNone)
{
    // A trailing .spo is replaced by .alarms.json, a name without it gets the suffix appended, and
    // a journal path keeps its .journal before the suffix.
    EXPECT_EQ(SessionCompanionPath("/d/ann 1.spo"), "/d/ann 1.alarms.json");
    EXPECT_EQ(SessionCompanionPath("/d/ann"), "/d/ann.alarms.json");
    EXPECT_EQ(JournalCompanionPath("/d/.journal/s.journal"), "/d/.journal/s.journal.alarms.json");

    TempDir dir;
    const std::string text = SessionCompanionText(AlarmLog(), AlarmLimits());
    ASSERT_TRUE(WriteFileBytes(dir.File("a.alarms.json"), text));
    // ReadSessionCompanion takes the recording's .spo path and reads a.alarms.json beside it.
    EXPECT_TRUE(ReadSessionCompanion(dir.File("a.spo")).has_value());
    EXPECT_FALSE(ReadSessionCompanion(dir.File("missing.spo")).has_value());
    ASSERT_EQ(0, mkdir(dir.File("d.alarms.json").c_str(), 0700));
    EXPECT_FALSE(ReadSessionCompanion(dir.File("d.spo")).has_value());
    ASSERT_EQ(0, mkfifo(dir.File("f.alarms.json").c_str(), 0600));
    EXPECT_FALSE(ReadSessionCompanion(dir.File("f.spo")).has_value());
    std::string big = text;
    // A pad key right after the opening brace keeps the JSON valid but pushes the file past
    // COMPANION_MAX_BYTES, so only the size refuses it.
    big.insert(1, "\"pad\":\"" + std::string(COMPANION_MAX_BYTES, 'x') + "\",");
    ASSERT_TRUE(WriteFileBytes(dir.File("big.alarms.json"), big));
    EXPECT_FALSE(ReadSessionCompanion(dir.File("big.spo")).has_value());

    // Overwriting a longer text leaves nothing of it behind.
    int error = 0;
    ASSERT_TRUE(WriteFileBytes(dir.File("w.alarms.json"), big));
    // The file ends up exactly text, shorter than what it held before; error is reported when the
    // write fails.
    ASSERT_TRUE(OverwriteFile(dir.File("w.alarms.json"), text, &error)) << error;
    EXPECT_EQ(ReadFileBytes(dir.File("w.alarms.json")), text);
    // A path in a directory that does not exist makes the overwrite fail.
    EXPECT_FALSE(OverwriteFile(dir.File("no-dir/w.alarms.json"), text, &error));
}

// A save writes the companion with the pair; a save without one removes
// the companion an earlier recording of the same name left.
TEST(SessionCompanion, WrittenWithTheSessionFiles)
{
    TempDir dir;
    CPacketRing ring;
    ring.Decode(OxiPacket{{0x80, 0x50, 0x14, 70, 97}}.bytes, 100);
    PersonInfo person;
    person.SetStartTime("Mon Dec 14 10:00:00 2026");
    AlarmLog log;
    log.Add({0, AlarmKind::Spo2Low, true, At(T0), 84});
    AlarmLimits limits;
    limits.SetSpo2Low(92);
    const std::string text = SessionCompanionText(log, limits);

    // With a companion text, the save writes ann.alarms.json next to ann.spo and ann.csv.
    ASSERT_TRUE(WriteSessionFiles(dir.Path(), "ann", person, RingRecords(ring), text).ok);
    EXPECT_EQ(ReadFileBytes(dir.File("ann.alarms.json")), text);
    const auto read = ReadSessionCompanion(dir.File("ann.spo"));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->limits.spo2Low, 92);
    EXPECT_EQ(read->alarms.Size(), 1u);
    EXPECT_EQ(ListDirectory(dir.Path()), "ann.alarms.json ann.csv ann.spo");

    // Saving the same name without a text removes the first save's companion, so the new recording
    // is not read with the old alarms.
    ASSERT_TRUE(WriteSessionFiles(dir.Path(), "ann", person, RingRecords(ring)).ok);
    EXPECT_EQ(ListDirectory(dir.Path()), "ann.csv ann.spo") << "the old recording's alarms went";
}

// A session's alarms reach its journal's companion while it runs, so the
// session recovered after a crash is saved with its alarms and limits.
TEST(SessionCompanion, RecoveredSessionKeepsItsAlarms)
{
    TempDir dir;
    const std::string data = dir.File("Data");
    ManualAlarmClock clock;
    AlarmLimits limits;
    limits.SetSpo2Low(90);
    limits.SetPulseHigh(140);
    // Slot 1 with limits of 90 for SpO2 and 140 for pulse; Begin opens the journal under the data
    // directory.
    auto session = std::make_unique<DeviceSession>(1, limits);
    session->Begin(JournalDirectory(data), 4, clock.Now());
    for (int second = 1; second <= 5; ++second)
    {
        clock.Set(second);
        // Second 3 drops SpO2 to 85, below the limit of 90, then 97 returns; this yields 2 log
        // entries, the first a Spo2Low with value 85.
        const int spo2 = second == 3 ? 85 : 97;
        const uint8_t frame[5] = {0x80, 64, 5, 70, static_cast<uint8_t>(spo2)};
        session->OnFrame(frame, 1000 + second, clock.Now());
        session->Tick(clock.Now());
    }
    ASSERT_EQ(session->Alarms().Log().Size(), 2u);
    // Sync is asserted before the journal is abandoned, so what recovery reads was written while
    // the session ran.
    ASSERT_TRUE(session->recording.Sync());
    // The process dies: the journal is closed, never saved or discarded.
    session->recording.Abandon();
    session.reset();

    // The abandoned journal is the one left session, and its companion text parses to the
    // session's limits and alarms.
    LeftSessions left = FindLeftSessions(data);
    ASSERT_EQ(left.sessions.size(), 1u);
    const auto companion = ParseSessionCompanion(left.sessions[0]->CompanionText());
    ASSERT_TRUE(companion.has_value()) << left.sessions[0]->CompanionText();
    EXPECT_EQ(companion->limits, limits);
    ASSERT_EQ(companion->alarms.Size(), 2u);
    EXPECT_EQ(companion->alarms.Entries()[0].kind, AlarmKind::Spo2Low);
    EXPECT_EQ(companion->alarms.Entries()[0].value, 85);

    // After Finish nothing remains in .journal, the companion included.
    left.sessions[0]->Finish();
    EXPECT_EQ(ListDirectory(data + "/.journal"), "") << "the journal's companion goes with it";
}
