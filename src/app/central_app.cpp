#include "app/central_app.h"

#include <iostream>
#include <unistd.h>

#include <wx/log.h>

#include "alarm/alarm_sound.h"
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

bool Refuse(const std::string& why)
{
    std::cerr << "spo2 --central: " << wxString(LangText(TEXT_CANNOT_START)).utf8_string() << ": " << why << "\n";
    return false;
}
} // namespace

bool CentralApp::OnInit()
{
    delete wxLog::SetActiveTarget(new wxLogStderr);
    const FilePlaces places =
        ChooseFilePlaces(ProgramDirectory(), InstalledDataDirectory(), CurrentUserBaseDirectories());
    SetLanguageBaseDirectories(places.languageBaseDirectories);
    GetIniFile(places.settingsFile);
    InitUiTexts();

    const NetworkSettingsResult read = ReadNetworkSettings([](const wxString& key, wxString& value) {
        return GetIniFile()->GetString("Network", key, value);
    });
    if (!read.configured)
        return Refuse("no broker in the [Network] section of " + std::string(places.settingsFile.utf8_str()));
    if (!read.error.empty())
        return Refuse(read.error);
    const NetworkSettings& s = read.settings;

    CentralSetup setup;
    setup.site = s.site;
    setup.connection.host = s.host;
    setup.connection.port = s.port;
    setup.connection.clientId = "spo2-central-" + s.name + "-" + std::to_string(getpid());
    setup.connection.user = s.user;
    setup.connection.tls = s.tls;
    setup.connection.caFile = s.caFile;
    if (!s.user.empty())
    {
        std::string error;
        if (!ReadSecretFile(s.passwordFile, &setup.connection.password, &error))
            return Refuse(error);
    }
    setup.sound = MakeAlarmSoundOutput();

    auto* frame = new CentralFrame(std::move(setup));
    std::string error;
    if (!frame->Connect(&error))
    {
        frame->Destroy();
        return Refuse(error);
    }
    SetTopWindow(frame);
    frame->Show(true);
    return true;
}
