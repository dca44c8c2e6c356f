/*
 * Looks up user-visible texts by id in the loaded language table and falls back to the built-in
 * English array. s_languageTable is the one shared state: LanguageTable hands it out for loading,
 * and LangText reads it. ParseConversions guards the few printf-style texts, so a language text
 * for a format id is accepted, or formatted, only when its int conversions fit.
 */
#include "settings/ui_texts.h"

namespace
{
UiTextTable s_languageTable;

bool IsDigit(wchar_t c)
{
    return c >= L'0' && c <= L'9';
}

// Appends one letter per conversion of a printf format ('d' for %d and %i).
// False for anything this program never passes or that could misuse the
// arguments: other conversions, '*', '$', length modifiers, fields wider
// than two digits, a '%' at the end.
bool ParseConversions(const std::wstring& text, std::wstring& kinds)
{
    kinds.clear();
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != L'%')
            continue;
        // A '%' as the last character has no conversion letter, so the whole text is refused.
        if (++i >= text.size())
            return false;
        if (text[i] == L'%')
            continue;
        while (i < text.size() && std::wstring(L"-+ 0").find(text[i]) != std::wstring::npos)
            ++i;
        // The check fires on a third digit, so %12d passes and %123d fails; the precision loop
        // below keeps the same limit.
        for (int digits = 0; i < text.size() && IsDigit(text[i]); ++digits, ++i)
            if (digits == 2)
                return false;
        if (i < text.size() && text[i] == L'.')
        {
            ++i;
            for (int digits = 0; i < text.size() && IsDigit(text[i]); ++digits, ++i)
                if (digits == 2)
                    return false;
        }
        // Only 'd' or 'i' may end a conversion, and both are recorded as 'd', so %i in one text
        // matches %d in the other.
        if (i >= text.size() || (text[i] != L'd' && text[i] != L'i'))
            return false;
        kinds.push_back(L'd');
    }
    return true;
}

int ConversionCount(int id)
{
    std::wstring kinds;
    // -1 for a text that fails to parse, which never equals the argument count FormatLangText asks
    // for.
    return ParseConversions(LangText(id), kinds) ? static_cast<int>(kinds.size()) : -1;
}
} // namespace

bool IsUiTextId(int id)
{
    // The range check comes first, so the array index is always within its UI_TEXT_SLOTS entries.
    return id >= UI_TEXT_FIRST && id <= UI_TEXT_LAST && DEFAULT_UI_TEXTS[id - UI_TEXT_FIRST] != nullptr;
}

int UiTextCount()
{
    int count = 0;
    for (const wchar_t* text : DEFAULT_UI_TEXTS)
        count += text != nullptr;
    return count;
}

const wchar_t* DefaultUiText(int id)
{
    return IsUiTextId(id) ? DEFAULT_UI_TEXTS[id - UI_TEXT_FIRST] : L"";
}

const wchar_t* LangText(int id)
{
    if (!IsUiTextId(id))
        return L"";
    const auto it = s_languageTable.find(id);
    if (it != s_languageTable.end())
        return it->second.c_str();
    return DefaultUiText(id);
}

UiTextTable DefaultUiTextTable()
{
    UiTextTable table;
    for (int id = UI_TEXT_FIRST; id <= UI_TEXT_LAST; ++id)
        if (IsUiTextId(id))
            table.emplace_hint(table.end(), id, DefaultUiText(id));
    return table;
}

UiTextTable& LanguageTable()
{
    return s_languageTable;
}

bool IsFormatTextId(int id)
{
    switch (id)
    {
    case 10036:
    case 10041:
    case 10073:
    case 10074:
    case 10077:
    case 10082:
    case 10083:
    case 10097:
    case 10158:
    case 10159:
        return true;
    default:
        return false;
    }
}

bool FormatConversionsMatch(const std::wstring& text, const std::wstring& reference)
{
    std::wstring textKinds;
    std::wstring referenceKinds;
    return ParseConversions(text, textKinds) && ParseConversions(reference, referenceKinds) &&
           textKinds == referenceKinds;
}

bool IsAcceptableUiText(int id, const std::wstring& text)
{
    if (!IsUiTextId(id) || text.empty())
        return false;
    return !IsFormatTextId(id) || FormatConversionsMatch(text, DefaultUiText(id));
}

wxString FormatLangText(int id, int value)
{
    // The text is formatted only when it has exactly one conversion for the one int; otherwise it
    // is returned unformatted.
    if (!IsFormatTextId(id) || ConversionCount(id) != 1)
        return LangText(id);
    return wxString::Format(wxString(LangText(id)), value);
}

wxString FormatLangText(int id, int first, int second)
{
    if (!IsFormatTextId(id) || ConversionCount(id) != 2)
        return LangText(id);
    return wxString::Format(wxString(LangText(id)), first, second);
}
