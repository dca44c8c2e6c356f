#pragma once

#include <memory>

#include "device/packet_ring.h"
#include "session/device_session.h"
#include "session/ended_session.h"

// A device's session that has just ended: the session itself, with its
// journal (which holds the whole session and stays on disk until the
// session is saved or declined), its alarm log and its ring (the newest
// records, for the views of the question). Made the moment the session
// ends, so the slot is free for the next session at once.
//
// Thread rules: GUI thread only. Closing the journal returns at once: its
// own thread syncs and closes the file.
class EndedDeviceSession : public EndedSession
{
public:
    EndedDeviceSession(int port, std::unique_ptr<DeviceSession> session);

    wxString Title() const override;
    int Slot() const override { return m_session->Slot(); }
    int Port() const { return m_port; }
    bool IsEmpty() const override { return Ring().Count() == 0; }
    void PersonChanged() override { m_session->recording.SetPerson(m_person); }
    wxString StartText() const override { return m_session->recording.StartText(Ring()); }
    std::unique_ptr<SessionRecords> Records() override { return m_session->recording.RecordsToSave(Ring()); }
    std::string CompanionText() const override { return m_session->CompanionText(); }
    void Finish() override { m_session->recording.Discard(); }
    void Keep() override { m_session->recording.Sync(); }

    const CPacketRing& Ring() const { return m_session->Ring(); }
    const DeviceSession& Session() const { return *m_session; }

private:
    int m_port;
    std::unique_ptr<DeviceSession> m_session;
};
