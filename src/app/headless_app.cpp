#include "app/headless_app.h"

#include <iostream>

#include <wx/log.h>

#include "alarm/alarm_settings.h"
#include "alarm/alarm_sound.h"
#include "app/end_signals.h"
#include "app/file_places.h"
#include "app/headless_monitor.h"
#include "app/single_instance.h"
#include "network/secret_file.h"
#include "session/session_files.h"
#include "settings/ini_file.h"
#include "settings/program_dir.h"

namespace
{
constexpr int TICK_MS = 100;

// The broker link the settings ask for: none without a broker; an error
// stops the start, for a monitor that should publish and cannot is worse
// than one that says so.
bool MakeLink(PostToUi post, std::unique_ptr<NetworkLink>* link)
{
    const NetworkSettingsResult read = ReadNetworkSettings([](const wxString& key, wxString& value) {
        return GetIniFile()->GetString("Network", key, value);
    });
    if (!read.configured)
        return true;
    if (!read.error.empty())
    {
        std::cerr << "spo2 --headless: [Network]: " << read.error << "\n";
        return false;
    }
    std::string password;
    std::string error;
    if (!read.settings.user.empty() && !ReadSecretFile(read.settings.passwordFile, &password, &error))
    {
        std::cerr << "spo2 --headless: " << error << "\n";
        return false;
    }
    *link = std::make_unique<NetworkLink>(read.settings, password, std::move(post));
    if (!(*link)->Start(&error))
    {
        std::cerr << "spo2 --headless: " << error << "\n";
        return false;
    }
    return true;
}
} // namespace

HeadlessApp::HeadlessApp() = default;
HeadlessApp::~HeadlessApp() = default;

bool HeadlessApp::OnInit()
{
    delete wxLog::SetActiveTarget(new wxLogStderr);
    const FilePlaces places =
        ChooseFilePlaces(ProgramDirectory(), InstalledDataDirectory(), CurrentUserBaseDirectories());
    wxString failedPath;
    if (!CreateUserDirectories(places, &failedPath))
        wxLogWarning("Cannot create the directory %s", failedPath);
    m_instance = std::make_unique<SingleInstance>();
    if (m_instance->Acquire(MonitorInstanceName(), places.lockDirectory) == InstanceLock::AnotherRunning)
    {
        std::cerr << "spo2 --headless: another monitor is running\n";
        return false;
    }
    SetSessionDataDirectory(places.dataDirectory);
    GetIniFile(places.settingsFile);
    WatchEndSignals(true);

    // Calls from the reading and network threads run on this thread's loop.
    PostToUi post = [this](const std::function<void()>& call) { CallAfter(call); };
    std::unique_ptr<NetworkLink> link;
    if (!MakeLink(post, &link))
        return false;
    const AlarmSettings alarmSettings = ReadAlarmSettings(*GetIniFile());
    auto alarms = std::make_unique<AlarmCenter>(SLOT_COUNT, MachineAlarmClock(), alarmSettings,
                                                alarmSettings.sound ? MakeAlarmSoundOutput() : nullptr);
    m_monitor = std::make_unique<HeadlessMonitor>(places.dataDirectory, std::move(alarms), post, std::move(link));
    // Each slot's limits as the alarm settings dialog of the monitor kept them.
    for (int slot = 0; slot < SLOT_COUNT; ++slot)
        m_monitor->SetLimits(slot, ReadDeviceLimits(*GetIniFile(), slot));
    m_tick.SetOwner(this);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        if (TakeEndRequest())
        {
            m_tick.Stop();
            m_monitor->Stop();
            ExitMainLoop();
            return;
        }
        m_monitor->Tick();
    });
    m_tick.Start(TICK_MS);
    m_monitor->Start();
    std::cerr << "spo2 --headless: monitoring\n";
    return true;
}

int HeadlessApp::OnExit()
{
    m_monitor.reset();
    m_instance.reset();
    return wxAppConsole::OnExit();
}
