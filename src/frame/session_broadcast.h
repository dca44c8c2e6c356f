#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "alarm/alarm_center.h"
#include "device/device_monitor.h"
#include "network/alarm_event_feed.h"
#include "network/network_link.h"
#include "session/device_session.h"

// What a monitor, with a window or without, sends its site of its device
// sessions: each session's description (again when the patient or the
// limits change), every frame's wave sample, every stored record with the
// alarm events it brought, the technical alarms as time passes, and the
// end. The alarm requests of a central (acknowledge, audio pause) are
// carried out on the owner's alarm center and answered.
//
// The per-frame path only appends the wave sample to a batch that keeps
// its room; the rest happens once a second (records) or at the owner's
// tick. A lost broker changes nothing here: the link reconnects by itself.
//
// Thread rules: the owner's thread (the GUI thread) only.
class SessionBroadcast
{
public:
    // alarms: the owner's alarm center when a request arrives (null: none).
    SessionBroadcast(std::unique_ptr<NetworkLink> link, std::function<AlarmCenter*()> alarms);

    void Started(int slot, int port, const DeviceSession& session);
    void Frame(int slot, const DeviceSession& session, bool recordStored);
    // Before the session leaves its slot.
    void Ended(int slot);
    // Regularly (every 250 ms or faster), with the session of every live
    // slot (null: the slot is not live).
    void Tick(const std::array<const DeviceSession*, SLOT_COUNT>& live);
    // A clean end: "closed" instead of the last will.
    void Close(int64_t calendarNow);

    // As of the last tick: alarms no central confirmed within
    // ALARM_CONFIRM_WITHIN, and those of them not taken before (each once,
    // with its slot).
    bool HasUnconfirmed() const { return m_hasUnconfirmed; }
    std::vector<AlarmSnapshotEntry> TakeNewlyUnconfirmed();
    // The link went down after it was up once.
    bool IsLinkLost() const { return m_link->IsLost(); }
    NetworkLink& Link() { return *m_link; }

private:
    DeviceDescription Describe(int slot, const DeviceSession& session) const;
    void PublishAlarms(int slot, const DeviceSession& session);
    void FollowUnconfirmed(PublisherClock::time_point now);

    std::unique_ptr<NetworkLink> m_link;
    std::array<AlarmEventFeed, SLOT_COUNT> m_feeds;
    std::array<int64_t, SLOT_COUNT> m_start{};
    std::array<int, SLOT_COUNT> m_port{};
    std::array<DeviceDescription, SLOT_COUNT> m_described;
    std::vector<AlarmSnapshotEntry> m_unconfirmed;
    std::vector<AlarmSnapshotEntry> m_newlyUnconfirmed;
    bool m_hasUnconfirmed = false;
};
