/*
 * Checks how a person record turns into its fixed-size byte image and back, how its texts are cut
 * to fit their fields, which count texts pass IsValidCount, and how FillPersonInfo maps the
 * dialog's details onto a record. Expected images are built by hand: PutLe32 and PutUtf16 write
 * little-endian values into a zeroed string of PERSON_INFO_SIZE bytes, and Units reads a stored
 * text field back unit by unit.
 */
#include <gtest/gtest.h>

#include <string>

#include "session/person_info.h"
#include "settings/ui_texts.h"

namespace
{
// Writes v lowest byte first; 664 becomes 0x98, 0x02, 0, 0.
void PutLe32(std::string& bytes, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(v >> (8 * i));
}

void PutUtf16(std::string& bytes, size_t at, const std::u16string& text)
{
    for (size_t i = 0; i < text.size(); ++i)
    {
        // Each UTF-16 unit goes low byte first; no terminator is written, because the zeroed
        // string already supplies it.
        bytes[at + 2 * i] = static_cast<char>(text[i] & 0xFF);
        bytes[at + 2 * i + 1] = static_cast<char>(text[i] >> 8);
    }
}

std::string AsString(const std::array<uint8_t, PERSON_INFO_SIZE>& a)
{
    return std::string(reinterpret_cast<const char*>(a.data()), a.size());
}

// The text of a field as stored, unit by unit up to the terminator.
std::u16string Units(const char16_t* field, size_t units)
{
    std::u16string out;
    // Stops at the first zero unit or after units, whichever comes first, so reading stays inside
    // the field.
    for (size_t i = 0; i < units && field[i]; ++i)
        out += field[i];
    return out;
}
} // namespace

TEST(PersonInfo, EmptyRecordIsAllZeroButItsSize)
{
    std::string expected(PERSON_INFO_SIZE, '\0');
    // Only the first 32-bit value, the header size 664, is nonzero.
    PutLe32(expected, 0, 664);
    EXPECT_EQ(AsString(PersonInfoBytes(PersonInfo())), expected);

    PersonInfo p;
    p.age = 7;
    p.SetName("x");
    // Clear brings a filled record back to the empty image, numbers and texts alike.
    p.Clear();
    EXPECT_EQ(AsString(PersonInfoBytes(p)), expected);
}

TEST(PersonInfo, BytesAreLittleEndianWithUtf16LeTextAtTheirOffsets)
{
    PersonInfo p;
    p.recordCount = 0x01020304;
    p.SetStartTime("Fri Mar 15 17:42:00 2024");
    p.SetName(wxString::FromUTF8("Zo\xC3\xAB")); // a non-ASCII unit: 0x00EB
    p.height = 170;
    p.weight = 65;
    p.age = 42;
    p.sex = 2;
    p.SetComments(wxString::FromUTF8("line1\nline2 \xE2\x82\xAC")); // euro sign 0x20AC

    std::string expected(PERSON_INFO_SIZE, '\0');
    PutLe32(expected, 0, 664);
    // Layout: header size at 0, record count at 4, start time at 8, name at 72, then height,
    // weight, age and sex as 32-bit values at 136 to 148, and comments at 152; the fields at 8 and
    // 72 are 64 bytes, 32 units, each.
    PutLe32(expected, 4, 0x01020304);
    PutUtf16(expected, 8, u"Fri Mar 15 17:42:00 2024");
    PutUtf16(expected, 72, u"Zo\u00EB");
    PutLe32(expected, 136, 170);
    PutLe32(expected, 140, 65);
    PutLe32(expected, 144, 42);
    PutLe32(expected, 148, 2);
    PutUtf16(expected, 152, u"line1\nline2 \u20AC");

    const auto bytes = PersonInfoBytes(p);
    EXPECT_EQ(AsString(bytes), expected);

    // Reading the image back and writing it again gives identical bytes, and the texts compare
    // equal.
    const PersonInfo back = PersonInfoFromBytes(bytes.data());
    EXPECT_EQ(AsString(PersonInfoBytes(back)), expected);
    EXPECT_EQ(back.NameText(), p.NameText());
    EXPECT_EQ(back.CommentsText(), p.CommentsText());
}

TEST(PersonInfo, TextsAreCutToTheirFieldsWithoutSplittingASurrogatePair)
{
    const wxString face = wxString::FromUTF8("\xF0\x9F\x98\x80"); // U+1F600, two units
    struct Case
    {
        const char* what;
        wxString text;
        std::u16string stored;
    };
    // The name keeps at most 31 units before its terminator; a surrogate pair that does not fit
    // whole is dropped, never split.
    const Case cases[] = {
        {"40 characters keep the first 31", wxString('n', 40), std::u16string(31, u'n')},
        {"a pair that would need unit 31 is dropped whole", wxString('a', 30) + face,
         std::u16string(30, u'a')},
        {"a pair ending at unit 31 is kept", wxString('a', 29) + face,
         std::u16string(29, u'a') + u"\U0001F600"},
        {"the text ends at its first NUL", wxString("ab") + wxUniChar(0) + "cd", u"ab"},
    };
    for (const Case& c : cases)
    {
        PersonInfo p;
        p.SetName(c.text);
        EXPECT_EQ(Units(p.name, PERSON_SHORT_TEXT_UNITS), c.stored) << c.what;
        // The last unit of the field is left zero in every case.
        EXPECT_EQ(p.name[PERSON_SHORT_TEXT_UNITS - 1], 0) << c.what;
    }

    PersonInfo p;
    // Comments keep at most 255 units, so a pair that would need units 254 and 255 is dropped.
    p.SetComments(wxString('c', 254) + face);
    EXPECT_EQ(Units(p.comments, PERSON_COMMENT_UNITS), std::u16string(254, u'c'));
    p.SetComments(wxString('c', 300));
    EXPECT_EQ(Units(p.comments, PERSON_COMMENT_UNITS).size(), 255u);
    p.SetName(wxString('a', 29) + face);
    // NameText decodes the kept pair back into the same character.
    EXPECT_EQ(p.NameText(), wxString('a', 29) + face);
}

TEST(PersonInfo, CountTexts)
{
    struct Case
    {
        const char* text;
        bool valid;
    };
    // Decimal digits with an optional plus and leading spaces pass; zero, a minus, trailing
    // characters, an empty text, hex and anything above 2147483647 fail.
    const Case cases[] = {
        {"25", true},         {"+25", true},        {"  25", true},  {"0", false},
        {"-3", false},        {"12a", false},       {"25 ", false},  {"", false},
        {"2147483647", true}, {"2147483648", false}, {"0x10", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidCount(c.text), c.valid) << '"' << c.text << '"';
}

TEST(PersonInfo, FillFromDetails)
{
    PersonInfo p;
    p.recordCount = 9;
    p.SetStartTime("old");

    PersonDetails d;
    d.name = wxString('N', 40);
    d.age = "12a";
    d.height = " 170";
    d.weight = "99999999999"; // a number, but not one the record can hold
    d.comments = "calm";
    FillPersonInfo(p, d);

    EXPECT_EQ(p.headerSize, 664);
    // Filling resets the record count and start time and sets the header size, whatever the record
    // held before.
    EXPECT_EQ(p.recordCount, 0u);
    EXPECT_EQ(p.StartTimeText(), "");
    EXPECT_EQ(p.NameText(), wxString('N', 31));
    // Invalid text and numbers too large for the field are both stored as 0, the same as not
    // entered.
    EXPECT_EQ(p.age, 0);
    EXPECT_EQ(p.height, 170);
    EXPECT_EQ(p.weight, 0);
    EXPECT_EQ(p.sex, 0);
    EXPECT_EQ(p.CommentsText(), "calm");

    d.age = "";
    d.weight = "+65";
    FillPersonInfo(p, d);
    EXPECT_EQ(p.age, 0);
    EXPECT_EQ(p.weight, 65);
}

TEST(PersonInfo, SexFollowsTheCurrentTexts)
{
    PersonInfo p;
    PersonDetails d;
    // Sex is matched against the current language texts: the first item gives 1, the second 2,
    // anything else 0.
    d.sex = LangText(10054);
    FillPersonInfo(p, d);
    EXPECT_EQ(p.sex, 1);
    d.sex = LangText(10055);
    FillPersonInfo(p, d);
    EXPECT_EQ(p.sex, 2);
    d.sex = "";
    FillPersonInfo(p, d);
    EXPECT_EQ(p.sex, 0);
    d.sex = "Other";
    FillPersonInfo(p, d);
    EXPECT_EQ(p.sex, 0);
}
