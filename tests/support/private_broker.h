#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

#include "test_support.h"

// An MQTT broker of the test's own: mosquitto on 127.0.0.1 at a free port,
// with its configuration, password file, access list and persistence in a
// temporary directory. No anonymous access: only the accounts given.
class PrivateBroker
{
public:
    struct Account
    {
        std::string user;
        std::string password;
        std::vector<std::string> read;   // topic filters the account may read
        std::vector<std::string> write;  // and write
    };

    PrivateBroker() = default;
    ~PrivateBroker();
    PrivateBroker(const PrivateBroker&) = delete;
    PrivateBroker& operator=(const PrivateBroker&) = delete;

    // Writes the configuration and starts the broker; waits until it accepts
    // connections.
    bool Start(const std::vector<Account>& accounts, int timeoutMs = 10000);
    // kill -9, as a crash would.
    void Kill();
    // Starts it again on the same port with the same saved state.
    bool Restart(int timeoutMs = 10000);
    int Port() const { return m_port; }
    pid_t Pid() const { return m_pid; }
    std::string Log() const;

private:
    bool Launch(int timeoutMs);

    TempDir m_dir;
    int m_port = 0;
    pid_t m_pid = -1;
};

// A TCP port on 127.0.0.1 that nothing listens on now.
int FreeTcpPort();
