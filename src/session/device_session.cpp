#include "session/device_session.h"

DeviceSession::DeviceSession(int slot, const AlarmLimits& limits) : slot(slot), alarms(slot), limits(limits) {}

void DeviceSession::Begin(const wxString& journalDir, int port, const AlarmInstant& now)
{
    alarms.Start(now);
    recording.Begin(journalDir, port);
}

void DeviceSession::OnFrame(const CPacketRing& ring, bool recordStored, const AlarmInstant& now)
{
    const OxiPacket& current = ring.Current();
    const bool valid = ring.IsCurrentValid();
    alarms.OnFrame(now, valid);
    if (!recordStored)
        return;
    alarms.EvaluateLimits(now, current.Spo2(), valid, current.PulseRate(), limits);
    recording.NoteRecordStored(ring);
}
