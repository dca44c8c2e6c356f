#include "app/single_instance.h"

#include <cstdlib>
#include <vector>

#include <unistd.h>

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/snglinst.h>
#include <wx/utils.h>

struct SingleInstance::Impl
{
    wxSingleInstanceChecker checker;
};

SingleInstance::SingleInstance() = default;
SingleInstance::~SingleInstance() = default;

InstanceLock SingleInstance::Acquire(const wxString& name, const wxString& directory)
{
    // A lock file that cannot be made or locked is answered by the result
    // alone; the second copy must show nothing.
    wxLogNull quiet;
    m_directory.clear();
    m_impl.reset();
    struct Place
    {
        wxString dir;
        wxString name;
    };
    std::vector<Place> places;
    places.push_back({directory.empty() ? wxGetHomeDir() : directory, name});
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime)
        places.push_back({wxString::FromUTF8(runtime), name});
    // The temporary directory is shared by all users: the user id keeps one
    // user's lock from answering for another's.
    places.push_back({wxFileName::GetTempDir(), wxString::Format("%s-%lu", name, static_cast<unsigned long>(getuid()))});

    for (const Place& place : places)
    {
        if (place.dir.empty() || !wxFileName::DirExists(place.dir))
            continue;
        auto impl = std::make_unique<Impl>();
        if (!impl->checker.Create(place.name, place.dir))
            continue;
        m_impl = std::move(impl);
        m_directory = place.dir;
        return m_impl->checker.IsAnotherRunning() ? InstanceLock::AnotherRunning : InstanceLock::Held;
    }
    return InstanceLock::Unavailable;
}
