#pragma once

#include <functional>
#include <string>

#include <wx/string.h>

// Where this program meets the others: the [Network] section of the
// settings file. Without a broker the program opens no socket.
//
//   broker         host:port (port 8883 with TLS, 1883 without, when left out)
//   site           the group of monitors watched together
//   name           this monitor's or central's own name
//   user           the broker account
//   password_file  the account's password, in a file only its owner may
//                  read: the settings file never holds it
//   tls            1: encrypted, the broker's certificate checked
//   ca_file        the certificate authority the broker's certificate is
//                  checked against (the system's when empty)
struct NetworkSettings
{
    std::string host;
    int port = 0;
    std::string site;
    std::string name;
    std::string user;
    std::string passwordFile;
    bool tls = false;
    std::string caFile;
};

struct NetworkSettingsResult
{
    // A broker is configured; with an error it is configured wrongly and
    // nothing is connected.
    bool configured = false;
    NetworkSettings settings;
    // What is wrong, naming the key (English: for the log and the notice).
    std::string error;
};

// Reads a key of the [Network] section: true and value when present.
using NetworkKeyReader = std::function<bool(const wxString& key, wxString& value)>;

NetworkSettingsResult ReadNetworkSettings(const NetworkKeyReader& read);

// A name that can stand as one level of a topic: 1 to 64 of A-Z a-z 0-9 - _
// (no '/', no wildcard, nothing a broker treats specially).
bool IsTopicName(const std::string& name);
