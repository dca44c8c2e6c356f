/*
 * Finds, checks and parses language files into a UiTextTable. ReadLanguageFile resets the table to
 * the built-in texts and opens the file through OpenLanguageFile, which searches the base
 * directories held in s_baseDirectories. It hands the stream to ParseLanguageFile only after a
 * UTF-16 byte order mark. ParseLanguageFile reads one character at a time, building each line in a
 * buffer and storing its entry when the line ends.
 */
#include "settings/language_file.h"

#include <algorithm>
#include <climits>
#include <cwchar>
#include <cwctype>

#include <wx/filename.h>

#include "settings/program_dir.h"
#include "settings/utf16_stream.h"

namespace
{
std::vector<wxString> s_baseDirectories;

bool IsSpace(wchar_t c)
{
    return std::iswspace(static_cast<wint_t>(c)) != 0;
}

void StripTrailingSpace(std::wstring& text)
{
    size_t end = text.size();
    while (end > 0 && IsSpace(text[end - 1]))
        --end;
    text.resize(end);
}

// As _wtoi: leading white space, an optional sign, then decimal digits up to
// the first other character. Values beyond int saturate instead of
// overflowing.
int ParseId(const std::wstring& text)
{
    size_t i = 0;
    while (i < text.size() && IsSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-'))
        negative = text[i++] == L'-';
    long long value = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i)
        value = std::min<long long>(value * 10 + (text[i] - L'0'), INT_MAX + 1LL);
    if (negative)
        value = -value;
    return static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, value)));
}

size_t Utf16Units(const std::wstring& text)
{
    size_t units = 0;
    for (wchar_t c : text)
        units += static_cast<uint32_t>(c) > 0xFFFF ? 2 : 1;
    return units;
}

FILE* OpenLanguageFile(const wxString& name)
{
    if (name.empty())
        return nullptr;
    if (wxFileName(name).IsAbsolute())
        return OpenRegularFile(name, "rb");
    // Each base is tried as it is and then with Locale/ before the next base, so an earlier base's
    // Locale/ wins over a later base itself.
    for (const wxString& base : LanguageBaseDirectories())
    {
        if (FILE* file = OpenRegularFile(base + wxFILE_SEP_PATH + name, "rb"))
            return file;
        if (FILE* file = OpenRegularFile(base + wxFILE_SEP_PATH + "Locale" + wxFILE_SEP_PATH + name, "rb"))
            return file;
    }
    return nullptr;
}
} // namespace

int ParseLanguageFile(UiTextTable& table, FILE* file)
{
    Utf16Reader reader(file);
    std::wstring line;       // id, a NUL in place of the "=", then the text
    size_t lineUnits = 0;    // the same in 16-bit units, for the length limit
    size_t textStart = std::wstring::npos;
    bool skipSpace = true;
    bool inComment = false;
    int taken = 0;

    const auto endLine = [&]() {
        // A line without "=" has no text start and is dropped.
        if (textStart != std::wstring::npos)
        {
            std::wstring text = line.substr(textStart);
            // A NUL read from the file ends the text, as in any C string.
            text.resize(std::wcslen(text.c_str()));
            StripTrailingSpace(text);
            // The id ends one before textStart, at the NUL that stands for the "=".
            const int id = ParseId(line.substr(0, textStart - 1));
            if (IsAcceptableUiText(id, text))
            {
                table[id] = text;
                ++taken;
            }
        }
        line.clear();
        lineUnits = 0;
        textStart = std::wstring::npos;
        skipSpace = true;
        inComment = false;
    };

    wchar_t c = 0;
    int units = 0;
    while (reader.ReadChar(c, units))
    {
        if (c == L'\r' || c == L'\n')
        {
            endLine();
            continue;
        }
        if (inComment)
            continue;
        // A ";" starts a comment even inside the id; once the line has its "=", another "=" does
        // too.
        if (c == L';' || (c == L'=' && textStart != std::wstring::npos))
        {
            inComment = true;
            continue;
        }
        if (skipSpace && IsSpace(c))
            continue;
        skipSpace = false;
        if (c == L'=')
        {
            // The units are recounted from the stripped id, so spaces before "=" do not use up the
            // limit; the NUL then counts as the "=". An id of 1023 units thus gives 1024 and ends
            // the whole file, returning the entries taken so far.
            StripTrailingSpace(line);
            lineUnits = Utf16Units(line);
            if (lineUnits + 1 > static_cast<size_t>(LANGUAGE_LINE_MAX))
                return taken;
            line.push_back(L'\0');
            ++lineUnits;
            textStart = line.size();
            skipSpace = true;
            continue;
        }
        if (units == 1 && c >= 0xD800 && c <= 0xDFFF)
            c = 0xFFFD; // a surrogate without its partner is no character
        if (lineUnits + units > static_cast<size_t>(LANGUAGE_LINE_MAX))
            return taken;
        line.push_back(c);
        lineUnits += units;
    }
    if (inComment)
        endLine();
    return taken;
}

LanguageFileResult ReadLanguageFile(const wxString& name, UiTextTable& table)
{
    // The reset comes first, so a missing file or one without the mark leaves exactly the built-in
    // texts.
    table = DefaultUiTextTable();
    FILE* file = OpenLanguageFile(name);
    if (!file)
        return LanguageFileResult::NotOpened;
    LanguageFileResult result = LanguageFileResult::NoByteOrderMark;
    Utf16Reader reader(file);
    char16_t first = 0;
    // An empty file fails this read and reports NoByteOrderMark, not NotOpened.
    if (reader.ReadUnit(first) && first == UTF16_BOM)
    {
        ParseLanguageFile(table, file);
        result = LanguageFileResult::Read;
    }
    std::fclose(file);
    return result;
}

std::vector<wxString> LanguageBaseDirectories()
{
    // The program directory is asked for again on each call rather than kept.
    if (s_baseDirectories.empty())
        return {ProgramDirectory()};
    return s_baseDirectories;
}

void SetLanguageBaseDirectories(const std::vector<wxString>& dirs)
{
    s_baseDirectories = dirs;
}

void SetLanguageBaseDirectory(const wxString& dir)
{
    SetLanguageBaseDirectories(dir.empty() ? std::vector<wxString>() : std::vector<wxString>{dir});
}

std::vector<wxString> LanguageDirectories()
{
    std::vector<wxString> dirs;
    for (const wxString& base : LanguageBaseDirectories())
        dirs.push_back(base + wxFILE_SEP_PATH + "Locale");
    return dirs;
}
