/*
 * A modal dialog that lists the .lng files below the language directories and returns the one the
 * user picks. The caller fills it with ListLanguageFiles, may preselect an entry with
 * SelectLanguageEntry, then shows it. m_entries holds the entries in list box order, so a list
 * index is also an index into m_entries. OK copies the selected entry to m_chosenName, and both
 * buttons close the dialog through Finish.
 */
#include "settings/lng_dialog.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>

#include "settings/language_names.h"
#include "settings/ui_texts.h"

namespace
{
const long ID_BUTTON1 = wxNewId();  // OK
const long ID_BUTTON2 = wxNewId();  // Cancel
const long ID_LISTBOX1 = wxNewId();
} // namespace

LngDialog::LngDialog(wxWindow* parent, wxWindowID id)
    : wxDialog(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX, "id")
{
    SetClientSize(wxSize(313, 341));
    m_cancelButton = new wxButton(this, ID_BUTTON2, wxEmptyString, wxPoint(176, 296),
                                  wxDefaultSize, 0, wxDefaultValidator, "ID_BUTTON2");
    m_listBox = new wxListBox(this, ID_LISTBOX1, wxPoint(24, 16), wxSize(264, 264), 0, nullptr,
                              wxLB_SINGLE, wxDefaultValidator, "ID_LISTBOX1");
    m_okButton = new wxButton(this, ID_BUTTON1, wxEmptyString, wxPoint(48, 296), wxDefaultSize,
                              0, wxDefaultValidator, "ID_BUTTON1");
    // The default button answers Enter.
    m_okButton->SetDefault();

    // The labels come from the table LangText serves at construction, so they follow the language
    // loaded before the dialog is made.
    SetTitle(LangText(10169));
    m_okButton->SetLabel(LangText(10004));
    m_cancelButton->SetLabel(LangText(10005));

    Connect(ID_BUTTON1, wxEVT_COMMAND_BUTTON_CLICKED, wxCommandEventHandler(LngDialog::OnOk));
    Connect(ID_BUTTON2, wxEVT_COMMAND_BUTTON_CLICKED, wxCommandEventHandler(LngDialog::OnCancel));
    // The close box and Escape act as the Cancel button.
    SetEscapeId(ID_BUTTON2);
}

void LngDialog::ListLanguageFiles(const std::vector<wxString>& dirs)
{
    wxArrayString names;
    for (const wxString& dir : dirs)
    {
        if (!wxDirExists(dir))
            continue;
        wxArrayString files;
        // Linked directories are not entered: two links back to Locale/ would
        // make the walk branch until the path length runs out.
        wxDir::GetAllFiles(dir, &files, "*.lng", wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN | wxDIR_NO_FOLLOW);
        // With the separator ensured, stripping the prefix leaves an entry like "sub/Extra.lng",
        // relative to its Locale/ directory; a path that does not start with the prefix stays
        // whole.
        wxString prefix = dir;
        if (!prefix.EndsWith(wxFILE_SEP_PATH))
            prefix += wxFILE_SEP_PATH;
        for (const wxString& file : files)
        {
            wxString relative;
            const wxString name = file.StartsWith(prefix, &relative) ? relative : file;
            // A name in several directories loads from the first of them
            // (ReadLanguageFile), so it is one entry.
            if (names.Index(name, true) == wxNOT_FOUND)
                names.Add(name);
        }
    }
    m_entries.assign(names.begin(), names.end());
    std::vector<wxString> shown = LanguageDisplayNames(m_entries);
    // Sorted by the names a user reads.
    std::vector<size_t> order(m_entries.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Sorting indices rather than names keeps each entry paired with its shown name; m_entries is
    // rebuilt in the same order as the list box.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return shown[a].CmpNoCase(shown[b]) < 0; });
    std::vector<wxString> sortedEntries;
    for (size_t i : order)
    {
        sortedEntries.push_back(m_entries[i]);
        m_listBox->Append(shown[i]);
    }
    m_entries = std::move(sortedEntries);
    // The first item is selected so that OK works without a click.
    if (m_listBox->GetCount() > 0)
        m_listBox->SetSelection(0);
}

void LngDialog::SelectLanguageEntry(const wxString& name)
{
    if (name.empty())
        return;
    for (size_t i = 0; i < m_entries.size(); ++i)
    {
        // Exact, case-sensitive match; an unknown name leaves the selection as it was.
        if (m_entries[i] == name)
        {
            m_listBox->SetSelection(static_cast<int>(i));
            return;
        }
    }
}

void LngDialog::OnOk(wxCommandEvent&)
{
    // Cleared first so that no earlier choice survives a click made without a selection.
    m_chosenName.clear();
    const int selection = m_listBox->GetSelection();
    if (selection == wxNOT_FOUND)
    {
        // Without a selection, text 10170 is shown and the dialog stays open.
        wxMessageBox(LangText(10170), wxEmptyString, wxOK | wxCENTRE, nullptr);
        return;
    }
    m_chosenName = m_entries[static_cast<size_t>(selection)];
    Finish(wxID_OK);
}

void LngDialog::OnCancel(wxCommandEvent&)
{
    Finish(wxID_CANCEL);
}

void LngDialog::Finish(int code)
{
    // EndModal applies only while ShowModal runs; otherwise the code is just kept for
    // GetReturnCode.
    if (IsModal())
        EndModal(code);
    else
        SetReturnCode(code);
}
