#pragma once

#include <memory>

#include <wx/string.h>

// A lock held by one process of the user's session at a time, under a name.
// One implementation per platform; this one keeps a lock file in $HOME.
class SingleInstance
{
public:
    SingleInstance();
    ~SingleInstance();

    // True when this process now holds the lock; false when another process
    // holds it or the lock cannot be created.
    bool Acquire(const wxString& name);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
