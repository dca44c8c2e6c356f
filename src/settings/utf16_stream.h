#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include <wx/string.h>

// UTF-16LE text as the settings and language files hold it. wchar_t is 32
// bits here, so files are read and written in explicit 16-bit units.
// Plain functions and a reader over a caller's stream: any thread, no shared
// state.

constexpr char16_t UTF16_BOM = 0xFEFF;

// Reads little-endian 16-bit units from a C stream opened in binary mode.
// A single byte left over at the end of the file counts as end of file, and
// so does a read error.
class Utf16Reader
{
public:
    explicit Utf16Reader(FILE* file) : m_file(file) {}

    // Next unit; false at end of file.
    bool ReadUnit(char16_t& unit);
    // Puts one unit back; the next ReadUnit returns it.
    void UnreadUnit(char16_t unit);
    // Next character: a surrogate pair is joined into one code point; a lone
    // surrogate comes back as its own value. units is 1 or 2.
    bool ReadChar(wchar_t& ch, int& units);

private:
    FILE* m_file;
    bool m_hasPending = false;
    char16_t m_pending = 0;
};

// Appends the units as little-endian bytes.
void AppendUtf16Le(std::string& bytes, const std::u16string& units);

// wxString <-> 16-bit units. Characters above U+FFFF become surrogate pairs
// and pairs become one character again; lone surrogates pass through
// unchanged, so whatever a file held survives a round trip.
std::u16string ToUtf16(const wxString& text);
wxString FromUtf16(const std::u16string& units);

// Opens path with the given fopen mode only when it names a regular file (or
// a link to one), so a directory, FIFO or device in its place is refused
// instead of failing later or blocking. Null when refused or not opened.
FILE* OpenRegularFile(const wxString& path, const char* mode);

// True when something other than a regular file stands at path.
bool IsNonRegularFile(const wxString& path);
