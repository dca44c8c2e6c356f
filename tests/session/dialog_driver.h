#pragma once

#include <functional>

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>

#include "session/new_person_dlg.h"
#include "test_modal_hook.h"

// Plays the user at a NewPersonDlg: the controls are found by their window
// names, as a user finds them by their labels.

inline wxTextCtrl* TextField(wxWindow* dlg, const char* name)
{
    auto* field = dynamic_cast<wxTextCtrl*>(dlg->FindWindow(name));
    EXPECT_NE(field, nullptr) << name;
    return field;
}

inline wxString FieldText(wxWindow* dlg, const char* name)
{
    wxTextCtrl* field = TextField(dlg, name);
    return field ? field->GetValue() : wxString("<missing>");
}

inline void Type(wxWindow* dlg, const char* name, const wxString& text)
{
    if (wxTextCtrl* field = TextField(dlg, name))
        field->SetValue(text);
}

inline wxComboBox* SexChoice(wxWindow* dlg)
{
    return dynamic_cast<wxComboBox*>(dlg->FindWindow("WxComboBox2"));
}

inline void Click(wxWindow* dlg, int id)
{
    wxWindow* button = dlg->FindWindow(id);
    ASSERT_NE(button, nullptr) << "button " << id;
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

inline void ClickOk(wxWindow* dlg)
{
    Click(dlg, NewPersonDlg::ID_OK);
}

inline void ClickCancel(wxWindow* dlg)
{
    Click(dlg, NewPersonDlg::ID_CANCEL);
}

// What the dialog's idle processing does for its update-UI handlers.
inline void RunUpdateUi(wxWindow* dlg)
{
    dlg->UpdateWindowUI(wxUPDATE_UI_RECURSE);
}

// A message box with exactly this text, answered with answer (wxID_OK,
// wxID_YES, wxID_NO). A caption is checked when one is given.
class ExpectMessage : public wxExpectModalBase<wxMessageDialog, ExpectMessage>
{
public:
    ExpectMessage(const wxString& text, int answer, const wxString* caption = nullptr)
        : m_text(text), m_answer(answer), m_checkCaption(caption != nullptr),
          m_caption(caption ? *caption : wxString())
    {
    }

protected:
    int OnInvoked(wxMessageDialog* dlg) const override
    {
        EXPECT_EQ(dlg->GetMessage(), m_text);
        if (m_checkCaption)
        {
            EXPECT_EQ(dlg->GetTitle(), m_caption);
        }
        return m_answer;
    }

private:
    wxString m_text;
    int m_answer;
    bool m_checkCaption;
    wxString m_caption;
};

// A message box whose text passes a check of the test's own.
class ExpectMessageThat : public wxExpectModalBase<wxMessageDialog, ExpectMessageThat>
{
public:
    ExpectMessageThat(std::function<void(const wxString&)> check, int answer)
        : m_check(std::move(check)), m_answer(answer)
    {
    }

protected:
    int OnInvoked(wxMessageDialog* dlg) const override
    {
        m_check(dlg->GetMessage());
        return m_answer;
    }

private:
    std::function<void(const wxString&)> m_check;
    int m_answer;
};

// A NewPersonDlg shown modally by the code under test: act plays the user
// (typing, clicking); the modal run ends as the dialog was ended. A dialog
// that act leaves open fails the test.
class ExpectPersonDlg : public wxExpectModalBase<NewPersonDlg, ExpectPersonDlg>
{
public:
    explicit ExpectPersonDlg(std::function<void(NewPersonDlg*)> act) : m_act(std::move(act)) {}

protected:
    int OnInvoked(NewPersonDlg* dlg) const override
    {
        dlg->SetReturnCode(0);
        RunUpdateUi(dlg);
        m_act(dlg);
        const int rc = dlg->GetReturnCode();
        EXPECT_NE(rc, 0) << "the dialog was left open";
        return rc != 0 ? rc : wxID_CANCEL;
    }

private:
    std::function<void(NewPersonDlg*)> m_act;
};
