#pragma once

#include <memory>

#include <wx/app.h>
#include <wx/timer.h>

class PrintDefaults;
class SingleInstance;


class SPO2FrmApp : public wxApp
{
public:
    SPO2FrmApp();
    ~SPO2FrmApp() override;

    bool OnInit() override;
    int OnExit() override;

private:
    // On the GUI thread, after a signal asked the program to end: every
    // journal is synced and kept, and the program ends.
    void EndOnRequest();

    std::unique_ptr<SingleInstance> m_instance;
    // Handed to the main frame; lives until OnExit, after the frame.
    std::unique_ptr<PrintDefaults> m_print;
    // Looks for a request to end from outside (end_signals.h).
    wxTimer m_endRequestTimer;
};

// True when start-up ended because another copy is running; the process then
// exits with code 0.
bool EndedAsSecondInstance();

wxDECLARE_APP(SPO2FrmApp);
