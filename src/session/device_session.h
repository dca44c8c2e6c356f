#pragma once

#include <chrono>
#include <cstddef>
#include <string>

#include <wx/string.h>

#include "alarm/alarm_clock.h"
#include "alarm/alarm_limits.h"
#include "alarm/device_alarms.h"
#include "device/packet_ring.h"
#include "session/person_info.h"
#include "session/session_recording.h"

// One device's session without a window: its records (the ring the
// device's frames are decoded into), the patient details, the journal, the
// device's alarms and the limits they are judged against. When the session
// ends it goes whole to the ended session that asks about saving it.
//
// The slot's next session takes over the limits, so a level the user set
// stays from one session to the next.
//
// Thread rules: GUI thread only (the thread that feeds the ring). Nothing
// here waits for the disk (see SessionRecording).
class DeviceSession
{
public:
    explicit DeviceSession(int slot, const AlarmLimits& limits = AlarmLimits());

    // The port opened: the journal goes into journalDir with the first
    // record; the alarms' detection times count from now.
    void Begin(const wxString& journalDir, int port, const AlarmInstant& now);
    // A synced frame of the device, which arrived in arrivalSecond: decoded
    // into the ring, stored as a record when it is the first of its second.
    // The alarms judge the frame, and a stored record against the limits;
    // the record goes to the journal (on its own thread). True when it
    // stored a record.
    bool OnFrame(const uint8_t* frame5, int64_t arrivalSecond, const AlarmInstant& now);
    // Regularly (at least once a second): the technical alarms.
    void Tick(const AlarmInstant& now);
    // The session ended: every alarm ends, so its log is complete.
    void End(const AlarmInstant& now);

    int Slot() const { return slot; }
    const CPacketRing& Ring() const { return ring; }
    // Tests fill it with records of their own.
    CPacketRing& Ring() { return ring; }
    const DeviceAlarms& Alarms() const { return alarms; }
    DeviceAlarms& Alarms() { return alarms; }
    const AlarmLimits& Limits() const { return limits; }
    // Judged from the next stored record on.
    void SetLimits(const AlarmLimits& to) { limits = to; }
    // The alarm log (this slot's entries) and limits as the session's alarm
    // file states them (see session_companion.h).
    std::string CompanionText() const;

    PersonInfo person;
    SessionRecording recording;

private:
    // What the journal's alarm file was last given: handed over again when
    // the log or the limits changed. A long log is handed over at most
    // every COMPANION_UPDATE_SECONDS, so a session flapping around a limit
    // for hours does not rewrite a large text every second.
    struct CompanionState
    {
        std::size_t size = 0;
        std::chrono::system_clock::time_point lastTime;
        AlarmLimits limits;
        bool given = false;
        AlarmInstant at;
    };
    void UpdateCompanion(const AlarmInstant& now, bool force);

    CompanionState companionGiven;
    int slot;
    CPacketRing ring;
    DeviceAlarms alarms;
    AlarmLimits limits;
};
