/*
 * Checks how session files are read back: a file the writer made returns the same header bytes and
 * records, and damaged files are refused with an error kind, the count of records read and a
 * message. A valid surrogate pair and an empty recording pass, and a missing file or a directory
 * cannot be opened. The helpers build a header and records by hand so each fault can be placed at
 * a known byte.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "session/session_files.h"
#include "session/session_reader.h"
#include "session_test_support.h"
#include "test_support.h"

namespace
{
// Builds the header as bytes, named "Ann", with the given record count; headerSize can be set
// apart from the real size to provoke WrongHeaderSize.
std::string Header(uint32_t count, int32_t headerSize = PERSON_INFO_SIZE)
{
    PersonInfo p;
    p.headerSize = headerSize;
    p.recordCount = count;
    p.SetName("Ann");
    const auto bytes = PersonInfoBytes(p);
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Each record is 5 bytes that differ in their last two, so Header(2) + Records(3) is 664 + 15 =
// 679 bytes.
std::string Records(int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += std::string{0, 0x50, 20, static_cast<char>(60 + i), static_cast<char>(90 + i)};
    return out;
}

// Puts a UTF-16LE unit at the given unit of a text field of the header.
std::string WithUnit(std::string bytes, std::size_t fieldOffset, int unit, uint16_t value)
{
    // Low byte first: 0xD83D is written as 0x3D then 0xD8, at fieldOffset + 2 * unit.
    const char unitBytes[2] = {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
    bytes.replace(fieldOffset + 2 * unit, 2, unitBytes, 2);
    return bytes;
}

// A name field with no terminator whose last unit is the given one.
std::string UnterminatedName(std::string bytes, uint16_t last)
{
    // Header leaves "Ann" in units 0 to 2; filling from unit 3 to the next-to-last leaves no zero
    // unit, so the reader meets the last unit with no terminator before it.
    for (int unit = 3; unit < PERSON_SHORT_TEXT_UNITS - 1; ++unit)
        bytes = WithUnit(bytes, offsetof(PersonInfo, name), unit, 'x');
    return WithUnit(bytes, offsetof(PersonInfo, name), PERSON_SHORT_TEXT_UNITS - 1, last);
}
} // namespace

TEST(SessionReader, ReadsBackWhatTheWriterWrote)
{
    TempDir dir;
    TestRing t;
    for (int i = 0; i < 30; ++i)
        t.Add(90 + i % 8, 60 + i, i);
    PersonInfo person;
    person.SetName(wxString::FromUTF8("Zoë 😀 Lee"));
    person.SetComments("after lunch");
    person.age = 41;
    person.height = 170;
    person.weight = 66;
    person.sex = 2;
    person.recordCount = HeldRecordCount(t.ring);
    person.SetStartTime(FormatSessionStart(t.ring));
    ASSERT_TRUE(WriteSessionFiles(dir.Path(), "abc", person, t.ring).ok);

    const SessionReadResult r = ReadSessionFile(dir.File("abc.spo"));
    ASSERT_TRUE(r.Ok()) << SessionReadMessage(r);
    // The whole header must come back byte for byte, not just the fields checked below.
    EXPECT_EQ(0, std::memcmp(PersonInfoBytes(r.person).data(), PersonInfoBytes(person).data(),
                             PERSON_INFO_SIZE));
    EXPECT_EQ(r.person.NameText(), wxString::FromUTF8("Zoë 😀 Lee"));
    ASSERT_EQ(r.records.size(), 30u);
    const std::string held = t.HeldBytes();
    EXPECT_EQ(0, std::memcmp(r.records.data(), held.data(), held.size()));
    EXPECT_EQ(SessionReadMessage(r), "ok: 30 records");
}

TEST(SessionReader, DamagedFilesAreRefusedWithTheirReason)
{
    const std::size_t nameAt = offsetof(PersonInfo, name);
    const std::size_t commentsAt = offsetof(PersonInfo, comments);
    struct Case
    {
        const char* what;
        std::string bytes;
        SessionReadError error;
        std::size_t recordsRead;
        const char* message;
    };
    // Truncated records count only whole ones: 5 counted, 2 present plus "xy" gives 2. A count of
    // 4294967295 with one record gives 1 and is printed unsigned. On a count mismatch the counted
    // records are still read (2 of 3 present).
    const Case cases[] = {
        {"empty file", "", SessionReadError::TruncatedHeader, 0, "truncated header: 0 of 664 bytes"},
        {"header cut short", Header(3).substr(0, 600), SessionReadError::TruncatedHeader, 0,
         "truncated header: 600 of 664 bytes"},
        {"header size 500", Header(3, 500) + Records(3), SessionReadError::WrongHeaderSize, 0,
         "wrong header size: 500 instead of 664"},
        {"negative header size", Header(0, -1), SessionReadError::WrongHeaderSize, 0,
         "wrong header size: -1 instead of 664"},
        {"records cut off", Header(5) + Records(2) + "xy", SessionReadError::TruncatedRecords, 2,
         "truncated records: 2 of 5 records"},
        {"count near 2^32", Header(0xFFFFFFFFu) + Records(1), SessionReadError::TruncatedRecords, 1,
         "truncated records: 1 of 4294967295 records"},
        {"one record more than counted", Header(2) + Records(3),
         SessionReadError::RecordCountMismatch, 2,
         "record count disagrees with file length: header counts 2 records, the file is 679 bytes long"},
        {"trailing byte", Header(0) + "z", SessionReadError::RecordCountMismatch, 0,
         "record count disagrees with file length: header counts 0 records, the file is 665 bytes long"},
        {"lone high surrogate in the name", WithUnit(Header(0), nameAt, 2, 0xD83D),
         SessionReadError::InvalidText, 0, "text field not valid UTF-16: name"},
        {"lone low surrogate in the comments", WithUnit(Header(0), commentsAt, 0, 0xDC00),
         SessionReadError::InvalidText, 0, "text field not valid UTF-16: comments"},
        {"unterminated name ending in a high surrogate", UnterminatedName(Header(0), 0xD800),
         SessionReadError::InvalidText, 0, "text field not valid UTF-16: name"},
    };
    TempDir dir;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(WriteFileBytes(dir.File("bad.spo"), c.bytes));
        const SessionReadResult r = ReadSessionFile(dir.File("bad.spo"));
        EXPECT_FALSE(r.Ok());
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(r.records.size(), c.recordsRead);
        EXPECT_EQ(SessionReadMessage(r), c.message);
    }
}

TEST(SessionReader, AnEmptyRecordingAndAValidPairAreWhole)
{
    // A high unit at 3 followed by a low unit at 4 is a valid pair right after "Ann", unlike the
    // lone surrogates above; a zero count with no records is whole.
    const std::string pair = WithUnit(WithUnit(Header(0), offsetof(PersonInfo, name), 3, 0xD83D),
                                      offsetof(PersonInfo, name), 4, 0xDE00);
    const SessionReadResult r =
        ParseSessionBytes(reinterpret_cast<const uint8_t*>(pair.data()), pair.size());
    EXPECT_TRUE(r.Ok()) << SessionReadMessage(r);
    EXPECT_TRUE(r.records.empty());
}

TEST(SessionReader, MissingFileAndDirectoryCannotBeOpened)
{
    TempDir dir;
    SessionReadResult r = ReadSessionFile(dir.File("nothing.spo"));
    EXPECT_EQ(r.error, SessionReadError::CannotOpen);
    EXPECT_EQ(SessionReadMessage(r), "cannot open: no such file");
    // A directory also gives CannotOpen; only the error kind is checked for it.
    r = ReadSessionFile(dir.Path());
    EXPECT_EQ(r.error, SessionReadError::CannotOpen);
}
