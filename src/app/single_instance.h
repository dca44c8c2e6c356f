#pragma once

#include <memory>

#include <wx/string.h>

constexpr const char* INSTANCE_MUTEX_PREFIX = "Pkz_TestIfFirstInstance_";
constexpr const char* INSTANCE_APP_NAME = "SpO2_Real_Time";

// The name of the lock every monitor of a user takes, with a window or
// without: at most 259 characters, as the lock name always was.
inline wxString MonitorInstanceName()
{
    wxString name = wxString(INSTANCE_MUTEX_PREFIX) + INSTANCE_APP_NAME;
    name.Truncate(259);
    return name;
}

enum class InstanceLock
{
    Held,            // this process is the only copy
    AnotherRunning,  // another copy holds the lock
    Unavailable,     // no lock file could be made anywhere
};

// A lock held by one process of the user's session at a time, under a name.
// One implementation per platform; this one keeps a lock file in a
// directory: the given one ($HOME when none is given) and, when that cannot
// be written (missing or read-only), $XDG_RUNTIME_DIR, then the temporary
// directory.
class SingleInstance
{
public:
    SingleInstance();
    ~SingleInstance();

    InstanceLock Acquire(const wxString& name, const wxString& directory = wxString());
    // Where the lock file was made ("" before Acquire or when none was).
    const wxString& Directory() const { return m_directory; }

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    wxString m_directory;
};
