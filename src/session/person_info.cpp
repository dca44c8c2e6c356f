/*
 * Converts the patient record to and from its stored byte image, field by field at the struct's
 * own offsets, with little-endian integers and UTF-16LE text. It copies text between wxString and
 * the fixed zero-terminated UTF-16 fields, joining and splitting surrogate pairs. It also turns
 * the dialog's typed details into a record, parsing the counts and matching the sex text against
 * the current language.
 */
#include "session/person_info.h"

#include <climits>
#include <cstring>

#include "settings/ui_texts.h"

namespace
{
void PutU32(uint8_t* at, uint32_t v)
{
    // Lowest byte first: 664 is stored as 98 02 00 00.
    at[0] = static_cast<uint8_t>(v);
    at[1] = static_cast<uint8_t>(v >> 8);
    at[2] = static_cast<uint8_t>(v >> 16);
    at[3] = static_cast<uint8_t>(v >> 24);
}

uint32_t GetU32(const uint8_t* at)
{
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
           static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
}

void PutText(uint8_t* at, const char16_t* field, std::size_t units)
{
    for (std::size_t i = 0; i < units; ++i)
    {
        // Each unit is written low byte first, and every unit of the field is written, including
        // the zero padding, so the image always has the same size.
        at[2 * i] = static_cast<uint8_t>(field[i]);
        at[2 * i + 1] = static_cast<uint8_t>(field[i] >> 8);
    }
}

void GetText(char16_t* field, const uint8_t* at, std::size_t units)
{
    for (std::size_t i = 0; i < units; ++i)
        field[i] = static_cast<char16_t>(at[2 * i] | at[2 * i + 1] << 8);
}

// The number of a count field, or 0 when the text is not a whole number
// that fits the record's 32-bit field.
int32_t CountValue(const wxString& text)
{
    // ToLong needs the whole text to be a number, so "70kg" and "" give 0, as does a value outside
    // int32_t. Zero and negative numbers pass through unchanged; only IsValidCount rejects them.
    long v = 0;
    if (!text.ToLong(&v, 10) || v < INT32_MIN || v > INT32_MAX)
        return 0;
    return static_cast<int32_t>(v);
}
} // namespace

wxString PersonInfo::NameText() const
{
    return LoadUtf16Text(name, PERSON_SHORT_TEXT_UNITS);
}

wxString PersonInfo::StartTimeText() const
{
    return LoadUtf16Text(startTime, PERSON_SHORT_TEXT_UNITS);
}

wxString PersonInfo::CommentsText() const
{
    return LoadUtf16Text(comments, PERSON_COMMENT_UNITS);
}

void PersonInfo::SetName(const wxString& text)
{
    StoreUtf16Text(name, PERSON_SHORT_TEXT_UNITS, text);
}

void PersonInfo::SetStartTime(const wxString& text)
{
    StoreUtf16Text(startTime, PERSON_SHORT_TEXT_UNITS, text);
}

void PersonInfo::SetComments(const wxString& text)
{
    StoreUtf16Text(comments, PERSON_COMMENT_UNITS, text);
}

std::array<uint8_t, PERSON_INFO_SIZE> PersonInfoBytes(const PersonInfo& p)
{
    // The buffer starts zeroed. The offsets are the struct's own, fixed by the header's
    // static_asserts, and the bytes are written explicitly, so the image is the same whatever the
    // machine's byte order. Casting signed fields to uint32_t keeps their two's-complement bits.
    std::array<uint8_t, PERSON_INFO_SIZE> out{};
    uint8_t* b = out.data();
    PutU32(b + offsetof(PersonInfo, headerSize), static_cast<uint32_t>(p.headerSize));
    PutU32(b + offsetof(PersonInfo, recordCount), p.recordCount);
    PutText(b + offsetof(PersonInfo, startTime), p.startTime, PERSON_SHORT_TEXT_UNITS);
    PutText(b + offsetof(PersonInfo, name), p.name, PERSON_SHORT_TEXT_UNITS);
    PutU32(b + offsetof(PersonInfo, height), static_cast<uint32_t>(p.height));
    PutU32(b + offsetof(PersonInfo, weight), static_cast<uint32_t>(p.weight));
    PutU32(b + offsetof(PersonInfo, age), static_cast<uint32_t>(p.age));
    PutU32(b + offsetof(PersonInfo, sex), static_cast<uint32_t>(p.sex));
    PutText(b + offsetof(PersonInfo, comments), p.comments, PERSON_COMMENT_UNITS);
    return out;
}

PersonInfo PersonInfoFromBytes(const uint8_t* b)
{
    // Reads PERSON_INFO_SIZE bytes from b, so the caller must supply that many. Text is copied as
    // stored, and a field without a zero unit is later read up to its end by LoadUtf16Text.
    PersonInfo p;
    p.headerSize = static_cast<int32_t>(GetU32(b + offsetof(PersonInfo, headerSize)));
    p.recordCount = GetU32(b + offsetof(PersonInfo, recordCount));
    GetText(p.startTime, b + offsetof(PersonInfo, startTime), PERSON_SHORT_TEXT_UNITS);
    GetText(p.name, b + offsetof(PersonInfo, name), PERSON_SHORT_TEXT_UNITS);
    p.height = static_cast<int32_t>(GetU32(b + offsetof(PersonInfo, height)));
    p.weight = static_cast<int32_t>(GetU32(b + offsetof(PersonInfo, weight)));
    p.age = static_cast<int32_t>(GetU32(b + offsetof(PersonInfo, age)));
    p.sex = static_cast<int32_t>(GetU32(b + offsetof(PersonInfo, sex)));
    GetText(p.comments, b + offsetof(PersonInfo, comments), PERSON_COMMENT_UNITS);
    return p;
}

void StoreUtf16Text(char16_t* field, std::size_t units, const wxString& text)
{
    // Zeroed first so that everything after the copied text is zero units.
    std::memset(field, 0, units * sizeof(char16_t));
    if (units == 0)
        return;
    const std::size_t limit = units - 1; // the last unit stays the terminator
    std::size_t used = 0;
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it)
    {
        const uint32_t c = static_cast<uint32_t>((*it).GetValue());
        if (c == 0)
            break;
        // Code points above U+FFFF take two units: U+10437 gives v = 0x437, a high unit of 0xD801
        // and a low unit of 0xDC37.
        if (c > 0xFFFF)
        {
            // A pair that no longer fits is dropped whole, never halved.
            if (used + 2 > limit)
                break;
            const uint32_t v = c - 0x10000;
            field[used++] = static_cast<char16_t>(0xD800 + (v >> 10));
            field[used++] = static_cast<char16_t>(0xDC00 + (v & 0x3FF));
        }
        else
        {
            // Running out of room ends the copy, so nothing after the first character that does
            // not fit is stored.
            if (used + 1 > limit)
                break;
            field[used++] = static_cast<char16_t>(c);
        }
    }
}

wxString LoadUtf16Text(const char16_t* field, std::size_t units)
{
    wxString out;
    for (std::size_t i = 0; i < units && field[i] != 0; ++i)
    {
        const uint32_t u = field[i];
        // A high half followed by a low half inside the field is joined: 0xD801, 0xDC37 gives
        // 0x10000 + (1 << 10) + 0x37 = U+10437.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units && field[i + 1] >= 0xDC00 &&
            field[i + 1] <= 0xDFFF)
        {
            const uint32_t low = field[++i];
            out += wxUniChar(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
        }
        else if (u >= 0xD800 && u <= 0xDFFF)
        {
            out += wxUniChar(0xFFFD); // a lone half of a pair from a foreign file
        }
        else
        {
            out += wxUniChar(u);
        }
    }
    return out;
}

bool IsValidCount(const wxString& text)
{
    long v = 0;
    // "12a", "0" and "-5" fail, while "175" passes. The upper bound matters where long is 64 bits.
    return text.ToLong(&v, 10) && v > 0 && v <= INT32_MAX;
}

void FillPersonInfo(PersonInfo& person, const PersonDetails& details)
{
    // Clearing first makes the record count and start time zero and leaves an unmatched sex at 0.
    person.Clear();
    person.SetName(details.name);
    person.height = CountValue(details.height);
    person.weight = CountValue(details.weight);
    person.age = CountValue(details.age);
    // Nothing chosen is "" and must stay 0 even if a language leaves a text empty.
    if (!details.sex.empty() && details.sex == LangText(10054))
        person.sex = 1;
    else if (!details.sex.empty() && details.sex == LangText(10055))
        person.sex = 2;
    person.SetComments(details.comments);
}
