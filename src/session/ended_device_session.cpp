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
    return FormatLangText(10158, Slot() + 1);
}
