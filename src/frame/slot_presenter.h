#pragma once

#include <array>
#include <memory>
#include <optional>

#include <wx/string.h>

#include "device/device_monitor.h"
#include "frame/bar_state.h"
#include "frame/port_notices.h"
#include "session/device_session.h"

// The device sessions of the slots, as the main window holds them: each
// slot's live session, or the next one while the slot is Idle.
using SlotSessions = std::array<std::unique_ptr<DeviceSession>, SLOT_COUNT>;

// What the command bar shows of the selected slot.
struct BarSelection
{
    wxString label;
    // The session commands (information, the trend lengths, print) work on
    // a slot with a session only.
    bool sessionCommands = false;
    // Index of the slot's trend length among TREND_LENGTHS, -1 for none.
    int activeTrend = -1;
};

// What a device button shows.
struct DeviceButtonState
{
    DeviceButtonLook look = DeviceButtonLook::Idle;
    bool selected = false;
};

// What the main window shows of its slots, without a window: the selected
// slot, each slot's label and trend length, the looks of the device buttons,
// which commands of the bar work, and the notice area's lines. It reads the
// slots' states from the monitor and the patients' names from the sessions;
// the window puts what it computes on screen.
//
// Thread rules: GUI thread only (LangText is not locked).
class SlotPresenter
{
public:
    // Both must outlive the presenter; the sessions may be replaced in
    // their places.
    SlotPresenter(const DeviceMonitor& monitor, SlotSessions& sessions);

    int Selected() const { return m_selected; }
    // Selects slot n; false (nothing changed) for the selected slot or an
    // unknown one.
    bool Select(int n);

    // The look of slot n's button: an alarm shows there too, for a device
    // whose view is not shown.
    DeviceButtonState Button(int n) const;
    // The selected slot's label (its number and port, the patient's name,
    // frames lost), kept as that slot's label, the enabling of the session
    // commands and the active trend length.
    BarSelection UpdateSelection();
    // The label last shown for slot n.
    const wxString& Label(int n) const { return m_labels[n]; }

    // Slot n's trend window length in seconds; it outlives the slot's sessions.
    int TrendSeconds(int n) const { return m_trendSeconds[n]; }
    // The selected slot's trend window becomes seconds long: how to draw it,
    // or nothing when the slot has no session or shows that length already.
    std::optional<TrendSetting> ChangeTrendLength(int seconds);

    // End session works on a slot whose port is read.
    bool CanEndSelectedSession() const { return m_monitor.HasReader(m_selected); }

    NoticeBoard& Notices() { return m_notices; }
    const NoticeBoard& Notices() const { return m_notices; }
    // A journal that stopped working, or one written again after it was
    // deleted, is noted once beside its slot (and logged); recording goes
    // on in the ring. True when the notices changed.
    bool TakeJournalNotices();

private:
    const DeviceMonitor& m_monitor;
    SlotSessions& m_sessions;
    int m_selected = 0;
    std::array<wxString, SLOT_COUNT> m_labels;
    std::array<int, SLOT_COUNT> m_trendSeconds;
    NoticeBoard m_notices;
};
