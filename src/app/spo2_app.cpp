#include "app/spo2_app.h"

#include <cstdlib>

#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/log.h>

#include "alarm/alarm_sound.h"
#include "app/end_signals.h"
#include "app/file_places.h"
#include "app/main_window_place.h"
#include "app/message_box_hook.h"
#include "app/network_start.h"
#include "app/single_instance.h"
#include "frame/gui_poster.h"
#include "frame/spo2_frm.h"
#include "print/print_defaults.h"
#include "session/session_files.h"
#include "session/session_recovery.h"
#include "settings/ini_file.h"
#include "settings/program_dir.h"
#include "settings/language_file.h"
#include "settings/ui_texts.h"
#include "settings/window_settings.h"

namespace
{
bool s_secondInstance = false;
const int TEXT_NO_INSTANCE_LOCK = 10243;
const int TEXT_UNREADABLE_SETTINGS = 10245;
const int TEXT_SETTINGS_KEPT_ASIDE = 10246;
const int TEXT_LINK_NOT_STARTED = 10471;

constexpr int END_REQUEST_POLL_MS = 200;
} // namespace

bool EndedAsSecondInstance()
{
    return s_secondInstance;
}

SPO2FrmApp::SPO2FrmApp() = default;
SPO2FrmApp::~SPO2FrmApp() = default;

bool SPO2FrmApp::OnInit()
{
    // Nothing is reported through log windows: a modal log box left behind by
    // a library call would freeze an unattended monitor.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    InstallMessageBoxHook();

    const FilePlaces places =
        ChooseFilePlaces(ProgramDirectory(), InstalledDataDirectory(), CurrentUserBaseDirectories());
    wxString failedPath;
    if (!CreateUserDirectories(places, &failedPath))
        wxLogWarning("Cannot create the directory %s", failedPath);
    wxSetWorkingDirectory(places.workingDirectory);

    m_instance = std::make_unique<SingleInstance>();
    const InstanceLock lock = m_instance->Acquire(MonitorInstanceName(), places.lockDirectory);
    if (lock == InstanceLock::AnotherRunning)
    {
        s_secondInstance = true;
        return false;
    }

    wxInitAllImageHandlers();
    SetSessionDataDirectory(places.dataDirectory);
    SetLanguageBaseDirectories(places.languageBaseDirectories);
    // A settings file that cannot be read is moved aside before anything is
    // stored, so the user's file survives under a name the notice gives.
    const bool settingsUnreadable = GetIniFile(places.settingsFile)->IsUnreadable();
    const wxString settingsKeptAs = settingsUnreadable ? GetIniFile()->KeepUnreadableAside() : wxString();
    InitUiTexts();
    m_print = std::make_unique<PrintDefaults>();

    // Logout and shutdown end the program without questions; the journals
    // keep the sessions for the next start. The timer also runs inside
    // modal dialogs: in place before the recovery's, a signal during them
    // ends the program in order, never in the middle of a save.
    WatchEndSignals();
    m_endRequestTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        if (TakeEndRequest())
            EndOnRequest();
    });
    m_endRequestTimer.Start(END_REQUEST_POLL_MS);

    // Found before the window starts detection, so this run's own journals
    // are not among them; offered once the window monitors the devices.
    LeftSessions leftSessions = FindLeftSessions(SessionDataDirectory());

    FrameSetup setup;
    setup.dataDir = places.dataDirectory;
    setup.print = m_print.get();
    setup.dialogFontSize = wxNORMAL_FONT->GetPointSize();
    auto* frame = new SPO2Frm(nullptr, 1, "SPO2", wxDefaultPosition, wxDefaultSize,
                              wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU | wxMINIMIZE_BOX |
                                  wxMAXIMIZE_BOX | wxCLOSE_BOX,
                              setup);
    // The alarm settings, the sound and each slot's limits as kept.
    frame->UseStoredAlarms(*GetIniFile(), MakeAlarmSoundOutput);
    // Monitoring never waits for the site: a link that cannot start is said
    // in the notice area, and the window monitors without it.
    std::string linkError;
    std::unique_ptr<NetworkLink> link = StartConfiguredLink(MakeGuiPoster(frame), &linkError);
    if (link)
        frame->UseNetwork(std::move(link));
    frame->SetLargeNumbers(ReadLargeNumbers(*GetIniFile()));
    SetTopWindow(frame);
    PlaceMainWindow(*frame, *GetIniFile());
    frame->Show(true);
    if (settingsUnreadable)
    {
        const wxString notice = settingsKeptAs.empty()
                                    ? wxString(LangText(TEXT_UNREADABLE_SETTINGS))
                                    : wxString(LangText(TEXT_SETTINGS_KEPT_ASIDE)) + " " + settingsKeptAs;
        wxLogWarning("%s", notice);
        frame->SetNotice(NOTICE_UNREADABLE_SETTINGS, notice);
    }
    if (!linkError.empty())
    {
        const wxString notice = wxString(LangText(TEXT_LINK_NOT_STARTED)) + ": " + wxString::FromUTF8(linkError);
        wxLogWarning("%s", notice);
        frame->SetNotice(NOTICE_CENTRAL_LINK, notice);
    }
    if (lock == InstanceLock::Unavailable)
    {
        wxLogWarning("%s", wxString(LangText(TEXT_NO_INSTANCE_LOCK)));
        frame->SetNotice(NOTICE_NO_INSTANCE_LOCK, LangText(TEXT_NO_INSTANCE_LOCK));
    }

    // Sessions a run ended without saving are asked about while the
    // attached devices are already monitored.
    frame->OfferLeftSessions(std::move(leftSessions));
    return true;
}

void SPO2FrmApp::EndOnRequest()
{
    auto* frame = dynamic_cast<SPO2Frm*>(GetTopWindow());
    if (frame)
        frame->ShutDownKeepingJournals();
    // A modal dialog or message box runs its own loop inside the handler
    // that showed it: unwound, that handler would go on with the window
    // gone, and the loop keeps the process alive meanwhile. The journals are
    // on the disk; what else is worth keeping is kept here, then the process
    // ends without unwinding.
    if (!frame || OpenModalDialogs() > 0 || wxEventLoopBase::GetActive() != GetMainLoop())
    {
        if (GetIniFile()->IsModified())
            GetIniFile()->Save();
        m_instance.reset();
        std::_Exit(0);
    }
    frame->Destroy();
    ExitMainLoop();
}

int SPO2FrmApp::OnExit()
{
    m_endRequestTimer.Stop();
    m_print.reset();
    return 0;
}
