#pragma once

#include <string>

// Bytes of UTF-16LE text as the settings and language files hold it; the
// byte order mark is only there when the text starts with u"\uFEFF".
inline std::string Utf16Le(const std::u16string& text)
{
    std::string bytes;
    for (char16_t u : text)
    {
        bytes.push_back(static_cast<char>(u & 0xFF));
        bytes.push_back(static_cast<char>(u >> 8));
    }
    return bytes;
}

// The same with the byte order mark in front.
inline std::string Utf16File(const std::u16string& text)
{
    return Utf16Le(u"\uFEFF" + text);
}

// An ASCII string as 16-bit units.
inline std::u16string Ascii16(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}
