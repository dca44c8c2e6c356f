#pragma once

#include <string>

#include <sys/types.h>

// A broker of the central station's own, for a site without one: mosquitto
// on 127.0.0.1 at a free port, with a generated configuration in a private
// runtime directory (0700), anonymous access only from this machine, no
// persistence. It ends with the central: stopped by the destructor, and
// sent SIGTERM by the system should the central die first.
//
// Thread rules: one owner thread.
class LocalSiteBroker
{
public:
    LocalSiteBroker() = default;
    ~LocalSiteBroker();
    LocalSiteBroker(const LocalSiteBroker&) = delete;
    LocalSiteBroker& operator=(const LocalSiteBroker&) = delete;

    // Starts the broker and waits until it accepts connections; false with
    // *error when mosquitto cannot be run or never listens.
    bool Start(std::string* error);
    void Stop();
    int Port() const { return m_port; }
    const std::string& Directory() const { return m_dir; }

private:
    bool Launch(std::string* error);
    void EndProcess();

    std::string m_dir;
    int m_port = 0;
    pid_t m_pid = -1;
};
