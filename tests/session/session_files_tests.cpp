/*
 * Checks how a captured oximeter session becomes a pair of files on disk. The files are a binary
 * .spo file (a 664-byte person header, then 5-byte records oldest first) and a quoted CSV table of
 * SpO2 and pulse. The tests also check how file names are proposed from a person's name and which
 * names are accepted. The session comes from a TestRing, or from any SessionRecords source, and
 * goes through WriteSessionFiles. Every failure must report the path and the system reason, and
 * leave no partial, old or temporary file behind. The same record limit governs writing and
 * ReadSessionFile.
 */
#include <gtest/gtest.h>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/datetime.h>
#include <wx/filefn.h>
#include <wx/log.h>

#include "session/session_files.h"
#include "session/session_limits.h"
#include "session/session_reader.h"
#include "session_test_support.h"
#include "test_support.h"

namespace
{
// Builds the header WriteSessionFiles expects: the given name, the ring's held count as
// recordCount, and the formatted second of the oldest held record as start time.
PersonInfo HeaderFor(const CPacketRing& ring, const wxString& name)
{
    PersonInfo p;
    p.SetName(name);
    p.recordCount = HeldRecordCount(ring);
    p.SetStartTime(FormatSessionStart(ring));
    return p;
}

// Turns the serialized header into a std::string so it can be compared directly with the first
// bytes of a written .spo file.
std::string HeaderBytes(const PersonInfo& p)
{
    const auto bytes = PersonInfoBytes(p);
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Builds the CSV text the writer must produce: a quoted title row, then one quoted SpO2,pulse row
// per record, each line ending in CRLF.
std::string CsvFor(const std::vector<std::pair<int, int>>& spo2AndPulse)
{
    std::string text = "\"SPO2\",\"PULSE\"\r\n";
    for (const auto& [spo2, pulse] : spo2AndPulse)
        text += "\"" + std::to_string(spo2) + "\",\"" + std::to_string(pulse) + "\"\r\n";
    return text;
}
} // namespace

TEST(SessionFileNames, ProposedFromPersonName)
{
    EXPECT_EQ(FileNameFromPersonName("Ann Lee"), "Ann Lee");
    // Path separators become underscores while dots stay, so the result stays in one directory
    // level; "a/b/../c" gives "a_b_.._c".
    EXPECT_EQ(FileNameFromPersonName("a/b/../c"), "a_b_.._c");
    EXPECT_EQ(FileNameFromPersonName(""), "");
}

TEST(SessionFileNames, OnlyPlainNamesAreAccepted)
{
    struct Case
    {
        const char* name;
        bool valid;
    };
    // Names are refused only when empty, exactly "." or "..", or when they contain a slash;
    // leading dots and a lone space are accepted.
    const Case cases[] = {
        {"abc", true},     {"Ann_202403151742", true}, {"..abc", true}, {" ", true},
        {"", false},       {".", false},               {"..", false},   {"a/b", false},
        {"/abc", false},   {"../abc", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidSessionFileName(c.name), c.valid) << '"' << c.name << '"';
}

TEST(SessionFiles, RingStartIsTheSecondOfItsOldestRecord)
{
    TestRing t;
    // The first Add stores its record one second after t.now, and each later Add one second after
    // that, so three adds leave LastStoreTime at start + 2.
    const int64_t start = t.now + 1;
    t.Add(97, 70);
    t.Add(97, 71);
    t.Add(97, 72);
    EXPECT_EQ(t.ring.LastStoreTime(), start + 2);
    // The start is the time of the oldest record, not the newest, formatted with the locale's %c
    // form.
    EXPECT_EQ(FormatSessionStart(t.ring), wxDateTime(static_cast<time_t>(start)).Format("%c"));
}

TEST(SessionFiles, ThreeRecordSessionGivesBothFilesByteForByte)
{
    TempDir tmp;
    const wxString data = tmp.File("Data"); // missing: created on the way
    TestRing t;
    t.Add(97, 130); // pulse rate above 127 travels in frame byte 2
    t.Add(98, 72);
    t.Add(99, 255);
    const PersonInfo header = HeaderFor(t.ring, "Ann");

    const SessionWriteResult r = WriteSessionFiles(data, "abc", header, t.ring);
    ASSERT_TRUE(r.ok) << r.failedPath << ": " << r.reason;

    const std::string spo = ReadFileBytes(tmp.File("Data/abc.spo"));
    // 679 bytes are the 664-byte header plus three 5-byte records.
    ASSERT_EQ(spo.size(), 679u);
    EXPECT_EQ(spo.substr(0, 664), HeaderBytes(header));
    // Bytes 4 to 7 of the header hold the record count in little-endian order, here 3.
    EXPECT_EQ(spo.substr(4, 4), std::string("\x03\0\0\0", 4));
    EXPECT_EQ(spo.substr(664), t.HeldBytes());
    // The first record's pulse of 130 sits in frame byte 3 as the full value, and its SpO2 of 97
    // sits in byte 4.
    EXPECT_EQ(static_cast<uint8_t>(spo[664 + 3]), 130);
    EXPECT_EQ(static_cast<uint8_t>(spo[664 + 4]), 97);

    EXPECT_EQ(ReadFileBytes(tmp.File("Data/abc.csv")), CsvFor({{97, 130}, {98, 72}, {99, 255}}));
    // Only the two session files exist afterwards: no temporary file is left in the directory that
    // was created.
    EXPECT_EQ(ListDirectory(tmp.File("Data")), "abc.csv abc.spo");
}

TEST(SessionFiles, RingThatWentRoundWritesTheNewestRecordsOldestFirst)
{
    TempDir tmp;
    TestRing t;
    std::vector<std::pair<int, int>> all;
    // Adds 1234 more records than the ring holds, so the ring has wrapped and its oldest held
    // record lies part-way through its storage.
    for (int i = 0; i < RING_CAPACITY + 1234; ++i)
    {
        const int spo2 = 97 + i % 3;
        const int pulse = 40 + i % 200;
        t.Add(spo2, pulse, i % 128);
        all.emplace_back(spo2, pulse);
    }
    ASSERT_EQ(t.ring.StartIndex(), 1234u); // the oldest held record is mid-storage

    const SessionWriteResult r =
        WriteSessionFiles(tmp.Path(), "long", HeaderFor(t.ring, "L"), t.ring);
    ASSERT_TRUE(r.ok) << r.reason;

    const std::string spo = ReadFileBytes(tmp.File("long.spo"));
    // 36669 bytes are the 664-byte header plus 7201 records of 5 bytes, matching the count stored
    // at bytes 4 to 7.
    ASSERT_EQ(spo.size(), 36669u);
    EXPECT_EQ(spo.substr(4, 4), std::string("\x21\x1C\0\0", 4)); // 7201
    EXPECT_EQ(spo.substr(664), t.HeldBytes());
    // The wave byte is i % 128, and the oldest held record is the one added at i = 1234, so its
    // byte 2 is 82.
    EXPECT_EQ(static_cast<uint8_t>(spo[664 + 2]), 1234 % 128);

    // Only the last RING_CAPACITY values added survive in the ring, and the CSV must list them
    // from oldest to newest.
    const std::vector<std::pair<int, int>> newest(all.end() - RING_CAPACITY, all.end());
    EXPECT_EQ(ReadFileBytes(tmp.File("long.csv")), CsvFor(newest));
}

TEST(SessionFiles, WriteRecordsRefusesAClosedFileOrAnEmptyRing)
{
    TempDir tmp;
    TestRing t;
    wxFile file;
    ASSERT_TRUE(file.Create(tmp.File("r.bin")));
    // An empty ring is refused even on an open file.
    EXPECT_FALSE(WriteRingRecords(t.ring, file, 0));
    t.Add(97, 60);
    // Writes at offset 10, so the file begins with ten zero bytes that the seek past its end left
    // behind.
    EXPECT_TRUE(WriteRingRecords(t.ring, file, 10));
    file.Close();
    // After Close the call fails and the file keeps what it already had.
    EXPECT_FALSE(WriteRingRecords(t.ring, file, 0));
    EXPECT_EQ(ReadFileBytes(tmp.File("r.bin")), std::string(10, '\0') + t.HeldBytes());
}

TEST(SessionFiles, ExistingFilesOfTheNameAreReplacedWhole)
{
    TempDir tmp;
    ASSERT_TRUE(WriteFileBytes(tmp.File("abc.spo"), std::string(100000, 'x')));
    ASSERT_TRUE(WriteFileBytes(tmp.File("abc.csv"), "old"));
    TestRing t;
    t.Add(97, 60);
    ASSERT_TRUE(WriteSessionFiles(tmp.Path(), "abc", HeaderFor(t.ring, ""), t.ring).ok);
    // 669 bytes are one header plus one record, so none of the old 100000-byte content survives as
    // a tail.
    EXPECT_EQ(ReadFileBytes(tmp.File("abc.spo")).size(), 669u);
    EXPECT_EQ(ReadFileBytes(tmp.File("abc.csv")), CsvFor({{97, 60}}));
}

// Each failure names the file that failed, says why, and leaves neither a
// file under the chosen name nor a temporary file behind.
TEST(SessionFiles, FailuresReportTheFileAndLeaveNothingBehind)
{
    TempDir tmp;
    TestRing t;
    t.Add(97, 60);
    const PersonInfo header = HeaderFor(t.ring, "");

    {
        SCOPED_TRACE("a directory in the way of the table file");
        // A directory named like the CSV blocks that file, so the failure must name it and give
        // the EISDIR message.
        ASSERT_EQ(mkdir(tmp.File("abc.csv").c_str(), 0777), 0);
        const SessionWriteResult r = WriteSessionFiles(tmp.Path(), "abc", header, t.ring);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.failedPath, tmp.File("abc.csv"));
        EXPECT_EQ(r.reason, wxSysErrorMsgStr(EISDIR));
        // Only the blocking directory remains: no abc.spo and no temporary file.
        EXPECT_EQ(ListDirectory(tmp.Path()), "abc.csv");
    }
    {
        SCOPED_TRACE("a directory in the way of the session file");
        ASSERT_EQ(mkdir(tmp.File("def.spo").c_str(), 0777), 0);
        const SessionWriteResult r = WriteSessionFiles(tmp.Path(), "def", header, t.ring);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.failedPath, tmp.File("def.spo"));
        // The listing holds only the two blocking directories, so no def.csv was left either.
        EXPECT_EQ(ListDirectory(tmp.Path()), "abc.csv def.spo");
    }
    {
        SCOPED_TRACE("a file where the data directory should be");
        // A regular file sits where the data directory would be created, so the failure names the
        // directory path itself.
        ASSERT_TRUE(WriteFileBytes(tmp.File("Data"), "x"));
        const SessionWriteResult r = WriteSessionFiles(tmp.File("Data"), "abc", header, t.ring);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.failedPath, tmp.File("Data"));
        EXPECT_FALSE(r.reason.empty());
    }
    {
        SCOPED_TRACE("a name that is a path");
        // A name containing "../" must be refused before anything is written in the parent
        // directory.
        const SessionWriteResult r = WriteSessionFiles(tmp.Path(), "../abc", header, t.ring);
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.reason.empty());
        EXPECT_FALSE(wxFileExists(tmp.Path() + "/../abc.spo"));
    }
}

TEST(SessionFiles, ReadOnlyDataDirectoryIsReported)
{
    TempDir tmp;
    const std::string data = tmp.File("Data");
    // Mode 0555 lets the directory be listed but not written.
    ASSERT_EQ(mkdir(data.c_str(), 0555), 0);
    TestRing t;
    t.Add(97, 60);

    WithoutFileOverrides asUser;
    // The probe proves the permission bits are really enforced for this process before the
    // writer's result is judged.
    ASSERT_FALSE(WriteFileBytes(data + "/probe", "x")) << "the directory is still writable";
    const SessionWriteResult r = WriteSessionFiles(data, "abc", HeaderFor(t.ring, ""), t.ring);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.failedPath, data + "/abc.spo");
    EXPECT_EQ(r.reason, wxSysErrorMsgStr(EACCES));
    // The refused directory stays empty.
    EXPECT_EQ(ListDirectory(data), "");
}

// A write that fails part-way (here: the file size limit, standing in for a
// full disk) leaves no truncated file under the chosen name.
TEST(SessionFiles, WriteFailingPartWayLeavesNoTruncatedFile)
{
    TempDir tmp;
    TestRing t;
    // 500 records make a 3164-byte .spo file, well past the 1000-byte limit set below, so the
    // write fails after some bytes land.
    for (int i = 0; i < 500; ++i)
        t.Add(97, 60);

    // With SIGXFSZ ignored, going past the limit fails the write with EFBIG instead of killing the
    // process.
    signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const SessionWriteResult r = WriteSessionFiles(tmp.Path(), "big", HeaderFor(t.ring, ""), t.ring);
    // Restores the limit at once, before the checks, so later writes in this process are not
    // capped.
    setrlimit(RLIMIT_FSIZE, &saved);

    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.failedPath, tmp.File("big.spo"));
    EXPECT_EQ(r.reason, wxSysErrorMsgStr(EFBIG));
    EXPECT_EQ(ListDirectory(tmp.Path()), "");
}

// One limit for writer and reader: a session the reader would refuse is not
// saved at all, and one of the most records the writer takes reads back.
TEST(SessionFiles, NoSessionIsSavedThatTheReaderRefuses)
{
    // Records that cannot be read: a save gets as far as reading them only
    // when it was not refused before.
    class UnreadableRecords : public SessionRecords
    {
    public:
        // Count reports any number the case wants, and Read always fails with EIO, so the reason
        // shows whether the writer got as far as reading.
        explicit UnreadableRecords(uint32_t count) : m_count(count) {}
        uint32_t Count() const override { return m_count; }
        bool Read(uint32_t, uint32_t, OxiPacket*, int* error) const override
        {
            *error = EIO;
            return false;
        }

    private:
        uint32_t m_count;
    };
    struct Case
    {
        const char* what;
        uint32_t count;
        wxString reason;
    };
    // At the limit the reason is the EIO from reading, which shows the count passed the check; one
    // more, or the largest uint32 value, is refused with the too-many-records text before any
    // read.
    const Case cases[] = {
        {"the most records", SESSION_MAX_RECORDS, wxSysErrorMsgStr(EIO)},
        {"one record more", SESSION_MAX_RECORDS + 1, TooManyRecordsText()},
        {"as many as a journal can count", 0xFFFFFFFFu, TooManyRecordsText()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TempDir tmp;
        const SessionWriteResult r = WriteSessionFiles(tmp.Path(), "long", PersonInfo(), UnreadableRecords(c.count));
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.failedPath, tmp.File("long.spo"));
        EXPECT_EQ(r.reason.utf8_string(), c.reason.utf8_string());
        EXPECT_EQ(ListDirectory(tmp.Path()), "");
    }
    // The refusal message must contain the numeric limit.
    EXPECT_NE(TooManyRecordsText().Find(" 13421640"), wxNOT_FOUND) << "the limit is named";

    // A file of the most records is as long as the reader reads (sparse here).
    TempDir tmp;
    PersonInfo most;
    most.recordCount = SESSION_MAX_RECORDS;
    // Writes a header claiming the maximum count, then truncate extends the file with zeros to the
    // full length without writing each record.
    ASSERT_TRUE(WriteFileBytes(tmp.File("most.spo"), HeaderBytes(most)));
    const off_t length = PERSON_INFO_SIZE + off_t(SESSION_MAX_RECORDS) * FRAME_SIZE;
    ASSERT_EQ(truncate(tmp.File("most.spo").c_str(), length), 0);
    const SessionReadResult r = ReadSessionFile(tmp.File("most.spo"));
    EXPECT_TRUE(r.Ok()) << SessionReadMessage(r);
    // The reader accepts this largest file and returns exactly SESSION_MAX_RECORDS records.
    EXPECT_EQ(r.records.size(), SESSION_MAX_RECORDS);
}
