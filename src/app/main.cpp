#include <wx/init.h>

#include "app/spo2_app.h"

wxIMPLEMENT_APP_NO_MAIN(SPO2FrmApp);

int main(int argc, char** argv)
{
    wxApp::SetInstance(new SPO2FrmApp);
    const int rc = wxEntry(argc, argv);
    // wxEntry reports a refused OnInit as a failure; a second copy must end
    // quietly with code 0.
    return EndedAsSecondInstance() ? 0 : rc;
}
