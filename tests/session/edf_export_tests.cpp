/*
 * Exercises EDF+ export: EdfPlusBytes for records and extra annotations, the patient and
 * start-date helpers, alarm logs turned into annotations, and the export of a saved session with
 * its companion alarm file. Files are checked byte by byte against the header layout of the EDF
 * standard. They are also read back by running read_edf.py, an external Python reader built on
 * mne, whose printed summary is compared as text. Invalid records are expected to read as zero
 * samples with "Signal invalid" annotations, and alarms and desaturations as annotations timed
 * from the first record.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "session/alarm_annotations.h"
#include "session/edf_export.h"
#include "session/session_companion.h"
#include "session/session_files.h"
#include "session/session_reader.h"
#include "test_support.h"

namespace
{
// Builds a packet from flags, two fixed bytes, pulse and SpO2, in that order; only flags, pulse
// and SpO2 vary in these tests.
OxiPacket Rec(int spo2, int pulse, uint8_t flags = 0)
{
    return OxiPacket{{flags, 0x50, 20, static_cast<uint8_t>(pulse), static_cast<uint8_t>(spo2)}};
}

PersonInfo Person(const wxString& name, int sex, const wxString& start)
{
    PersonInfo p;
    p.SetName(name);
    p.sex = sex;
    p.SetStartTime(start);
    return p;
}

// Returns the command's whole standard output; if popen fails, the result is empty and the
// comparison that uses it fails.
std::string Run(const std::string& command)
{
    std::string out;
    if (FILE* p = popen(command.c_str(), "r"))
    {
        char buf[4096];
        std::size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0)
            out.append(buf, n);
        pclose(p);
    }
    return out;
}

// What mne makes of the file, for the seconds given.
std::string ReadWithMne(const std::string& path, const std::string& seconds)
{
    // Reads back the requested sample indices; stderr joins stdout, so a reader error shows up in
    // the compared text.
    return Run("/usr/bin/python3 " SPO2_TEST_SOURCE_DIR "/tests/session/read_edf.py " + path +
               " " + seconds + " 2>&1");
}

// One fixed-width header field as raw text, padding included.
std::string HeaderField(const std::string& bytes, std::size_t at, std::size_t width)
{
    return bytes.substr(at, width);
}
} // namespace

TEST(EdfExport, ReadBackByAnIndependentReader)
{
    std::vector<OxiPacket> records;
    // SpO2 cycles 96, 95, 94, 93, 92 and pulse rises by one each second: record 29 gives SpO2 92
    // and pulse 89, record 118 gives 93 and 178.
    for (int i = 0; i < 120; ++i)
        records.push_back(Rec(96 - (i % 5), 60 + i));
    for (int i = 30; i < 35; ++i)
        records[i] = Rec(0, 0, OXI_FLAG_3);  // probe off: measured nothing
    records[80] = Rec(50, 20);                // pulse below 35: no valid reading
    records[119] = Rec(97, 70, OXI_FLAG_4);
    const PersonInfo person =
        Person(wxString::FromUTF8("Zoë Lee 😀"), 2, "Sun Dec 13 05:17:01 2026");

    TempDir dir;
    wxString error;
    ASSERT_TRUE(WriteWholeFile(dir.File("a.edf"), EdfPlusBytes(person, records), &error))
        << error;
    // Records 30 to 34 merge into one invalid annotation of 5 s, while record 80 and the flagged
    // record 119 each give one of 1 s; all of them read back as zeros. Each blank and each
    // non-ASCII character of the name becomes one underscore, so "Zoë Lee 😀" gives Zo__Lee__.
    EXPECT_EQ(ReadWithMne(dir.File("a.edf"), "0 1 29 30 34 35 80 118 119"),
              "channels ['SpO2', 'Pulse']\n"
              "sfreq 1.0\n"
              "samples 120\n"
              "start 2026-12-13 05:17:01\n"
              "at 0 spo2 96 pulse 60\n"
              "at 1 spo2 95 pulse 61\n"
              "at 29 spo2 92 pulse 89\n"
              "at 30 spo2 0 pulse 0\n"
              "at 34 spo2 0 pulse 0\n"
              "at 35 spo2 96 pulse 95\n"
              "at 80 spo2 0 pulse 0\n"
              "at 118 spo2 93 pulse 178\n"
              "at 119 spo2 0 pulse 0\n"
              "annotation 30.0 5.0 Signal invalid\n"
              "annotation 80.0 1.0 Signal invalid\n"
              "annotation 119.0 1.0 Signal invalid\n"
              "patient X F X Zo__Lee__\n");
}

TEST(EdfExport, FurtherAnnotationsAndAnUnknownStart)
{
    // Pulse 200 counts as a valid reading here and reads back unchanged.
    const std::vector<OxiPacket> records(10, Rec(95, 200));
    const std::vector<EdfAnnotation> alarms = {
        {2, 3, "SpO2 below 90"}, {2.5, -1, "Pulse above 180"}, {9, 1, "tab\tin text"}};
    TempDir dir;
    wxString error;
    // A start text that does not parse reads back as 1985-01-01 00:00:00, and an empty name with
    // sex 0 gives a patient field of all X's.
    ASSERT_TRUE(WriteWholeFile(dir.File("b.edf"),
                               EdfPlusBytes(Person("", 0, "not a date"), records, alarms), &error));
    EXPECT_EQ(ReadWithMne(dir.File("b.edf"), "9"),
              "channels ['SpO2', 'Pulse']\n"
              "sfreq 1.0\n"
              "samples 10\n"
              "start 1985-01-01 00:00:00\n"
              "at 9 spo2 95 pulse 200\n"
              "annotation 2.0 3.0 SpO2 below 90\n"
              "annotation 2.5 0.0 Pulse above 180\n"
              "annotation 9.0 1.0 tab in text\n"
              "patient X X X X\n");
}

TEST(EdfExport, HeaderFollowsTheStandardByteForByte)
{
    const std::vector<OxiPacket> records = {Rec(96, 70), Rec(0, 0, OXI_FLAG_3), Rec(95, 71)};
    const std::string b = EdfPlusBytes(Person("Ann Lee", 1, "Sun Dec 13 05:17:01 2026"), records);
    ASSERT_GE(b.size(), 1024u);
    // Every one of the 1024 header bytes must be printable ASCII.
    for (unsigned char c : b.substr(0, 1024))
        ASSERT_TRUE(c >= 0x20 && c < 0x7F) << "header byte " << int(c);
    EXPECT_EQ(HeaderField(b, 0, 8), "0       ");
    // Patient field of code, sex, birthdate and name, blank-padded to 80 bytes.
    EXPECT_EQ(HeaderField(b, 8, 80), std::string("X M X Ann_Lee") + std::string(67, ' '));
    EXPECT_EQ(HeaderField(b, 88, 80).substr(0, 42), "Startdate 13-DEC-2026 X X pulse_oximeter  ");
    // Start date as dd.mm.yy followed directly by start time as hh.mm.ss, 16 bytes with no
    // separator.
    EXPECT_EQ(HeaderField(b, 168, 16), "13.12.2605.17.01");
    // Header size is 256 bytes plus 256 per signal, for three signals.
    EXPECT_EQ(HeaderField(b, 184, 8), "1024    ");
    EXPECT_EQ(HeaderField(b, 192, 5), "EDF+C");
    // Three data records of 1 s each, one per packet, and three signals counting the annotation
    // signal.
    EXPECT_EQ(HeaderField(b, 236, 8), "3       ");
    EXPECT_EQ(HeaderField(b, 244, 8), "1       ");
    EXPECT_EQ(HeaderField(b, 252, 4), "3   ");
    EXPECT_EQ(HeaderField(b, 256, 48), "SpO2            Pulse           EDF Annotations ");
    // Samples per data record: one each, and the annotation signal as long
    // as the longest record's TALs ("+1\x14\x14\0+1\x15" "1\x14Signal invalid\x14\0").
    const std::string samples = HeaderField(b, 256 + 3 * (16 + 80 + 8 * 5 + 80), 24);
    EXPECT_EQ(samples, "1       1       13      ");
    // Each record takes 2 bytes for SpO2, 2 for pulse and 26 for the annotation signal: 30 bytes,
    // so 1024 + 90 = 1114 in all.
    EXPECT_EQ(b.size(), 1024u + 3 * (2 + 2 + 2 * 13));
    const std::string first = b.substr(1024, 30);
    // The first record holds its two samples, then only the time-keeping TAL for second 0, padded
    // with zeros to 26 bytes.
    EXPECT_EQ(first, std::string("\x60\0\x46\0+0\x14\x14\0", 9) + std::string(21, '\0'));
    const std::string second = b.substr(1024 + 30, 30);
    // The invalid second record stores zero samples, then its time-keeping TAL and a 1 s "Signal
    // invalid" annotation. These 26 bytes fix the annotation signal's length.
    EXPECT_EQ(second, std::string("\0\0\0\0+1\x14\x14\0+1\x15" "1\x14Signal invalid\x14\0", 30));
}

TEST(EdfExport, PatientTextIsMadeSafeForOneSubfield)
{
    struct Case
    {
        const char* name;
        int sex;
        const char* field;
    };
    const Case cases[] = {
        {"Ann", 1, "X M X Ann"},
        {"", 2, "X F X X"},
        {"  two  blanks ", 0, "X X X __two__blanks_"},
        {"tab\tand\nnewline", 0, "X X X tab_and_newline"},
        {"Müller-Lüdenscheidt", 1, "X M X M_ller-L_denscheidt"},
    };
    // Sex 1 gives M, 2 gives F and 0 gives X. An empty name becomes X, and each blank, control or
    // non-ASCII character becomes one underscore.
    for (const Case& c : cases)
        EXPECT_EQ(EdfPatientField(Person(wxString::FromUTF8(c.name), c.sex, "")), c.field) << c.name;
}

TEST(EdfExport, SessionStartTexts)
{
    struct Case
    {
        const char* text;
        bool ok;
        const char* expected; // "%Y-%m-%d %H:%M:%S"
    };
    // Blanks around the text and a space-padded day are accepted; an empty or free text fails.
    const Case cases[] = {
        {"Sun Dec 13 05:17:01 2026", true, "2026-12-13 05:17:01"},
        {" Tue Jan  5 23:59:59 2027 ", true, "2027-01-05 23:59:59"},
        {"", false, ""},
        {"yesterday-ish", false, ""},
    };
    for (const Case& c : cases)
    {
        wxDateTime d;
        EXPECT_EQ(ParseSessionStartText(c.text, &d), c.ok) << c.text;
        // Only a successful parse is formatted; the failing cases check just the return value.
        if (c.ok && d.IsValid())
        {
            EXPECT_EQ(d.Format("%Y-%m-%d %H:%M:%S"), c.expected) << c.text;
        }
    }
}

TEST(EdfExport, AlarmLogBecomesAnnotationsOfItsDevice)
{
    using namespace std::chrono;
    // A fixed epoch start; the offsets below are seconds from it.
    const system_clock::time_point start = system_clock::from_time_t(1700000000);
    AlarmLog log;
    auto at = [&](int second) { return start + seconds(second); };
    log.Add({0, AlarmKind::Spo2Low, true, at(60), 84});
    log.Add({1, AlarmKind::PulseHigh, true, at(61), 190}); // another device
    log.Add({0, AlarmKind::CheckProbe, true, at(70), ALARM_NO_VALUE});
    log.Add({0, AlarmKind::Spo2Low, false, at(75), 91});
    log.Add({0, AlarmKind::Spo2Low, false, at(80), 92});   // no running alarm: ignored
    log.Add({0, AlarmKind::PulseHigh, true, at(-5), 185}); // before the first record

    // Only slot 0's alarms are kept, timed from start. The device-1 alarm drops out and the second
    // SpO2-low end is ignored because no alarm is running, which leaves three.
    const auto annotations = AlarmLogAnnotations(log, 0, start);
    ASSERT_EQ(annotations.size(), 3u);
    EXPECT_EQ(annotations[0].text, "Alarm spo2-low 84");
    EXPECT_EQ(annotations[0].onsetSeconds, 60);
    EXPECT_EQ(annotations[0].durationSeconds, 15);
    EXPECT_EQ(annotations[1].text, "Alarm check-probe");
    // An alarm without an end keeps -1 as its duration.
    EXPECT_EQ(annotations[1].durationSeconds, -1) << "still running at the end";
    EXPECT_EQ(annotations[2].text, "Alarm pulse-high 185");
    // A start before the first record moves to onset 0. Annotations keep the order in which their
    // starts were logged, so this one comes third.
    EXPECT_EQ(annotations[2].onsetSeconds, 0);
}

namespace
{
// The annotation lines of mne's reading, sorted: mne orders annotations of
// one onset in no fixed way.
std::string SortedAnnotations(const std::string& mneOutput)
{
    // Walks the output line by line, including a last line without a newline, keeps the lines that
    // start with "annotation" and sorts them.
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < mneOutput.size())
    {
        const std::size_t end = mneOutput.find('\n', at);
        const std::string line = mneOutput.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (line.rfind("annotation", 0) == 0)
            lines.push_back(line);
        at = end == std::string::npos ? mneOutput.size() : end + 1;
    }
    std::sort(lines.begin(), lines.end());
    std::string out;
    for (const std::string& l : lines)
        out += l + "\n";
    return out;
}
} // namespace

// A saved session exported to EDF+ carries its desaturations and, from its
// alarm file, its alarms, at their seconds from the first record; the same
// annotations come from a running session's own log.
TEST(EdfExport, SavedSessionCarriesDesaturationsAndAlarms)
{
    using namespace std::chrono;
    std::vector<OxiPacket> records;
    for (int i = 0; i < 600; ++i)
        records.push_back(Rec(i >= 200 && i < 220 ? (i == 210 ? 91 : 92) : 97, 70));
    const time_t start = wxDateTime(14, wxDateTime::Dec, 2026, 10, 0, 0).GetTicks();
    PersonInfo person = Person("Ann", 2, FormatSessionStartTime(start));
    const auto at = [&](int second) { return system_clock::from_time_t(start) + seconds(second); };
    AlarmLog log;
    log.Add({3, AlarmKind::Spo2Low, true, at(200), 92});
    log.Add({3, AlarmKind::Spo2Low, false, at(220), 97});
    log.Add({3, AlarmKind::NoData, true, at(400), ALARM_NO_VALUE});
    log.Add({3, AlarmKind::NoData, false, at(410), ALARM_NO_VALUE});
    log.Add({3, AlarmKind::CheckProbe, true, at(5000), ALARM_NO_VALUE}); // after the last record

    TempDir dir;
    // Serves the vector's records to WriteSessionFiles; it keeps only a reference, so records must
    // outlive it.
    class VectorRecords : public SessionRecords
    {
    public:
        explicit VectorRecords(const std::vector<OxiPacket>& r) : m_r(r) {}
        uint32_t Count() const override { return static_cast<uint32_t>(m_r.size()); }
        // Copies n records starting at first; the error argument is left untouched.
        bool Read(uint32_t first, uint32_t n, OxiPacket* out, int*) const override
        {
            std::copy(m_r.begin() + first, m_r.begin() + first + n, out);
            return true;
        }

    private:
        const std::vector<OxiPacket>& m_r;
    };
    // Writes ann.spo together with the companion alarm text for slot 3, the only slot the log
    // holds so far.
    ASSERT_TRUE(WriteSessionFiles(dir.Path(), "ann", person, VectorRecords(records),
                                  SessionCompanionText(log, AlarmLimits(), 3))
                    .ok);
    const SessionReadResult saved = ReadSessionFile(dir.File("ann.spo"));
    ASSERT_TRUE(saved.Ok());
    wxString error;
    // The saved export takes its alarms from the file beside the recording. The check-probe alarm
    // at 5000 s lies beyond the 600 records and does not appear.
    ASSERT_TRUE(WriteWholeFile(dir.File("ann.edf"), SavedSessionEdfBytes(dir.File("ann.spo"), saved.person, saved.records),
                               &error))
        << error;
    // Listed in sorted order because several annotations share onset 200.
    const std::string expected = "annotation 200.0 20.0 Alarm spo2-low 92\n"
                                 "annotation 200.0 20.0 Desaturation 3% nadir 91\n"
                                 "annotation 200.0 20.0 Desaturation 4% nadir 91\n"
                                 "annotation 400.0 10.0 Alarm no-data\n";
    EXPECT_EQ(SortedAnnotations(ReadWithMne(dir.File("ann.edf"), "")), expected);

    // Without the alarm file: the desaturations alone.
    ASSERT_EQ(0, std::remove(dir.File("ann.alarms.json").c_str()));
    ASSERT_TRUE(WriteWholeFile(dir.File("plain.edf"),
                               SavedSessionEdfBytes(dir.File("ann.spo"), saved.person, saved.records), &error));
    EXPECT_EQ(SortedAnnotations(ReadWithMne(dir.File("plain.edf"), "")),
              "annotation 200.0 20.0 Desaturation 3% nadir 91\n"
              "annotation 200.0 20.0 Desaturation 4% nadir 91\n");

    // A running session: its log as it is, only its own slot's alarms.
    log.Add({1, AlarmKind::PulseHigh, true, at(300), 190});
    ASSERT_TRUE(WriteWholeFile(dir.File("live.edf"),
                               EdfPlusBytes(person, records, RecordingAnnotations(records, &log, 3, person.StartTimeText())),
                               &error));
    EXPECT_EQ(SortedAnnotations(ReadWithMne(dir.File("live.edf"), "")), expected);
}
