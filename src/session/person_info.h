#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include <wx/string.h>

constexpr int PERSON_INFO_SIZE = 664;
constexpr int PERSON_SHORT_TEXT_UNITS = 32; // start time and name: 31 units + NUL
constexpr int PERSON_COMMENT_UNITS = 256;   // comments: 255 units + NUL

// The patient record of a slot, which is also the header of a session file.
// Text fields are UTF-16 code units, filled from the start and padded with
// zero units; the last unit of each field is always zero.
//
// Thread rules: a plain value; the frame's copies belong to the GUI thread.
struct PersonInfo
{
    int32_t headerSize = PERSON_INFO_SIZE;
    uint32_t recordCount = 0;
    char16_t startTime[PERSON_SHORT_TEXT_UNITS] = {};
    char16_t name[PERSON_SHORT_TEXT_UNITS] = {};
    int32_t height = 0; // cm, 0 when not given
    int32_t weight = 0; // kg, 0 when not given
    int32_t age = 0;    // 0 when not given
    int32_t sex = 0;    // 0 not given, 1 male, 2 female
    char16_t comments[PERSON_COMMENT_UNITS] = {};

    // Back to the empty record: all zero except headerSize.
    void Clear() { *this = PersonInfo(); }

    wxString NameText() const;
    wxString StartTimeText() const;
    wxString CommentsText() const;
    void SetName(const wxString& text);
    void SetStartTime(const wxString& text);
    void SetComments(const wxString& text);
};

// The record's bytes are the file header, so its layout must not drift.
static_assert(sizeof(PersonInfo) == PERSON_INFO_SIZE, "PersonInfo must be 664 bytes");
static_assert(offsetof(PersonInfo, recordCount) == 4, "PersonInfo layout");
static_assert(offsetof(PersonInfo, startTime) == 8, "PersonInfo layout");
static_assert(offsetof(PersonInfo, name) == 72, "PersonInfo layout");
static_assert(offsetof(PersonInfo, height) == 136, "PersonInfo layout");
static_assert(offsetof(PersonInfo, weight) == 140, "PersonInfo layout");
static_assert(offsetof(PersonInfo, age) == 144, "PersonInfo layout");
static_assert(offsetof(PersonInfo, sex) == 148, "PersonInfo layout");
static_assert(offsetof(PersonInfo, comments) == 152, "PersonInfo layout");

// The record as stored in a session file: little-endian integers and
// UTF-16LE text, whatever the byte order of this machine.
std::array<uint8_t, PERSON_INFO_SIZE> PersonInfoBytes(const PersonInfo& person);
// Reads a stored header back (the inverse of PersonInfoBytes).
PersonInfo PersonInfoFromBytes(const uint8_t* bytes);

// Copies text into a field of `units` UTF-16 units: up to the text's first
// NUL, at most units - 1 units, never half of a surrogate pair; the rest of
// the field is zeroed.
void StoreUtf16Text(char16_t* field, std::size_t units, const wxString& text);
// The text of a field up to its first zero unit (or its end).
wxString LoadUtf16Text(const char16_t* field, std::size_t units);

// A count typed into the dialog (age, height, weight): the whole text is a
// base-10 number (leading blanks and a sign allowed), greater than 0 and
// small enough for the record's 32-bit field.
bool IsValidCount(const wxString& text);

// The patient details as typed into the dialog, before they become a record.
struct PersonDetails
{
    wxString name;
    wxString age;
    wxString height;
    wxString weight;
    wxString comments;
    wxString sex; // the text shown by the sex choice, "" when none chosen
};

// Replaces the record with the details: empty record, then name and
// comments cut to their fields, numbers stored only when the whole text is a
// number that fits (else 0), sex matched against the current language's
// texts for male and female. Record count and start time stay zero.
void FillPersonInfo(PersonInfo& person, const PersonDetails& details);
