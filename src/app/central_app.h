#pragma once

#include <memory>

#include <wx/app.h>
#include <wx/timer.h>

class LocalSiteBroker;
struct CentralSetup;

// `spo2 --central`: the same program as a central station. It reads the
// [Network] section of the settings file, connects to the broker and shows
// every monitor of the site. Without a [Network] section it starts a
// broker of its own on this machine (site "local") and says in its window
// where monitors can connect. It takes no single-instance lock: a central
// keeps no session files.
class CentralApp : public wxApp
{
public:
    CentralApp();
    ~CentralApp() override;
    bool OnInit() override;
    int OnExit() override;

private:
    bool ShowCentral(CentralSetup setup);

    std::unique_ptr<LocalSiteBroker> m_broker;
    wxTimer m_endTimer;
};
