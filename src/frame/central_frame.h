#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/timer.h>

#include "alarm/alarm_sound.h"
#include "frame/central_view_state.h"
#include "network/central_model.h"
#include "network/mqtt_client.h"

class RecordingFrame;
class wxButton;
class wxListCtrl;
class wxPanel;
class wxStaticText;

// What the application hands the central station.
struct CentralSetup
{
    std::string site;
    MqttConnection connection;
    // May be null: alarms are then shown only.
    std::unique_ptr<AlarmSoundOutput> sound;
    // Shown beside the link state (where monitors can connect); may be empty.
    wxString note;
};

// The central station's window: a tile for every device of every monitor of
// the site, the alarm list, and the alarm sound with its own audio pause.
// The broker's messages arrive on the client's network thread, are queued,
// and are taken into the model by one posted call on the GUI thread; a
// timer lets time run for the model (silence, link loss) and the sound.
//
// Thread rules: GUI thread only, except the client's handlers, which only
// queue.
class CentralFrame : public wxFrame
{
public:
    explicit CentralFrame(CentralSetup setup);
    ~CentralFrame() override;

    // Connects to the broker; false with *error when the client cannot start.
    bool Connect(std::string* error);

    const CentralModel& Model() const { return m_model; }
    const std::vector<CentralTileEntry>& Tiles() const { return m_tiles; }
    // Where the tile of a monitor's slot is drawn (tile panel coordinates);
    // empty when it has none.
    wxRect TileRect(const std::string& monitor, int slot) const;
    wxPanel* TilePanel() const { return m_tilePanel; }
    wxListCtrl* AlarmList() const { return m_alarmList; }
    AlarmPriority Sounding() const { return m_sounding; }
    bool IsAudioPaused() const;
    void ToggleAudioPause();
    // Asks the alarm's monitor to acknowledge it (index into the model's
    // alarms), or a monitor to pause its sound; the alarm list and the
    // status line show it done only once the monitor answers.
    bool AcknowledgeAlarm(size_t alarm);
    bool PauseMonitorSound(const std::string& monitor);
    // The model's alarm the list's selected row shows; false when none.
    bool SelectedAlarm(size_t* alarm) const;
    wxString StatusLine() const;
    // The trend of the device's session so far, from the records this
    // central holds, in a review window (a click on its tile opens it);
    // null when the device has no session here.
    RecordingFrame* OpenTrend(const std::string& monitor, int slot);
    // Takes what arrived and lets time run once (the timer does this).
    void Poll(CentralClock::time_point now);

private:
    void TakeQueued();
    void ShowModel(CentralClock::time_point now);
    void UpdateSound(CentralClock::time_point now);
    void SendRequests();
    // After a request the model took (an acknowledge, a pause): send it, show it as waiting.
    bool SendIfRequested(bool requested, CentralClock::time_point now);
    std::vector<wxRect> LayoutTiles(size_t count) const;
    void OnPaintTiles(wxPaintEvent& event);
    void OnTileClick(wxMouseEvent& event);
    void OnTimer(wxTimerEvent& event);

    CentralSetup m_setup;
    CentralModel m_model;
    std::unique_ptr<MqttClient> m_client;
    // Filled by the network thread.
    std::mutex m_queueLock;
    std::vector<MqttMessage> m_queued;
    std::vector<bool> m_linkChanges;
    bool m_drainPosted = false;
    std::function<void(const std::function<void()>&)> m_post;

    std::vector<CentralTileEntry> m_tiles;
    std::vector<wxRect> m_tileRects;
    wxPanel* m_tilePanel = nullptr;
    wxListCtrl* m_alarmList = nullptr;
    wxButton* m_pauseButton = nullptr;
    wxButton* m_acknowledgeButton = nullptr;
    wxButton* m_monitorPauseButton = nullptr;
    wxStaticText* m_status = nullptr;
    wxTimer m_timer;

    AlarmPriority m_sounding = AlarmPriority::None;
    CentralClock::time_point m_pauseUntil{};
    size_t m_alarmsAtPause = 0;
};
