/*
 * Loads language files into the table LangText serves and keeps the chosen entry under
 * General/language in the settings object. At start-up InitUiTexts loads the stored entry, or puts
 * an empty key in place and lets the user choose.
 */
#include "settings/language_choice.h"

#include <wx/msgdlg.h>

#include "settings/ini_file.h"
#include "settings/language_file.h"
#include "settings/language_names.h"
#include "settings/lng_dialog.h"

namespace
{
const char* const SECTION = "General";
const char* const KEY = "language";
} // namespace

bool LoadLanguageFile(const wxString& name, UiTextTable& table)
{
    const LanguageFileResult result = ReadLanguageFile(name, table);
    // The table already holds the built-in texts here, so a file without the mark still counts as
    // opened.
    if (result == LanguageFileResult::NoByteOrderMark)
        wxMessageBox(LangText(10000));
    return result != LanguageFileResult::NotOpened;
}

bool LoadLanguage(const wxString& name)
{
    return LoadLanguageFile(name, LanguageTable());
}

bool ChooseLanguage(wxWindow* parent)
{
    LngDialog dialog(parent, wxID_ANY);
    dialog.ListLanguageFiles(LanguageDirectories());
    CIniFile* ini = GetIniFile();
    wxString stored;
    // Nothing chosen yet: the language the system is set to, if there is a
    // file for it.
    if (ini->GetString(SECTION, KEY, stored) && !stored.empty())
        dialog.SelectLanguageEntry(stored);
    else
        dialog.SelectLanguageEntry(LanguageEntryForLocale(MessagesLocale(), dialog.Entries()));
    if (dialog.ShowModal() != wxID_OK)
        return false;
    const wxString chosen = dialog.GetChosenName();
    if (chosen.empty() || chosen == stored)
        return false;
    LoadLanguage(chosen);
    ini->SetString(SECTION, KEY, chosen, false);
    return true;
}

void InitUiTexts()
{
    CIniFile* ini = GetIniFile();
    ini->AddSection(SECTION);
    wxString language;
    if (ini->GetString(SECTION, KEY, language) && !language.empty())
    {
        LoadLanguage(language);
        return;
    }
    // Creates the key with an empty value so that the update-only store in ChooseLanguage finds
    // it. The new value equals the empty one just created, so this alone marks nothing modified.
    ini->SetString(SECTION, KEY, language, true);
    // No window exists yet that would need new labels.
    ChooseLanguage(nullptr);
}
