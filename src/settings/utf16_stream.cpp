/*
 * Converts between wxString and UTF-16 units, and reads little-endian units from a C stream.
 * Utf16Reader holds at most one pushed-back unit. ReadChar puts a unit back when a high surrogate
 * is not followed by a low one, so that unit is read again as the next character. ToUtf16 and
 * FromUtf16 split and join surrogate pairs. OpenRegularFile checks the path before fopen.
 */
#include "settings/utf16_stream.h"

#include <wx/filefn.h>
#include <wx/filename.h>

namespace
{
bool IsHighSurrogate(uint32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(uint32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }
} // namespace

bool Utf16Reader::ReadUnit(char16_t& unit)
{
    // A unit put back by UnreadUnit comes before anything more from the file.
    if (m_hasPending)
    {
        m_hasPending = false;
        unit = m_pending;
        return true;
    }
    const int lo = std::getc(m_file);
    if (lo == EOF)
        return false;
    const int hi = std::getc(m_file);
    // An odd trailing byte is dropped: the half unit counts as end of file.
    if (hi == EOF)
        return false;
    // Low byte first: bytes 0x41 0x00 give the unit 0x0041.
    unit = static_cast<char16_t>(lo | (hi << 8));
    return true;
}

void Utf16Reader::UnreadUnit(char16_t unit)
{
    m_pending = unit;
    m_hasPending = true;
}

bool Utf16Reader::ReadChar(wchar_t& ch, int& units)
{
    char16_t first = 0;
    if (!ReadUnit(first))
        return false;
    ch = first;
    units = 1;
    if (!IsHighSurrogate(first))
        return true;
    char16_t second = 0;
    // A high surrogate at end of file is returned alone, with units 1.
    if (!ReadUnit(second))
        return true;
    if (!IsLowSurrogate(second))
    {
        UnreadUnit(second);
        return true;
    }
    // E.g. D83D DE00: (0x3D << 10) + 0x200 + 0x10000 = 0x1F600.
    ch = static_cast<wchar_t>(0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00));
    units = 2;
    return true;
}

void AppendUtf16Le(std::string& bytes, const std::u16string& units)
{
    bytes.reserve(bytes.size() + units.size() * 2);
    for (char16_t u : units)
    {
        bytes.push_back(static_cast<char>(u & 0xFF));
        bytes.push_back(static_cast<char>(u >> 8));
    }
}

std::u16string ToUtf16(const wxString& text)
{
    const std::wstring wide = text.ToStdWstring();
    std::u16string units;
    units.reserve(wide.size());
    for (wchar_t ch : wide)
    {
        const uint32_t c = static_cast<uint32_t>(ch);
        if (c < 0x10000)
        {
            units.push_back(static_cast<char16_t>(c));
        }
        else if (c <= 0x10FFFF)
        {
            // E.g. U+1F600: v = 0xF600, high 0xD800 + 0x3D = 0xD83D, low 0xDC00 + 0x200 = 0xDE00.
            const uint32_t v = c - 0x10000;
            units.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
        }
        else
        {
            // Values above U+10FFFF have no UTF-16 form and become the replacement character
            // U+FFFD.
            units.push_back(0xFFFD);
        }
    }
    return units;
}

wxString FromUtf16(const std::u16string& units)
{
    std::wstring text;
    text.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i)
    {
        const uint32_t u = units[i];
        if (IsHighSurrogate(u) && i + 1 < units.size() && IsLowSurrogate(units[i + 1]))
        {
            text.push_back(static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00)));
            ++i;
        }
        else
        {
            text.push_back(static_cast<wchar_t>(u));
        }
    }
    return wxString(text);
}

bool IsNonRegularFile(const wxString& path)
{
    // True when something stands at the path but FileExists does not count it as a file.
    return wxFileName::Exists(path) && !wxFileName::FileExists(path);
}

FILE* OpenRegularFile(const wxString& path, const char* mode)
{
    // An empty path is refused before any file-system call.
    if (path.empty() || IsNonRegularFile(path))
        return nullptr;
    return wxFopen(path, mode);
}
