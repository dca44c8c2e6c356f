#pragma once

#include <string>

// UUCP lock files: the convention serial programs on Linux share to say "this
// port is mine". LCK..<device> in the lock directory holds the owner's pid as
// ten ASCII digits and a newline. A lock whose owner no longer runs is stale
// and counts for nothing.
//
// The lock directory is /var/lock, or $SPO2_LOCK_DIR when that is set (tests
// use a private one).
//
// Thread rules: any thread. The functions read the environment; do not
// change SPO2_LOCK_DIR while other threads run.

// The lock directory in use.
std::string UucpLockDirectory();

// The pid of a running process other than this one that holds a lock file
// for the device (any name the device is known by), or 0.
int FindUucpLockOwner(const std::string& devicePath);

// A lock file of this process for one device, removed again on Release or
// destruction. Where the lock directory cannot be written, nothing is
// written and the port is used anyway: the lock is a courtesy to the
// programs that look for it.
class UucpPortLock
{
public:
    UucpPortLock() = default;
    ~UucpPortLock();
    UucpPortLock(const UucpPortLock&) = delete;
    UucpPortLock& operator=(const UucpPortLock&) = delete;

    // False only when another running process holds the device's lock; a
    // stale lock is replaced. Releases a lock taken before.
    bool Take(const std::string& devicePath);
    // Removes the lock file when it is still ours.
    void Release();
    // The lock file written, "" when none.
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};
