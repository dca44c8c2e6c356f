#pragma once

#include <memory>

#include <wx/string.h>

// A lock held by one process of the user's session at a time, under a name.
// One implementation per platform; this one keeps a lock file in a
// directory, $HOME unless another is given.
class SingleInstance
{
public:
    SingleInstance();
    ~SingleInstance();

    // True when this process now holds the lock; false when another process
    // holds it or the lock cannot be created. An empty directory means $HOME.
    bool Acquire(const wxString& name, const wxString& directory = wxString());

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
