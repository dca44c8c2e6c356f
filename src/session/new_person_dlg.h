#pragma once

#include <ctime>
#include <functional>

#include <wx/dialog.h>

#include "session/person_info.h"

class wxButton;
class wxComboBox;
class wxStaticBox;
class wxStaticText;
class wxTextCtrl;

// The patient details dialog. In information mode it edits the details of
// a running session; in save mode it also asks for the file name under
// which an ended session is saved. It writes no file and changes no
// PersonInfo: the caller reads the results after ShowModal returned
// wxID_OK.
//
// Thread rules: GUI thread only.
class NewPersonDlg : public wxDialog
{
public:
    enum
    {
        ID_GROUPBOX = 1010,
        ID_NAME_LABEL = 1012,
        ID_AGE_LABEL = 1013,
        ID_WEIGHT_LABEL = 1014,
        ID_HEIGHT_LABEL = 1015,
        ID_COMMENTS_LABEL = 1016,
        ID_NAME = 1017,
        ID_AGE = 1018,
        ID_HEIGHT = 1020,
        ID_WEIGHT = 1021,
        ID_COMMENTS = 1022,
        ID_FILE_LABEL = 1025,
        ID_FILE = 1026,
        ID_SEX_LABEL = 1035,
        ID_SEX = 1037,
        ID_OK = 1004,
        ID_CANCEL = 1005,
    };

    // fontSize: the point size of the dialog's texts; 0 for the toolkit's
    // normal font size.
    NewPersonDlg(wxWindow* parent, wxWindowID id, const wxString& title,
                 const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                 long style = wxCAPTION, int fontSize = 0);

    void SetSaveMode();
    void SetInfoMode(const PersonInfo* person);
    void FillFromPersonInfo(const PersonInfo* person);
    // Information mode: the figures of the running session, shown under
    // the details.
    void SetFiguresText(const wxString& text);
    // The fields exactly as typed before (a failed save asks again), and the
    // file name chosen then.
    void FillFromDetails(const PersonDetails& details, const wxString& fileName);

    // Results, valid after ShowModal returned wxID_OK.
    bool IsRealTime() const { return m_realTime; }
    bool IsSaveChosen() const { return m_saveChosen; }
    // Not GetName: that is wxWindow's window-name accessor, which must keep
    // returning "dialog".
    wxString GetPersonName() const { return m_name; }
    wxString GetAge() const { return m_age; }
    wxString GetHeight() const { return m_height; }
    wxString GetWeight() const { return m_weight; }
    wxString GetComments() const { return m_comments; }
    wxString GetSex() const { return m_sex; }
    wxString GetFileName() const { return m_fileName; }
    PersonDetails GetDetails() const;
    // What the fields hold now, accepted or not: for a session that ends
    // while the dialog is still open.
    PersonDetails GetTypedDetails() const;

    // The band across the top of the dialog, above the details box, where no
    // control lies: in screen coordinates.
    wxRect ClearBandOnScreen() const;

    // The clock of the proposed file name (calendar seconds); tests set one.
    void SetClock(std::function<time_t()> clock) { m_clock = std::move(clock); }

private:
    void CreateControls(int fontSize);
    void ProposeFileName(const wxString& name);
    bool CheckCount(const wxString& text, int messageId);

    void OnOk(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnNameUpdateUI(wxUpdateUIEvent& event);
    void OnClose(wxCloseEvent& event);

    // Ends the modal run without accepting; in save mode only once the user
    // confirmed that the data is not to be saved.
    void EndWithoutAccepting(bool ask);

    wxStaticBox* m_groupBox = nullptr;
    wxTextCtrl* m_nameField = nullptr;
    wxTextCtrl* m_ageField = nullptr;
    wxComboBox* m_sexChoice = nullptr;
    wxTextCtrl* m_heightField = nullptr;
    wxTextCtrl* m_weightField = nullptr;
    wxTextCtrl* m_commentsField = nullptr;
    wxStaticText* m_fileLabel = nullptr;
    wxTextCtrl* m_fileField = nullptr;
    wxStaticText* m_figuresText = nullptr;
    wxButton* m_okButton = nullptr;
    wxButton* m_cancelButton = nullptr;

    bool m_realTime = true;
    bool m_saveChosen = true;
    wxString m_name;
    wxString m_age;
    wxString m_height;
    wxString m_weight;
    wxString m_comments;
    wxString m_fileName;
    wxString m_sex;

    wxString m_lastName;
    bool m_saveMode = false;
    bool m_infoMode = false;
    std::function<time_t()> m_clock;

    wxDECLARE_EVENT_TABLE();
};
