#pragma once

#include <vector>

#include <wx/dialog.h>
#include <wx/string.h>

class wxButton;
class wxListBox;

// The language dialog: a list of the languages whose files are found under Locale/
// (every Locale/ directory of LanguageDirectories, language_file.h),
// OK and Cancel. ChooseLanguage (language_choice.h) shows it modally and
// reads GetChosenName afterwards. GUI thread only.
class LngDialog : public wxDialog
{
public:
    LngDialog(wxWindow* parent, wxWindowID id);

    // Lists every *.lng file below the directories (sub-directories and
    // hidden files included), each entry (its path relative to the directory
    // it was found in) once, shown by its language's name
    // (LanguageDisplayNames) sorted by that name, and selects the first. A
    // missing directory adds nothing.
    void ListLanguageFiles(const std::vector<wxString>& dirs);
    // The listed entries, in the list's order.
    const std::vector<wxString>& Entries() const { return m_entries; }
    // Selects the entry equal to name; no match, or an empty name, leaves
    // the selection as it was.
    void SelectLanguageEntry(const wxString& name);

    // The entry (not the shown name) the user confirmed with OK; empty
    // until then.
    const wxString& GetChosenName() const { return m_chosenName; }

private:
    void OnOk(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    // Ends the dialog with code; outside a modal run (as in tests driving
    // the dialog from a modal hook) it only records the code.
    void Finish(int code);

    wxButton* m_cancelButton;
    wxListBox* m_listBox;
    wxButton* m_okButton;
    wxString m_chosenName;
    std::vector<wxString> m_entries;
};
