#include "app/headless_app.h"

#include <iostream>

#include <wx/log.h>

#include "alarm/alarm_settings.h"
#include "alarm/alarm_sound.h"
#include "app/end_signals.h"
#include "app/file_places.h"
#include "app/headless_monitor.h"
#include "app/network_start.h"
#include "app/single_instance.h"
#include "session/session_files.h"
#include "settings/ini_file.h"
#include "settings/language_choice.h"
#include "settings/language_file.h"
#include "settings/program_dir.h"

namespace
{
constexpr int TICK_MS = 100;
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
    // The language chosen with a window, if any; nobody is asked here.
    SetLanguageBaseDirectories(places.languageBaseDirectories);
    wxString language;
    if (GetIniFile()->GetString("General", "language", language) && !language.empty())
        LoadLanguage(language);
    WatchEndSignals(true);

    // Calls from the reading and network threads run on this thread's loop.
    PostToUi post = [this](const std::function<void()>& call) { CallAfter(call); };
    // A monitor that should publish and cannot is worse than one that
    // says so: a link that cannot start stops the start.
    std::string linkError;
    std::unique_ptr<NetworkLink> link = StartConfiguredLink(post, &linkError);
    if (!linkError.empty())
    {
        std::cerr << "spo2 --headless: " << linkError << "\n";
        return false;
    }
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
