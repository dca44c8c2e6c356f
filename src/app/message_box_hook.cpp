#include "app/message_box_hook.h"

#include <wx/modalhook.h>
#include <wx/msgdlg.h>

#include "settings/message_text.h"

namespace
{
int g_openModalDialogs = 0;

class MessageBoxHook : public wxModalDialogHook
{
protected:
    int Enter(wxDialog* dialog) override
    {
        ++g_openModalDialogs;
        // The toolkit builds the box from the message when it is shown,
        // which is after this call. A language-level cast: the toolkit's
        // message dialog has no class information of its own, so
        // wxDynamicCast would take every dialog for one.
        if (auto* box = dynamic_cast<wxMessageDialog*>(dialog))
        {
            box->SetMessage(BreakLongRuns(box->GetMessage()));
            if (!box->GetExtendedMessage().empty())
                box->SetExtendedMessage(BreakLongRuns(box->GetExtendedMessage()));
        }
        return wxID_NONE;
    }
    void Exit(wxDialog*) override { --g_openModalDialogs; }
};
} // namespace

void InstallMessageBoxHook()
{
    static MessageBoxHook hook;
    hook.Register();
}

int OpenModalDialogs()
{
    return g_openModalDialogs;
}
