/*
 * Parses and checks the [Network] keys, obtained through a caller-supplied reader, into
 * NetworkSettings. ReadNetworkSettings trims each value and converts it to UTF-8, then stops at
 * the first bad key with an English error that names it. When broker is empty it returns with
 * configured false and no error. tls is read before the broker text because ParseBroker's default
 * port depends on it. site and name must pass IsTopicName because they become topic levels and
 * parts of the client id.
 */
#include "network/network_settings.h"

#include <cstdlib>

namespace
{
bool ParsePort(const std::string& text, int* port)
{
    // At most five digits with no sign or space, so strtol cannot overflow. Example: "08883"
    // passes and gives 8883.
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const long value = std::strtol(text.c_str(), nullptr, 10);
    // Refuses 0 and anything above 65535, such as "70000".
    if (value < 1 || value > 65535)
        return false;
    *port = static_cast<int>(value);
    return true;
}

// host, host:port, or [v6 address]:port.
bool ParseBroker(const std::string& text, bool tls, std::string* host, int* port)
{
    *port = tls ? 8883 : 1883;
    std::string rest;
    if (!text.empty() && text[0] == '[')
    {
        // Example: "[::1]:1884" gives host "::1" and leaves ":1884" for the port.
        const size_t close = text.find(']');
        if (close == std::string::npos)
            return false;
        *host = text.substr(1, close - 1);
        rest = text.substr(close + 1);
    }
    else
    {
        // Splits at the last colon. Example: "broker.local:1884" gives host "broker.local"; with
        // no colon, substr(0, npos) takes the whole text and rest stays empty.
        const size_t colon = text.rfind(':');
        *host = text.substr(0, colon);
        if (colon != std::string::npos)
            rest = text.substr(colon);
    }
    // Refuses an empty host, as in ":1884" or "[]", and any host holding whitespace or a slash.
    if (host->empty() || host->find_first_of(" \t\r\n/") != std::string::npos)
        return false;
    if (rest.empty())
        return true;
    // After the bracket, only ":port" is accepted; "[::1]x" or "[::1]:" fail.
    return rest[0] == ':' && ParsePort(rest.substr(1), port);
}
} // namespace

bool IsTopicName(const std::string& name)
{
    // Example: a 65-character name fails here; the loop below admits only ASCII letters, digits,
    // '-' and '_'.
    if (name.empty() || name.size() > 64)
        return false;
    for (char c : name)
    {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                        c == '_';
        if (!ok)
            return false;
    }
    return true;
}

NetworkSettingsResult ReadNetworkSettings(const NetworkKeyReader& read)
{
    NetworkSettingsResult result;
    const auto get = [&](const char* key) {
        wxString value;
        if (!read(key, value))
            return std::string();
        // A missing key and an empty or whitespace-only value both come back as "".
        return std::string(value.Strip(wxString::both).utf8_str());
    };
    const std::string broker = get("broker");
    // Returns with configured false and an empty error: no broker, no link.
    if (broker.empty())
        return result;
    result.configured = true;
    NetworkSettings& s = result.settings;
    const std::string tls = get("tls");
    // An empty tls means off; any value other than "0" or "1", such as "yes", is refused.
    if (!tls.empty() && tls != "0" && tls != "1")
    {
        result.error = "tls must be 0 or 1";
        return result;
    }
    s.tls = tls == "1";
    if (!ParseBroker(broker, s.tls, &s.host, &s.port))
    {
        result.error = "broker must be host or host:port";
        return result;
    }
    s.site = get("site");
    s.name = get("name");
    if (!IsTopicName(s.site))
    {
        result.error = "site must be 1 to 64 letters, digits, - or _";
        return result;
    }
    if (!IsTopicName(s.name))
    {
        result.error = "name must be 1 to 64 letters, digits, - or _";
        return result;
    }
    s.user = get("user");
    s.passwordFile = get("password_file");
    // A user needs a password_file, but a password_file without a user is accepted.
    if (!s.user.empty() && s.passwordFile.empty())
    {
        result.error = "password_file is needed with user";
        return result;
    }
    s.caFile = get("ca_file");
    // Checked last, so an error from an earlier key is the one reported.
    if (!get("password").empty())
    {
        result.error = "password must not stand in the settings file: use password_file";
        return result;
    }
    return result;
}
