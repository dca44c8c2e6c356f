/*
 * Checks the crash journal that records a session while it runs. SessionJournal writes a header
 * (port, start time, person details) and then appends 5-byte records; Sync forces the writing and
 * reports success, and records are also written out by themselves within about a second.
 * FindJournals scans a data directory's journal directory and returns one JournalInfo per readable
 * journal, ordered by start time. It drops a torn final record and skips files without a valid
 * header. JournalRecords lets WriteSessionFiles stream a journal into the saved session files. A
 * failure is reported once through TakeFailure, and a journal file that vanished is rewritten
 * whole and reported once through TakeRemade.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include <sys/resource.h>
#include <sys/stat.h>

#include <wx/filefn.h>
#include <wx/log.h>

#include "session/journal_file.h"
#include "session/session_journal.h"
#include "session_test_support.h"
#include "test_support.h"

namespace
{
// A fixed start time in Unix seconds, so start values can be compared exactly.
constexpr int64_t START = 1700000000;

// Builds a record with the wave value in byte 2, pulse in byte 3 and SpO2 in byte 4, all other
// bytes zero; the values are truncated to 8 bits.
OxiPacket Record(int spo2, int pulse, int wave = 20)
{
    OxiPacket p{};
    p.bytes[2] = static_cast<uint8_t>(wave);
    p.bytes[3] = static_cast<uint8_t>(pulse);
    p.bytes[4] = static_cast<uint8_t>(spo2);
    return p;
}

std::string RecordBytes(const std::vector<OxiPacket>& records)
{
    // Concatenates the raw packets, so expected bytes can be compared with file contents; this
    // assumes an OxiPacket is exactly its frame bytes.
    return std::string(reinterpret_cast<const char*>(records.data()), records.size() * sizeof(OxiPacket));
}

std::string ReadRecords(const JournalInfo& info)
{
    // Reads every record the journal reports; on failure it returns "unreadable", so a mismatch
    // shows in the comparison rather than aborting.
    std::vector<OxiPacket> out(info.recordCount);
    int error = 0;
    if (!JournalRecords(info).Read(0, info.recordCount, out.data(), &error))
        return "unreadable";
    return RecordBytes(out);
}

long ResidentKb(const char* field)
{
    // Linux only: scans /proc/self/status for the line starting with the given field and parses
    // the kB figure after it; std::stol skips the leading spaces and stops at " kB". Returns -1 if
    // the field is absent.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
    {
        if (line.rfind(field, 0) == 0)
            return std::stol(line.substr(std::string(field).size()));
    }
    return -1;
}

// The file size limit stands in for a full disk; ignored SIGXFSZ turns the
// signal into a failed write.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // The process limit is lowered only for the object's lifetime; the destructor restores the
        // saved limit. Return values are not checked.
        signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_saved);
        rlimit small = m_saved;
        small.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_saved); }

private:
    rlimit m_saved{};
};
} // namespace

TEST(SessionJournal, HoldsHeaderDetailsAndEveryRecordHandedOver)
{
    TempDir tmp;
    const wxString dir = JournalDirectory(tmp.Path());
    PersonInfo person;
    std::vector<OxiPacket> sent;
    wxString path;
    {
        // Port 7 and START go into the journal's header and must come back from FindJournals
        // unchanged.
        SessionJournal journal(dir, 7, START, person);
        path = journal.Path();
        for (int i = 0; i < 50; ++i)
        {
            sent.push_back(Record(90 + i % 5, 60 + i));
            journal.Append(sent.back());
        }
        person.SetName("Ann Lee");
        person.age = 41;
        // Person details set after records were appended must still reach the header that is read
        // back.
        journal.SetPerson(person);
        ASSERT_TRUE(journal.Sync());
        EXPECT_EQ(journal.RecordCount(), 50u);

        // Written out within a second or so without being asked to.
        sent.push_back(Record(99, 99));
        journal.Append(sent.back());
        // No Sync is called for the 51st record, so the file reaching header plus 51 records
        // within five seconds shows the journal writes by itself.
        EXPECT_TRUE(WaitFor([&] {
            return ReadFileBytes(path.ToStdString()).size() == size_t(JOURNAL_HEADER_SIZE) + 51 * 5;
        }, 5000));
    }

    // The journal object has been destroyed here, and its file stays on disk to be found.
    const std::vector<JournalInfo> found = FindJournals(tmp.Path());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].path, path);
    EXPECT_EQ(found[0].port, 7);
    EXPECT_EQ(found[0].startTime, START);
    EXPECT_EQ(found[0].person.NameText(), "Ann Lee");
    EXPECT_EQ(found[0].person.age, 41);
    EXPECT_EQ(found[0].recordCount, 51u);
    EXPECT_EQ(ReadRecords(found[0]), RecordBytes(sent));
}

TEST(SessionJournal, TornLastRecordIsDroppedAndStrayFilesIgnored)
{
    TempDir tmp;
    const wxString dir = JournalDirectory(tmp.Path());
    std::vector<OxiPacket> sent = {Record(97, 60), Record(96, 61), Record(95, 62)};
    wxString older, newer;
    {
        // The later-starting journal is created first, so finding it second shows FindJournals
        // orders by start time, not by creation.
        SessionJournal later(dir, 2, START + 100, PersonInfo());
        SessionJournal earlier(dir, 1, START, PersonInfo());
        for (const OxiPacket& r : sent)
            earlier.Append(r);
        newer = later.Path();
        older = earlier.Path();
    }
    // The process died while writing the fourth record.
    std::string bytes = ReadFileBytes(older.ToStdString());
    // Three extra bytes form part of a fourth record; FindJournals must count only the three whole
    // records.
    ASSERT_TRUE(WriteFileBytes(older.ToStdString(), bytes + std::string("\x61\x62\x63", 3)));
    ASSERT_TRUE(WriteFileBytes(dir.ToStdString() + "/notes.journal", "not a journal at all"));
    // Both stray files end in .journal but lack a valid header, so they must not be listed.
    ASSERT_TRUE(WriteFileBytes(dir.ToStdString() + "/short.journal", "SPO2JNL1"));

    const std::vector<JournalInfo> found = FindJournals(tmp.Path());
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].path, older);
    EXPECT_EQ(found[0].recordCount, 3u);
    EXPECT_EQ(ReadRecords(found[0]), RecordBytes(sent));
    EXPECT_EQ(found[1].path, newer);
    EXPECT_EQ(found[1].recordCount, 0u);

    SessionJournal removed(dir, 3, START, PersonInfo());
    removed.Sync();
    removed.Remove();
    EXPECT_FALSE(wxFileExists(removed.Path()));
    // A data directory that does not exist yields an empty list, not an error.
    EXPECT_TRUE(FindJournals(tmp.Path() + "/missing").empty());
}

TEST(SessionJournal, FailureIsReportedOnceAndRecordingGoesOn)
{
    {
        SCOPED_TRACE("read-only data directory");
        TempDir tmp;
        const std::string data = tmp.File("Data");
        ASSERT_EQ(mkdir(data.c_str(), 0555), 0);
        // The journal's thread takes its rights from the thread that starts it.
        WithoutFileOverrides asUser;
        SessionJournal journal(JournalDirectory(data), 1, START, PersonInfo());
        journal.Append(Record(97, 60));
        // The directory refuses writes, so Sync reports failure.
        EXPECT_FALSE(journal.Sync());
        EXPECT_TRUE(journal.HasFailed());
        const wxString failure = journal.TakeFailure();
        EXPECT_NE(failure.Find(wxSysErrorMsgStr(EACCES)), wxNOT_FOUND) << failure;
        // The failure text is handed out once; a second call returns an empty string.
        EXPECT_EQ(journal.TakeFailure(), "");
        journal.Append(Record(97, 60));
        // Appending is still accepted after the failure, and Sync keeps returning false.
        EXPECT_FALSE(journal.Sync());
    }
    {
        SCOPED_TRACE("disk full part-way");
        TempDir tmp;
        // Room for the header, ten records and two more bytes: the first batch fits, and the
        // second fails part-way through its first record.
        FileSizeLimit limit(JOURNAL_HEADER_SIZE + 5 * 10 + 2);
        SessionJournal journal(JournalDirectory(tmp.Path()), 1, START, PersonInfo());
        for (int i = 0; i < 10; ++i)
            journal.Append(Record(97, 60 + i));
        EXPECT_TRUE(journal.Sync());
        for (int i = 0; i < 10; ++i)
            journal.Append(Record(97, 70 + i));
        EXPECT_FALSE(journal.Sync());
        EXPECT_NE(journal.TakeFailure().Find(wxSysErrorMsgStr(EFBIG)), wxNOT_FOUND);
        EXPECT_EQ(journal.TakeFailure(), "");
        // What reached the disk before the failure is still a session.
        const std::vector<JournalInfo> found = FindJournals(tmp.Path());
        ASSERT_EQ(found.size(), 1u);
        // The two bytes of the torn record are dropped, so the ten records synced earlier still
        // read back as a session.
        EXPECT_EQ(found[0].recordCount, 10u);
    }
}

// Ten hours at one record a second through a hand-driven clock: the ring
// keeps its two hours for the display, the journal the whole session, and
// the saved files hold all of it in order, with memory that does not grow
// with the session.
TEST(SessionJournal, TenHourSessionIsSavedWholeFromTheJournal)
{
    TempDir tmp;
    TestRing t;
    const int64_t start = t.now;
    // 36000 records are ten hours at one record a second.
    constexpr int RECORDS = 36000;
    const long residentBefore = ResidentKb("VmRSS:");

    std::vector<OxiPacket> sent;
    sent.reserve(RECORDS);
    {
        SessionJournal journal(JournalDirectory(tmp.Path()), 1, start, PersonInfo());
        for (int i = 0; i < RECORDS; ++i)
        {
            // The pulse counts the hours' seconds, so order shows in both files.
            t.Add(90 + i % 7, 40 + i % 200, i % 128);
            ASSERT_EQ(t.ring.Count(), unsigned(i + 1));
            // Feeds the journal the ring's newest record after each Add, so the journal holds
            // every record while the ring keeps only the most recent ones.
            journal.Append(*t.ring.Latest());
            sent.push_back(*t.ring.Latest());
        }
        ASSERT_TRUE(journal.Sync());
    }
    // The ring stops growing at RING_CAPACITY while the journal keeps all 36000 records.
    EXPECT_EQ(t.ring.HeldCount(), unsigned(RING_CAPACITY));

    const std::vector<JournalInfo> found = FindJournals(tmp.Path());
    ASSERT_EQ(found.size(), 1u);
    ASSERT_EQ(found[0].recordCount, unsigned(RECORDS));
    PersonInfo person;
    person.SetStartTime(FormatJournalStart(found[0].startTime));
    const SessionWriteResult r =
        WriteSessionFiles(tmp.File("Data"), "night", person, JournalRecords(found[0]));
    ASSERT_TRUE(r.ok) << r.reason;
    const long residentAfter = ResidentKb("VmRSS:");

    const std::string spo = ReadFileBytes(tmp.File("Data/night.spo"));
    ASSERT_EQ(spo.size(), 664u + 5u * RECORDS);
    EXPECT_EQ(PersonInfoFromBytes(reinterpret_cast<const uint8_t*>(spo.data())).recordCount,
              unsigned(RECORDS));
    EXPECT_TRUE(spo.substr(664) == RecordBytes(sent)) << "records lost or out of order";

    std::ifstream csv(tmp.File("Data/night.csv"), std::ios::binary);
    std::string line;
    ASSERT_TRUE(std::getline(csv, line));
    // getline strips only the \n, so each line still ends in the \r of the CRLF ending.
    EXPECT_EQ(line, "\"SPO2\",\"PULSE\"\r");
    int rows = 0;
    bool inOrder = true;
    while (std::getline(csv, line))
    {
        const OxiPacket& p = sent[static_cast<size_t>(rows)];
        inOrder = inOrder && line == "\"" + std::to_string(p.Spo2()) + "\",\"" +
                                         std::to_string(p.PulseRate()) + "\"\r";
        ++rows;
    }
    EXPECT_EQ(rows, RECORDS);
    EXPECT_TRUE(inOrder);

    // The test's own copy of the records is 180 kB; the journal, the ring
    // and the save together may add little more than that.
    EXPECT_LT(residentAfter - residentBefore, 4 * 1024) << residentBefore << " -> " << residentAfter;
}

// The journal's file deleted while the session runs: the next sync writes
// it again under its name, whole, and says so once; the records handed over
// afterwards follow, and so does a new header.
TEST(SessionJournal, DeletedJournalIsWrittenAgainWhole)
{
    struct Case
    {
        const char* what;
        std::function<void(const std::string& data, const std::string& file)> remove;
    };
    // The three cases remove the journal file, its directory, or the whole data directory; each
    // time the next Sync must recreate every missing level.
    const Case cases[] = {
        {"its directory removed", [](const std::string& data, const std::string&) {
             std::filesystem::remove_all(JournalDirectory(data).ToStdString());
         }},
        {"the file deleted", [](const std::string&, const std::string& file) { std::remove(file.c_str()); }},
        {"the data directory removed", [](const std::string& data, const std::string&) {
             std::filesystem::remove_all(data);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TempDir tmp;
        const std::string data = tmp.File("Data");
        SessionJournal journal(JournalDirectory(data), 4, START, PersonInfo());
        const std::string file = journal.Path().ToStdString();
        std::vector<OxiPacket> sent;
        for (int i = 0; i < 30; ++i)
        {
            sent.push_back(Record(95, 60 + i));
            journal.Append(sent.back());
        }
        ASSERT_TRUE(journal.Sync());
        // Nothing was remade while the file was in place.
        EXPECT_FALSE(journal.TakeRemade());

        c.remove(data, file);
        for (int i = 0; i < 5; ++i)
        {
            sent.push_back(Record(94, 90 + i));
            journal.Append(sent.back());
        }
        PersonInfo person;
        person.SetName("Bo");
        journal.SetPerson(person);
        // After removal, Sync still succeeds by writing the journal again, and TakeRemade reports
        // this exactly once.
        EXPECT_TRUE(journal.Sync());
        EXPECT_TRUE(journal.TakeRemade());
        EXPECT_FALSE(journal.TakeRemade());

        sent.push_back(Record(93, 99));
        journal.Append(sent.back());
        EXPECT_TRUE(journal.Sync());
        // The following Sync finds the file present, so nothing is reported again.
        EXPECT_FALSE(journal.TakeRemade()) << "made again while it was there";

        const std::vector<JournalInfo> found = FindJournals(data);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].path, journal.Path());
        EXPECT_EQ(found[0].person.NameText(), "Bo");
        // 36 records are the 30 written before the removal, the 5 added after it and one more, all
        // in order, with the name set after the removal.
        EXPECT_EQ(found[0].recordCount, 36u);
        EXPECT_EQ(ReadRecords(found[0]), RecordBytes(sent));
    }
}
