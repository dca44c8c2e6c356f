#include "session/ended_device_session.h"

#include "settings/ui_texts.h"

EndedDeviceSession::EndedDeviceSession(int slot, int port, std::unique_ptr<CPacketRing> ring,
                                       SessionRecording recording, const PersonInfo& person)
    : m_slot(slot), m_port(port), m_ring(std::move(ring)), m_recording(std::move(recording))
{
    m_person = person;
    m_recording.Close();
}

wxString EndedDeviceSession::Title() const
{
    return FormatLangText(10158, m_slot + 1);
}
