/*
 * Starts the program as a central station. OnInit sets up files, texts and end-signal handling. It
 * then either reads the broker from the settings or starts a local broker and reports where
 * monitors connect. Both paths fill a CentralSetup that ShowCentral hands to a CentralFrame. A
 * failure at any step writes one line to stderr through Refuse, and OnInit returns false.
 */
#include "app/central_app.h"

#include <iostream>
#include <unistd.h>

#include <wx/log.h>

#include "alarm/alarm_sound.h"
#include "app/end_signals.h"
#include "app/local_site_broker.h"
#include "app/file_places.h"
#include "frame/central_frame.h"
#include "network/network_settings.h"
#include "network/secret_file.h"
#include "settings/ini_file.h"
#include "settings/language_file.h"
#include "settings/program_dir.h"
#include "settings/ui_texts.h"

namespace
{
constexpr int TEXT_CANNOT_START = 10324;
constexpr int TEXT_MONITORS_CONNECT_TO = 10472;
const char* const LOCAL_SITE = "local";
constexpr int END_REQUEST_POLL_MS = 200;

bool Refuse(const std::string& why)
{
    std::cerr << "spo2 --central: " << wxString(LangText(TEXT_CANNOT_START)).utf8_string() << ": " << why << "\n";
    return false;
}
} // namespace

CentralApp::CentralApp() = default;
CentralApp::~CentralApp() = default;

int CentralApp::OnExit()
{
    // Polling for end requests stops first, then any local broker is released, before wx's own
    // exit.
    m_endTimer.Stop();
    m_broker.reset();
    return wxApp::OnExit();
}

bool CentralApp::OnInit()
{
    // SetActiveTarget returns the previous target, which is deleted here; log messages go to
    // stderr from now on.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    const FilePlaces places =
        ChooseFilePlaces(ProgramDirectory(), InstalledDataDirectory(), CurrentUserBaseDirectories());
    SetLanguageBaseDirectories(places.languageBaseDirectories);
    GetIniFile(places.settingsFile);
    // The texts are set up before any Refuse can run, since Refuse calls LangText.
    InitUiTexts();
    // A central ends in order on SIGTERM, SIGHUP and Ctrl-C: its broker, if
    // it runs one, is stopped and its directory removed.
    WatchEndSignals(true);
    m_endTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        // Runs every 200 ms. On an end request it stops polling, destroys the window if one is
        // shown and leaves the main loop.
        if (!TakeEndRequest())
            return;
        m_endTimer.Stop();
        if (wxWindow* top = GetTopWindow())
            top->Destroy();
        ExitMainLoop();
    });
    m_endTimer.Start(END_REQUEST_POLL_MS);

    const NetworkSettingsResult read = ReadNetworkSettings([](const wxString& key, wxString& value) {
        return GetIniFile()->GetString("Network", key, value);
    });
    if (!read.error.empty())
        return Refuse(read.error);
    CentralSetup setup;
    // Without a configured [Network] section, a broker is started on this machine and its port
    // goes into the setup.
    if (!read.configured)
    {
        m_broker = std::make_unique<LocalSiteBroker>();
        std::string error;
        if (!m_broker->Start(&error))
            return Refuse(error);
        setup.site = LOCAL_SITE;
        setup.connection.port = m_broker->Port();
        // The process id keeps the client ids of several centrals on one machine apart.
        setup.connection.clientId = "spo2-central-" + std::to_string(getpid());
        // Said in the window and on the terminal, in the settings' words.
        const std::string where = "broker=127.0.0.1:" + std::to_string(m_broker->Port()) + " site=" + LOCAL_SITE;
        setup.note = wxString(LangText(TEXT_MONITORS_CONNECT_TO)) + ": " + wxString::FromUTF8(where);
        std::cerr << "spo2 --central: " << setup.note.utf8_string() << "\n";
        return ShowCentral(std::move(setup));
    }
    const NetworkSettings& s = read.settings;

    setup.site = s.site;
    setup.connection.host = s.host;
    setup.connection.port = s.port;
    setup.connection.clientId = "spo2-central-" + s.name + "-" + std::to_string(getpid());
    setup.connection.user = s.user;
    setup.connection.tls = s.tls;
    setup.connection.caFile = s.caFile;
    // The password file is read only when a user is set.
    if (!s.user.empty())
    {
        std::string error;
        if (!ReadSecretFile(s.passwordFile, &setup.connection.password, &error))
            return Refuse(error);
    }
    return ShowCentral(std::move(setup));
}

bool CentralApp::ShowCentral(CentralSetup setup)
{
    setup.sound = MakeAlarmSoundOutput();
    auto* frame = new CentralFrame(std::move(setup));
    std::string error;
    if (!frame->Connect(&error))
    {
        // A frame that cannot connect is destroyed before the start is refused.
        frame->Destroy();
        return Refuse(error);
    }
    SetTopWindow(frame);
    frame->Show(true);
    return true;
}
