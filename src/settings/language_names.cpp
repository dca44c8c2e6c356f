/*
 * Maps language file entries to the names the dialog shows, and picks the entry that matches the
 * environment's message locale.
 */
#include "settings/language_names.h"

#include <map>

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/utils.h>

std::vector<wxString> LanguageDisplayNames(const std::vector<wxString>& entries)
{
    std::vector<wxString> names;
    std::map<wxString, int> uses;
    for (const wxString& entry : entries)
    {
        names.push_back(wxFileName(entry).GetName());
        // Counted case-insensitively, so "Deutsch.lng" and "sub/deutsch.lng" both show their whole
        // entry.
        ++uses[names.back().Lower()];
    }
    for (size_t i = 0; i < names.size(); ++i)
        if (uses[names[i].Lower()] > 1)
            names[i] = entries[i];
    return names;
}

wxString MessagesLocale()
{
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
    {
        wxString value;
        // A variable that is set but empty is passed over, so LANG still counts under an empty
        // LC_ALL.
        if (wxGetEnv(variable, &value) && !value.empty())
            return value;
    }
    return wxString();
}

wxString LanguageEntryForLocale(const wxString& locale, const std::vector<wxString>& entries)
{
    // Only the language counts: "de_AT.UTF-8@euro" reads Deutsch too.
    const wxString language = locale.BeforeFirst('_').BeforeFirst('.').BeforeFirst('@');
    if (language.empty() || language == "C" || language == "POSIX")
        return wxString();
    const wxLanguageInfo* info = wxLocale::FindLanguageInfo(language);
    if (!info)
        return wxString();
    const std::vector<wxString> names = LanguageDisplayNames(entries);
    for (size_t i = 0; i < entries.size(); ++i)
    {
        // Entries shown by their whole path never match here; the first match in entries order
        // wins.
        if (names[i].CmpNoCase(info->DescriptionNative) == 0 || names[i].CmpNoCase(info->Description) == 0)
            return entries[i];
    }
    return wxString();
}
