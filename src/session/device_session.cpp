#include "session/device_session.h"

DeviceSession::DeviceSession(int slot, const AlarmLimits& limits) : slot(slot), alarms(slot), limits(limits) {}

void DeviceSession::Begin(const wxString& journalDir, int port, const AlarmInstant& now)
{
    alarms.Start(now);
    recording.Begin(journalDir, port);
}

bool DeviceSession::OnFrame(const uint8_t* frame5, int64_t arrivalSecond, const AlarmInstant& now)
{
    const bool recordStored = ring.Decode(frame5, arrivalSecond);
    const OxiPacket& current = ring.Current();
    const bool valid = ring.IsCurrentValid();
    alarms.OnFrame(now, valid);
    if (!recordStored)
        return false;
    alarms.EvaluateLimits(now, current.Spo2(), valid, current.PulseRate(), limits);
    recording.NoteRecordStored(ring);
    return true;
}
