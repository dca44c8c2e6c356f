#include "app/single_instance.h"

#include <wx/log.h>
#include <wx/snglinst.h>

struct SingleInstance::Impl
{
    wxSingleInstanceChecker checker;
};

SingleInstance::SingleInstance() = default;
SingleInstance::~SingleInstance() = default;

bool SingleInstance::Acquire(const wxString& name, const wxString& directory)
{
    // A lock file that cannot be made or locked is answered by the result
    // alone; the second copy must show nothing.
    wxLogNull quiet;
    m_impl = std::make_unique<Impl>();
    if (!m_impl->checker.Create(name, directory))
        return false;
    return !m_impl->checker.IsAnotherRunning();
}
