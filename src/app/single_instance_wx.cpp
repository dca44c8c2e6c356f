#include "app/single_instance.h"

#include <wx/snglinst.h>

struct SingleInstance::Impl
{
    wxSingleInstanceChecker checker;
};

SingleInstance::SingleInstance() = default;
SingleInstance::~SingleInstance() = default;

bool SingleInstance::Acquire(const wxString& name)
{
    m_impl = std::make_unique<Impl>();
    if (!m_impl->checker.Create(name))
        return false;
    return !m_impl->checker.IsAnotherRunning();
}
