#pragma once

// Include this header instead of <wx/testing.h>: wxTEST_DIALOG then reports
// a failed expectation through GoogleTest, and a dialog it did not expect is
// cancelled instead of being shown and blocking the run.

#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/msgdlg.h>

#define wxTEST_DIALOG_HOOK_CLASS GTestModalHook
#include <wx/testing.h>

inline wxString DescribeDialog(wxDialog* dlg)
{
    if (auto* msg = dynamic_cast<wxMessageDialog*>(dlg))
        return wxString::Format("message box \"%s\" (caption \"%s\")", msg->GetMessage(), msg->GetTitle());
    return wxString::Format("dialog \"%s\"", dlg->GetTitle());
}

class GTestModalHook : public wxTestingModalHook
{
public:
    GTestModalHook(const char* file, int line, const char* func)
        : wxTestingModalHook(file, line, func), m_file(file), m_line(line)
    {
    }

protected:
    int Enter(wxDialog* dlg) override
    {
        const int rc = wxTestingModalHook::Enter(dlg);
        return rc == wxID_NONE ? wxID_CANCEL : rc;
    }

    void ReportFailure(const wxString& msg) override
    {
        ADD_FAILURE_AT(m_file ? m_file : __FILE__, m_line) << msg;
    }

private:
    const char* m_file;
    int m_line;
};
