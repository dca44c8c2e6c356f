#pragma once

#include <memory>
#include <string>

#include "device/device_monitor.h"
#include "network/network_link.h"

// The monitor's link to its site as the [Network] section of the settings
// file asks for it, started: null with an empty *error when no broker is
// configured; null with *error (English, for the log and the notice) when
// the section or the password file cannot be used.
std::unique_ptr<NetworkLink> StartConfiguredLink(PostToUi post, std::string* error);
