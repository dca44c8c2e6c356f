#pragma once

#include <array>
#include <memory>

#include <wx/string.h>

#include "alarm/alarm_center.h"
#include "device/device_monitor.h"
#include "frame/session_broadcast.h"
#include "network/network_link.h"
#include "session/device_session.h"

// The monitor without a window (a bedside box): detection, the sessions
// with their journals, the alarms with sound and, when a link is given,
// publishing; an alarm no central confirmed in time is logged. With nobody to ask, an ended session is saved at once under a
// name made from its port and start ("COM3 2026-12-14 21-47-20"), numbered
// when that name is taken.
//
// Thread rules: GUI thread (the main loop's) only, as the device monitor's
// observer.
class HeadlessMonitor : public DeviceMonitorObserver
{
public:
    // link may be null (no [Network] section).
    HeadlessMonitor(const wxString& dataDir, std::unique_ptr<AlarmCenter> alarms, PostToUi post,
                    std::unique_ptr<NetworkLink> link);
    ~HeadlessMonitor() override;

    void Start() { m_monitor.SetDetection(true); }
    // The limits of slot's sessions from the next stored record on, and of
    // the sessions after it.
    void SetLimits(int slot, const AlarmLimits& limits) { m_sessions[slot]->SetLimits(limits); }
    // Regularly (every 250 ms or faster): the alarms' time and the link.
    void Tick();
    // Ends every session, each saved, and closes the link cleanly.
    void Stop();
    // The process ends unasked: journals are kept for the next start.
    void StopKeepingJournals();

    DeviceMonitor& Monitor() { return m_monitor; }
    const AlarmCenter& Alarms() const { return *m_alarms; }
    // The files saved so far (full .spo paths).
    const std::vector<wxString>& Saved() const { return m_saved; }

    void OnSessionStarted(int slot, int port) override;
    void OnSlotChanged(int) override {}
    void OnFrame(int slot, const uint8_t* frame5, int64_t arrivalSecond) override;
    void OnSessionEnded(int slot, int port) override;
    void OnConnectFailed(int port) override;

private:
    wxString m_dataDir;
    std::unique_ptr<AlarmCenter> m_alarms;
    std::unique_ptr<SessionBroadcast> m_broadcast;
    std::array<std::unique_ptr<DeviceSession>, SLOT_COUNT> m_sessions;
    std::array<int64_t, SLOT_COUNT> m_sessionStart{};
    std::vector<wxString> m_saved;
    // Last member: destroyed first, so its threads end while the rest is whole.
    DeviceMonitor m_monitor;
};

// The name an unattended save gives a session: port and start, no
// characters a file name cannot hold.
wxString UnattendedSessionName(int port, int64_t start);
