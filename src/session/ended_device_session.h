#pragma once

#include <memory>

#include "device/packet_ring.h"
#include "session/ended_session.h"
#include "session/session_recording.h"

// A device's session that has just ended: its ring (the newest records,
// for the views of the question) and its recording (the journal, which
// holds the whole session and stays on disk until the session is saved or
// declined). Made the moment the session ends, so the slot is free for the
// next session at once.
//
// Thread rules: GUI thread only. Closing the journal returns at once: its
// own thread syncs and closes the file.
class EndedDeviceSession : public EndedSession
{
public:
    EndedDeviceSession(int slot, int port, std::unique_ptr<CPacketRing> ring, SessionRecording recording,
                       const PersonInfo& person);

    wxString Title() const override;
    int Slot() const override { return m_slot; }
    int Port() const { return m_port; }
    bool IsEmpty() const override { return m_ring->Count() == 0; }
    void PersonChanged() override { m_recording.SetPerson(m_person); }
    wxString StartText() const override { return m_recording.StartText(*m_ring); }
    std::unique_ptr<SessionRecords> Records() override { return m_recording.RecordsToSave(*m_ring); }
    void Finish() override { m_recording.Discard(); }
    void Keep() override { m_recording.Sync(); }

    const CPacketRing& Ring() const { return *m_ring; }

private:
    int m_slot;
    int m_port;
    std::unique_ptr<CPacketRing> m_ring;
    SessionRecording m_recording;
};
