/*
 * Builds the patient details dialog from fixed-position controls, in a mode the caller picks after
 * construction. SetSaveMode keeps the file row and makes Cancel and close ask first; SetInfoMode
 * hides the file row and loads a record into the fields. While the dialog is open, the name
 * field's update-UI handler proposes a file name from the name and m_clock. OK copies the fields
 * into the result strings and validates them before ending with wxID_OK.
 */
#include "session/new_person_dlg.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/datetime.h>
#include <wx/msgdlg.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "session/session_files.h"
#include "settings/ui_texts.h"

// The buttons use the dialog's own ids, not wxID_OK or wxID_CANCEL, so the handlers below set the
// return code themselves. The update-UI entry runs in idle time, so the proposed file name follows
// the name as it is typed.
wxBEGIN_EVENT_TABLE(NewPersonDlg, wxDialog)
    EVT_BUTTON(NewPersonDlg::ID_OK, NewPersonDlg::OnOk)
    EVT_BUTTON(NewPersonDlg::ID_CANCEL, NewPersonDlg::OnCancel)
    EVT_UPDATE_UI(NewPersonDlg::ID_NAME, NewPersonDlg::OnNameUpdateUI)
    EVT_CLOSE(NewPersonDlg::OnClose)
wxEND_EVENT_TABLE()

namespace
{
const wxPoint OK_POS(172, 400);
const wxPoint CANCEL_POS(426, 400);
constexpr int MODE_HEIGHT = 480;

// 0 is how the record stores "not entered": shown as an empty field, which
// OK accepts and stores as 0 again.
wxString CountFieldText(int count)
{
    return count > 0 ? wxString::Format("%d", count) : wxString();
}
} // namespace

// m_clock defaults to the system calendar time, and SetClock replaces it. The size and position
// passed in are replaced by the fixed size below and then by centring.
NewPersonDlg::NewPersonDlg(wxWindow* parent, wxWindowID id, const wxString& title,
                           const wxPoint& pos, const wxSize& size, long style, int fontSize)
    : wxDialog(parent, id, title, pos, size, style, "dialog"),
      m_clock([] { return std::time(nullptr); })
{
    CreateControls(fontSize > 0 ? fontSize : wxNORMAL_FONT->GetPointSize());
    SetSize(8, 8, 702, 607);
    Center(wxBOTH);
}

void NewPersonDlg::CreateControls(int fontSize)
{
    const wxFont font(wxFontInfo(fontSize).Family(wxFONTFAMILY_SWISS).FaceName("Tahoma"));
    auto label = [this, &font](int id, int textId, const wxPoint& pos, const char* name) {
        auto* text = new wxStaticText(this, id, LangText(textId), pos, wxDefaultSize, 0, name);
        text->SetFont(font);
        return text;
    };
    auto field = [this, &font](int id, const wxPoint& pos, const wxSize& size, long style,
                               const char* name) {
        auto* ctrl = new wxTextCtrl(this, id, "", pos, size, style, wxDefaultValidator, name);
        ctrl->SetFont(font);
        return ctrl;
    };

    m_groupBox = new wxStaticBox(this, ID_GROUPBOX, LangText(10124), wxPoint(39, 57),
                                 wxSize(615, 322), 0, "groupBox");
    m_groupBox->SetFont(font);

    label(ID_NAME_LABEL, 10051, wxPoint(85, 92), "WxStaticText1");
    m_nameField = field(ID_NAME, wxPoint(150, 89), wxSize(161, 24), wxTE_PROCESS_ENTER,
                        "WxEdit_NAME");
    label(ID_AGE_LABEL, 10052, wxPoint(85, 132), "WxStaticText2");
    m_ageField = field(ID_AGE, wxPoint(150, 129), wxSize(161, 26), wxTE_PROCESS_ENTER,
                       "WxEdit_Age");

    label(ID_SEX_LABEL, 10053, wxPoint(85, 174), "WxStaticText8");
    wxArrayString sexes;
    sexes.Add(LangText(10054));
    sexes.Add(LangText(10055));
    // Read-only, so the value is either empty or one of the two texts that FillPersonInfo maps to
    // sex codes 1 and 2.
    m_sexChoice = new wxComboBox(this, ID_SEX, "", wxPoint(150, 170), wxSize(160, 24), sexes,
                                 wxCB_READONLY | wxCB_SIMPLE | wxTE_PROCESS_ENTER,
                                 wxDefaultValidator, "WxComboBox2");
    m_sexChoice->SetFont(font);

    label(ID_HEIGHT_LABEL, 10018, wxPoint(367, 92), "WxStaticText4");
    m_heightField = field(ID_HEIGHT, wxPoint(433, 89), wxSize(161, 24), wxTE_PROCESS_ENTER,
                          "WxEdit_Height");
    label(ID_WEIGHT_LABEL, 10019, wxPoint(367, 132), "WxStaticText3");
    m_weightField = field(ID_WEIGHT, wxPoint(433, 129), wxSize(161, 26), wxTE_PROCESS_ENTER,
                          "WxEdit_Weight");

    label(ID_COMMENTS_LABEL, 10060, wxPoint(74, 220), "WxStaticText5");
    m_commentsField = field(ID_COMMENTS, wxPoint(75, 245), wxSize(542, 65),
                            wxTE_MULTILINE | wxTE_PROCESS_ENTER, "WxEdit5");

    m_fileLabel = label(ID_FILE_LABEL, 10125, wxPoint(186, 329), "WxStaticText6");
    m_fileField = field(ID_FILE, wxPoint(286, 324), wxSize(161, 26), wxTE_PROCESS_ENTER,
                        "WxEditFile");

    m_okButton = new wxButton(this, ID_OK, LangText(10004), OK_POS, wxSize(93, 31), 0,
                              wxDefaultValidator, "WxButton1");
    m_okButton->SetFont(font);
    m_cancelButton = new wxButton(this, ID_CANCEL, LangText(10005), CANCEL_POS, wxSize(92, 31),
                                  0, wxDefaultValidator, "WxButtonCancel");
    m_cancelButton->SetFont(font);

    // Escape must never be taken for OK; a close request goes through OnClose.
    SetEscapeId(wxID_NONE);
    m_nameField->SetFocus();
}

void NewPersonDlg::SetSaveMode()
{
    m_saveMode = true;
    m_groupBox->SetLabel(LangText(10124));
    m_saveChosen = true; // fixed in this mode: only OK or Cancel decides
    m_okButton->Move(OK_POS);
    m_cancelButton->Move(CANCEL_POS);
    const wxRect r = GetRect();
    SetSize(r.x, r.y, r.width, MODE_HEIGHT);
}

// Besides hiding the file row, m_infoMode makes OnOk skip every file name check.
void NewPersonDlg::SetInfoMode(const PersonInfo* person)
{
    m_infoMode = true;
    m_groupBox->SetLabel(LangText(10120));
    m_fileLabel->Hide();
    m_fileField->Hide();
    m_okButton->Move(OK_POS);
    m_cancelButton->Move(CANCEL_POS);
    const wxRect r = GetRect();
    SetSize(r.x, r.y, r.width, MODE_HEIGHT);
    FillFromPersonInfo(person);
}

wxRect NewPersonDlg::ClearBandOnScreen() const
{
    // The band's height is the group box's y offset in the client area. With the box at 57, this
    // gives a strip 57 pixels high across the whole client width.
    return wxRect(ClientToScreen(wxPoint(0, 0)), wxSize(GetClientSize().x, m_groupBox->GetPosition().y));
}

void NewPersonDlg::SetFiguresText(const wxString& text)
{
    // Inside the details box below the comments, where the file name lies
    // in save mode and nothing in information mode.
    const wxRect box(m_groupBox->GetPosition(), m_groupBox->GetSize());
    // With the box at (39, 57) sized 615 x 322, GetBottom is 378, so the area is 595 x 56 at (49,
    // 318).
    const wxRect area(box.x + 10, 318, box.width - 20, box.GetBottom() - 318 - 4);
    if (!m_figuresText)
        m_figuresText = new wxStaticText(this, wxID_ANY, "", area.GetPosition(), area.GetSize(),
                                         wxST_NO_AUTORESIZE, "figures");
    // A smaller font where the wrapped lines would not fit the area.
    wxFont font = GetFont();
    // Each pass rewraps and measures the text, shrinking the font one point at a time until the
    // text fits. At 6 points it stops even if the text still overflows.
    for (;;)
    {
        m_figuresText->SetFont(font);
        m_figuresText->SetLabel(text);
        m_figuresText->Wrap(area.width);
        if (m_figuresText->GetBestSize().y <= area.height || font.GetPointSize() <= 6)
            break;
        font.SetPointSize(font.GetPointSize() - 1);
    }
}

void NewPersonDlg::FillFromPersonInfo(const PersonInfo* person)
{
    if (!person)
        return;
    // ChangeValue emits no text events, and zero counts show as empty fields.
    m_ageField->ChangeValue(CountFieldText(person->age));
    m_saveChosen = true;
    m_commentsField->ChangeValue(person->CommentsText());
    m_heightField->ChangeValue(CountFieldText(person->height));
    m_weightField->ChangeValue(CountFieldText(person->weight));
    m_nameField->ChangeValue(person->NameText());
    // Any other code, such as 0, leaves the selection as it was.
    if (person->sex == 1)
        m_sexChoice->SetSelection(0);
    else if (person->sex == 2)
        m_sexChoice->SetSelection(1);
}

void NewPersonDlg::FillFromDetails(const PersonDetails& details, const wxString& fileName)
{
    m_nameField->ChangeValue(details.name);
    m_ageField->ChangeValue(details.age);
    m_heightField->ChangeValue(details.height);
    m_weightField->ChangeValue(details.weight);
    m_commentsField->ChangeValue(details.comments);
    m_sexChoice->SetValue(details.sex);
    // The name has not changed since the file name was chosen: keep it.
    m_lastName = details.name;
    // With m_lastName equal to the name and this field filled, OnNameUpdateUI leaves this file
    // name alone until the name is edited.
    m_fileField->ChangeValue(fileName);
}

// OnOk fills these members before validating, so after a rejected OK they hold the rejected text.
PersonDetails NewPersonDlg::GetDetails() const
{
    PersonDetails d;
    d.name = m_name;
    d.age = m_age;
    d.height = m_height;
    d.weight = m_weight;
    d.comments = m_comments;
    d.sex = m_sex;
    return d;
}

PersonDetails NewPersonDlg::GetTypedDetails() const
{
    PersonDetails d;
    d.name = m_nameField->GetValue();
    d.age = m_ageField->GetValue();
    d.height = m_heightField->GetValue();
    d.weight = m_weightField->GetValue();
    d.comments = m_commentsField->GetValue();
    d.sex = m_sexChoice->GetValue();
    return d;
}

void NewPersonDlg::ProposeFileName(const wxString& name)
{
    // The time is local and is appended as an underscore plus twelve digits for year, month, day,
    // hour and minute. Proposals for the same name within one minute are therefore equal.
    const wxDateTime now(m_clock());
    m_fileField->ChangeValue(FileNameFromPersonName(name) + now.Format("_%Y%m%d%H%M"));
}

// A change of name replaces the file field, even a file name typed there by hand. After the first
// branch m_lastName equals the name, so the second branch never proposes twice.
void NewPersonDlg::OnNameUpdateUI(wxUpdateUIEvent&)
{
    const wxString name = m_nameField->GetValue();
    if (m_fileField->GetValue().empty())
    {
        m_lastName = name;
        ProposeFileName(name);
    }
    if (name != m_lastName)
    {
        m_lastName = name;
        ProposeFileName(name);
    }
}

bool NewPersonDlg::CheckCount(const wxString& text, int messageId)
{
    // Empty means not entered and becomes 0 in the record. "175" passes, while "0", "-3" and "12a"
    // show the message and keep the dialog open.
    if (text.empty() || IsValidCount(text))
        return true;
    wxMessageBox(LangText(messageId), LangText(10016), wxOK | wxCENTRE, nullptr);
    return false;
}

void NewPersonDlg::OnOk(wxCommandEvent&)
{
    m_name = m_nameField->GetValue();
    m_age = m_ageField->GetValue();
    m_height = m_heightField->GetValue();
    m_weight = m_weightField->GetValue();
    m_comments = m_commentsField->GetValue();
    m_sex = m_sexChoice->GetValue();

    // The first failing count shows its message and returns, leaving the dialog open for a
    // correction.
    if (!CheckCount(m_age, 10021) || !CheckCount(m_height, 10022) ||
        !CheckCount(m_weight, 10023))
        return;

    if (!m_infoMode)
    {
        // An empty file field gets a proposal, so the name checked below is not empty.
        if (m_fileField->GetValue().empty())
        {
            m_lastName = m_name;
            ProposeFileName(m_name);
        }
        m_fileName = m_fileField->GetValue();
        // The file name is a name inside the data directory, never a path.
        if (!IsValidSessionFileName(m_fileName))
        {
            wxMessageBox(LangText(10027), "", wxOK | wxCENTRE, nullptr);
            return;
        }
        // When session files of that name already exist in the data directory, OK is refused and
        // the dialog stays open.
        if (SessionFilesExist(SessionDataDirectory(), m_fileName))
        {
            wxMessageBox(LangText(10026), "", wxOK | wxCENTRE, nullptr);
            return;
        }
    }
    SetReturnCode(wxID_OK);
    EndDialog(wxID_OK);
}

void NewPersonDlg::EndWithoutAccepting(bool ask)
{
    // Any answer but Yes keeps the dialog open.
    if (ask && wxMessageBox(LangText(10156), "", wxYES_NO, nullptr) != wxYES)
        return;
    SetReturnCode(wxID_CANCEL);
    EndDialog(wxID_CANCEL);
}

void NewPersonDlg::OnCancel(wxCommandEvent&)
{
    EndWithoutAccepting(m_saveMode);
}

void NewPersonDlg::OnClose(wxCloseEvent&)
{
    // A close request discards an ended session just as Cancel does, so in
    // save mode it asks the same question first.
    EndWithoutAccepting(m_saveMode);
}
