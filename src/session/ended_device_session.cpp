#include "session/ended_device_session.h"

#include "settings/ui_texts.h"

EndedDeviceSession::EndedDeviceSession(int port, std::unique_ptr<DeviceSession> session)
    : m_port(port), m_session(std::move(session))
{
    m_person = m_session->person;
    m_session->recording.Close();
}

wxString EndedDeviceSession::Title() const
{
    // The name given for the session, where there is one: people know
    // their patients by name rather than by slot.
    const wxString name = wxString(m_person.NameText()).Trim().Trim(false);
    if (name.empty())
        return FormatLangText(10158, Slot() + 1);
    return FormatLangText(10158, Slot() + 1) + wxString(L" \u00B7 ") + name;
}
