/*
 * Builds the site link from the [Network] settings, read key by key from the settings file, and
 * starts it; every failure returns null with *error set.
 */
#include "app/network_start.h"

#include "network/network_settings.h"
#include "network/secret_file.h"
#include "settings/ini_file.h"

std::unique_ptr<NetworkLink> StartConfiguredLink(PostToUi post, std::string* error)
{
    error->clear();
    const NetworkSettingsResult read = ReadNetworkSettings([](const wxString& key, wxString& value) {
        return GetIniFile()->GetString("Network", key, value);
    });
    if (!read.configured)
        return nullptr;
    if (!read.error.empty())
    {
        *error = "[Network]: " + read.error;
        return nullptr;
    }
    std::string password;
    // A password file is read only when a user name is given; otherwise the password stays empty.
    if (!read.settings.user.empty() && !ReadSecretFile(read.settings.passwordFile, &password, error))
        return nullptr;
    auto link = std::make_unique<NetworkLink>(read.settings, password, std::move(post));
    if (!link->Start(error))
        return nullptr;
    return link;
}
