/*
 * Runs the central station window. Broker messages and link changes come in on the client's thread
 * and are queued under a lock. A single posted TakeQueued call moves them into the model on the
 * GUI thread, sends the requests the model made, and redraws. The 100 ms timer calls Poll, which
 * also ticks the model and redraws every time so that ages and staleness advance. ShowModel
 * rebuilds the tiles, the alarm list and the status line, then UpdateSound picks the loudest sound
 * of the alarms that are on, unless the local audio pause holds.
 */
#include "frame/central_frame.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include <wx/button.h>
#include <wx/dcbuffer.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "frame/gui_poster.h"
#include "frame/recording_frame.h"
#include "session/journal_file.h"
#include "network/topics.h"
#include "network/wire_json.h"
#include "settings/ui_texts.h"

namespace
{
constexpr int TEXT_TITLE = 10300;
constexpr int TEXT_BROKER_LOST = 10302;
constexpr int TEXT_AUDIO_PAUSE = 10320;
constexpr int TEXT_CONNECTED = 10322;
constexpr int TEXT_REFUSED = 10323;
constexpr int TEXT_ACKNOWLEDGE = 10325;
constexpr int TEXT_PAUSE_MONITOR = 10326;
constexpr int COLUMN_TEXTS[] = {10305, 10306, 10307, 10308, 10309, 10310, 10311};
constexpr int REFRESH_MS = 100;
constexpr std::chrono::seconds CENTRAL_PAUSE_LENGTH{120};
const wxColour TILES_BACKGROUND(32, 32, 32);

// High and Medium alarms both sound as Medium, Low sounds as Low, and None gives no sound.
AlarmPriority SoundOf(TileAlarm a)
{
    switch (a)
    {
    case TileAlarm::High:
    case TileAlarm::Medium: return AlarmPriority::Medium;
    case TileAlarm::Low: return AlarmPriority::Low;
    case TileAlarm::None: break;
    }
    return AlarmPriority::None;
}
} // namespace

// Builds the button bar, the tile panel and the alarm list, then starts the timer. It shows the
// model once so that the tiles and labels exist before any message arrives.
CentralFrame::CentralFrame(CentralSetup setup)
    : wxFrame(nullptr, wxID_ANY, LangText(TEXT_TITLE), wxDefaultPosition, wxSize(1024, 720)),
      m_setup(std::move(setup)), m_model(m_setup.site), m_timer(this)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* bar = new wxBoxSizer(wxHORIZONTAL);
    m_pauseButton = new wxButton(this, wxID_ANY, LangText(TEXT_AUDIO_PAUSE));
    m_status = new wxStaticText(this, wxID_ANY, "");
    m_acknowledgeButton = new wxButton(this, wxID_ANY, LangText(TEXT_ACKNOWLEDGE));
    m_monitorPauseButton = new wxButton(this, wxID_ANY, LangText(TEXT_PAUSE_MONITOR));
    bar->Add(m_pauseButton, 0, wxALL, 4);
    bar->Add(m_acknowledgeButton, 0, wxALL, 4);
    bar->Add(m_monitorPauseButton, 0, wxALL, 4);
    bar->Add(m_status, 1, wxALL | wxALIGN_CENTER_VERTICAL, 4);
    top->Add(bar, 0, wxEXPAND);

    m_tilePanel = new wxPanel(this, wxID_ANY);
    m_tilePanel->SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_tilePanel->SetName("CentralTiles");
    top->Add(m_tilePanel, 3, wxEXPAND);

    m_alarmList = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxSize(-1, 160), wxLC_REPORT | wxLC_SINGLE_SEL);
    m_alarmList->SetName("CentralAlarms");
    // Column 3 holds the alarm kind and is 180 px wide, while every other column is 100 px.
    for (size_t c = 0; c < std::size(COLUMN_TEXTS); ++c)
        m_alarmList->AppendColumn(LangText(COLUMN_TEXTS[c]), wxLIST_FORMAT_LEFT, c == 3 ? 180 : 100);
    top->Add(m_alarmList, 1, wxEXPAND);
    SetSizer(top);

    m_pauseButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ToggleAudioPause(); });
    m_acknowledgeButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        size_t alarm = 0;
        if (SelectedAlarm(&alarm))
            AcknowledgeAlarm(alarm);
    });
    m_monitorPauseButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        size_t alarm = 0;
        if (SelectedAlarm(&alarm))
            PauseMonitorSound(m_model.Alarms()[alarm].monitor);
    });
    m_tilePanel->Bind(wxEVT_PAINT, &CentralFrame::OnPaintTiles, this);
    m_tilePanel->Bind(wxEVT_LEFT_DOWN, &CentralFrame::OnTileClick, this);
    // A resize only moves the existing tiles into new rectangles. Skip lets the panel's default
    // size handling still run.
    m_tilePanel->Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        m_tileRects = LayoutTiles(m_tiles.size());
        m_tilePanel->Refresh(false);
        e.Skip();
    });
    Bind(wxEVT_TIMER, &CentralFrame::OnTimer, this);
    // The poster exists before Connect can create the client whose handlers call it.
    m_post = MakeGuiPoster(this);
    m_timer.Start(REFRESH_MS);
    ShowModel(CentralClock::now());
}

// The timer is stopped first so that no Poll runs while the frame is being destroyed. The sound is
// silenced last, after the client can no longer change anything.
CentralFrame::~CentralFrame()
{
    m_timer.Stop();
    // Its thread ends here: no handler runs after this.
    m_client.reset();
    if (m_setup.sound)
        m_setup.sound->Play(AlarmPriority::None);
}

// Both handlers run on the client's thread. They only append under m_queueLock and post a drain.
// m_drainPosted keeps at most one TakeQueued pending, however many messages arrive before it runs.
bool CentralFrame::Connect(std::string* error)
{
    m_client = std::make_unique<MqttClient>(
        m_setup.connection,
        [this](const MqttMessage& m) {
            std::lock_guard<std::mutex> lock(m_queueLock);
            m_queued.push_back(m);
            if (!m_drainPosted)
            {
                m_drainPosted = true;
                m_post([this] { TakeQueued(); });
            }
        },
        [this](bool up, const std::string&) {
            std::lock_guard<std::mutex> lock(m_queueLock);
            m_linkChanges.push_back(up);
            if (!m_drainPosted)
            {
                m_drainPosted = true;
                m_post([this] { TakeQueued(); });
            }
        });
    m_client->Subscribe(SiteMonitorsFilter(m_setup.site), 1);
    return m_client->Start(error);
}

// Swapping under the lock lets the network thread keep queueing while this batch is processed.
// m_drainPosted is cleared inside the same lock, so a message arriving just after the swap posts a
// new drain instead of waiting. Link changes are applied before messages, all with one steady time
// and one calendar time.
void CentralFrame::TakeQueued()
{
    std::vector<MqttMessage> messages;
    std::vector<bool> links;
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        messages.swap(m_queued);
        links.swap(m_linkChanges);
        m_drainPosted = false;
    }
    const auto now = CentralClock::now();
    const int64_t calendar = std::time(nullptr);
    for (bool up : links)
        m_model.SetLink(up, now);
    for (const MqttMessage& m : messages)
        m_model.Take(m, now, calendar);
    // Requests the model created while taking messages are published before the redraw, so the
    // status shows them as sent.
    SendRequests();
    if (m_model.TakeChanged())
        ShowModel(now);
}

// TakeRequests empties the model's request list. Before Connect there is no client, and the taken
// requests are dropped.
void CentralFrame::SendRequests()
{
    for (const CentralRequest& r : m_model.TakeRequests())
    {
        if (m_client)
            m_client->Publish(MonitorTopics(m_setup.site, r.monitor).Commands(), EncodeCommand(r.command), 1, false);
    }
}

// TakeChanged is called only to clear the model's flag, since ShowModel runs here regardless.
void CentralFrame::Poll(CentralClock::time_point now)
{
    TakeQueued();
    m_model.Tick(now, std::time(nullptr));
    SendRequests();
    m_model.TakeChanged();
    // Ages and "not current" change with time alone: shown every time.
    ShowModel(now);
}

void CentralFrame::OnTimer(wxTimerEvent&) { Poll(CentralClock::now()); }

// Tiles and their rectangles are rebuilt from scratch on every call.
void CentralFrame::ShowModel(CentralClock::time_point now)
{
    m_tiles = CentralTiles(m_model, now);
    m_tileRects = LayoutTiles(m_tiles.size());
    m_tilePanel->Refresh(false);

    const std::vector<CentralAlarmRow> rows = CentralAlarmRows(m_model);
    m_alarmList->Freeze();
    // Rows are recreated only when the count changes. Otherwise each cell is written only where
    // its text differs, so an unchanged list keeps its selected row.
    if (m_alarmList->GetItemCount() != static_cast<int>(rows.size()))
    {
        m_alarmList->DeleteAllItems();
        for (size_t i = 0; i < rows.size(); ++i)
            m_alarmList->InsertItem(static_cast<long>(i), "");
    }
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const CentralAlarmRow& r = rows[i];
        const wxString cells[] = {r.time, r.monitor, r.device, r.kind, r.value, r.limit, r.state};
        for (int c = 0; c < static_cast<int>(std::size(cells)); ++c)
            if (m_alarmList->GetItemText(static_cast<long>(i), c) != cells[c])
                m_alarmList->SetItem(static_cast<long>(i), c, cells[c]);
        // Only alarms that are on get their priority colour. Ended and acknowledged rows are
        // white.
        const wxColour colour = r.on ? AlarmPriorityColour(r.priority) : wxColour(*wxWHITE);
        m_alarmList->SetItemBackgroundColour(static_cast<long>(i), colour);
    }
    m_alarmList->Thaw();

    wxString status = m_model.IsLinkUp() ? wxString(LangText(TEXT_CONNECTED)) : wxString(LangText(TEXT_BROKER_LOST));
    status += wxString::Format(": %s:%d", m_setup.connection.host, m_setup.connection.port);
    if (!m_setup.note.empty())
        status += "   " + m_setup.note;
    const CentralRefusals& refused = m_model.Refusals();
    // Example: topic 2, payload 1, sequence 0 appends ": 3 (2 / 1 / 0)" after the refused text.
    const unsigned refusedCount = refused.topic + refused.payload + refused.sequence;
    if (refusedCount > 0)
        status += wxString::Format("   %s: %u (%u / %u / %u)", LangText(TEXT_REFUSED), refusedCount, refused.topic,
                                   refused.payload, refused.sequence);
    if (!m_model.Commands().empty())
        status += "   " + CentralCommandText(m_model.Commands().back());
    if (IsAudioPaused())
    {
        // duration_cast truncates, so the +1 counts the started second. With 119.4 s left the
        // label shows 120 s, and with 0.3 s left it shows 1 s.
        const auto left = std::chrono::duration_cast<std::chrono::seconds>(m_pauseUntil - now).count() + 1;
        m_pauseButton->SetLabel(wxString::Format("%s %lld s", LangText(TEXT_AUDIO_PAUSE), static_cast<long long>(left)));
    }
    else
        m_pauseButton->SetLabel(LangText(TEXT_AUDIO_PAUSE));
    if (m_status->GetLabel() != status)
        m_status->SetLabel(status);
    UpdateSound(now);
}

// The pause also ends once its time is reached. While not paused, m_pauseUntil is the zero time
// point, which now always passes. Example: paused with 3 alarms in the model, a fourth arrives,
// and since 4 > 3 the pause is cleared. Play is called only when the wanted sound differs from the
// one sounding.
void CentralFrame::UpdateSound(CentralClock::time_point now)
{
    // A new alarm ends the pause: it has not been heard yet.
    if (m_model.Alarms().size() > m_alarmsAtPause || now >= m_pauseUntil)
        m_pauseUntil = CentralClock::time_point{};
    AlarmPriority wanted = AlarmPriority::None;
    for (const CentralAlarm& a : m_model.Alarms())
        if (a.state == CentralAlarmState::On)
            wanted = std::max(wanted, SoundOf(PriorityOf(a.priority, a.kind)));
    if (IsAudioPaused())
        wanted = AlarmPriority::None;
    if (wanted != m_sounding)
    {
        m_sounding = wanted;
        if (m_setup.sound)
            m_setup.sound->Play(wanted);
    }
}

// Example: with 5 alarms in the model, list row 0 is alarm 4 and row 4 is alarm 0.
bool CentralFrame::SelectedAlarm(size_t* alarm) const
{
    const long row = m_alarmList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    const size_t count = m_model.Alarms().size();
    // A row at or beyond the model's count is refused, since the list may still hold rows from
    // before the model last changed.
    if (row < 0 || static_cast<size_t>(row) >= count)
        return false;
    // The list shows the newest first.
    *alarm = count - 1 - static_cast<size_t>(row);
    return true;
}

bool CentralFrame::AcknowledgeAlarm(size_t alarm)
{
    const auto now = CentralClock::now();
    return SendIfRequested(m_model.RequestAcknowledge(alarm, now), now);
}

bool CentralFrame::PauseMonitorSound(const std::string& monitor)
{
    const auto now = CentralClock::now();
    return SendIfRequested(m_model.RequestAudioPause(monitor, now), now);
}

// Returns the model's answer unchanged. Only an accepted request is sent and redrawn.
bool CentralFrame::SendIfRequested(bool requested, CentralClock::time_point now)
{
    if (!requested)
        return false;
    SendRequests();
    ShowModel(now);
    return true;
}

wxString CentralFrame::StatusLine() const { return m_status->GetLabel(); }

// The zero time point stands for no pause.
bool CentralFrame::IsAudioPaused() const { return m_pauseUntil != CentralClock::time_point{}; }

// The alarm count is recorded at the start of a pause so that UpdateSound can end the pause when a
// newer alarm appears.
void CentralFrame::ToggleAudioPause()
{
    const auto now = CentralClock::now();
    if (IsAudioPaused())
        m_pauseUntil = CentralClock::time_point{};
    else
    {
        m_pauseUntil = now + CENTRAL_PAUSE_LENGTH;
        m_alarmsAtPause = m_model.Alarms().size();
    }
    ShowModel(now);
}

// Adds columns until a tile's width-to-height ratio is at most 2, which is 4/3 times 1.5, or until
// every tile fits in one row. Example: a 1000x600 panel with 4 tiles gives 1 column at ratio 6.67,
// then 2 columns at 500/300 = 1.67, so the result is a 2x2 grid of 500x300 tiles. A panel of zero
// height never passes the test, so its tiles go in one row. Integer division leaves the remainder
// pixels unused at the right and bottom.
std::vector<wxRect> CentralFrame::LayoutTiles(size_t count) const
{
    std::vector<wxRect> rects;
    if (count == 0)
        return rects;
    const wxSize area = m_tilePanel->GetClientSize();
    // Columns so that tiles come out about 4:3.
    int columns = 1;
    while (columns < static_cast<int>(count))
    {
        const int rows = (static_cast<int>(count) + columns - 1) / columns;
        const double tileW = static_cast<double>(area.x) / columns;
        const double tileH = static_cast<double>(area.y) / rows;
        if (tileW / tileH <= 4.0 / 3.0 * 1.5)
            break;
        ++columns;
    }
    const int rows = (static_cast<int>(count) + columns - 1) / columns;
    const int w = area.x / columns;
    const int h = rows > 0 ? area.y / rows : 0;
    for (size_t i = 0; i < count; ++i)
        rects.emplace_back(static_cast<int>(i % columns) * w, static_cast<int>(i / columns) * h, w, h);
    return rects;
}

// Matches by position, so m_tiles and m_tileRects must come from the same layout. The loop stops
// at the shorter of the two.
wxRect CentralFrame::TileRect(const std::string& monitor, int slot) const
{
    for (size_t i = 0; i < m_tiles.size() && i < m_tileRects.size(); ++i)
        if (m_tiles[i].monitor == monitor && m_tiles[i].slot == slot)
            return m_tileRects[i];
    return wxRect();
}

// The panel uses wxBG_STYLE_PAINT, so this handler clears the background itself through a buffered
// DC. Deflating each rectangle by 2 px leaves a 4 px background gap between neighbouring tiles.
void CentralFrame::OnPaintTiles(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(m_tilePanel);
    dc.SetBackground(wxBrush(TILES_BACKGROUND));
    dc.Clear();
    for (size_t i = 0; i < m_tiles.size() && i < m_tileRects.size(); ++i)
        DrawCentralTile(dc, m_tileRects[i].Deflate(2, 2), m_tiles[i].tile);
}

// Skip comes first so that the default click handling still runs even when a tile opens a trend.
void CentralFrame::OnTileClick(wxMouseEvent& event)
{
    event.Skip();
    for (size_t i = 0; i < m_tiles.size() && i < m_tileRects.size(); ++i)
    {
        if (m_tileRects[i].Contains(event.GetPosition()))
        {
            OpenTrend(m_tiles[i].monitor, m_tiles[i].slot);
            return;
        }
    }
}

// Returns null for an unknown monitor, a slot outside 0..NETWORK_SLOT_COUNT-1, or a device without
// a description.
RecordingFrame* CentralFrame::OpenTrend(const std::string& monitor, int slot)
{
    const auto it = m_model.Monitors().find(monitor);
    if (it == m_model.Monitors().end() || slot < 0 || slot >= NETWORK_SLOT_COUNT)
        return nullptr;
    const CentralDevice& device = it->second.devices[slot];
    if (!device.described)
        return nullptr;
    // One record a second in the order made; one not (yet) received counts
    // as a second without a reading.
    std::vector<OxiPacket> records;
    records.reserve(device.records.End());
    // Example: with End() at 5 and sequence 2 not received, the trend gets five packets, the third
    // of them a default OxiPacket.
    for (uint32_t seq = 0; seq < device.records.End(); ++seq)
    {
        const WireRecord* r = device.records.Get(seq);
        records.push_back(r != nullptr ? r->record : OxiPacket{});
    }
    PersonInfo person;
    person.SetName(wxString::FromUTF8(device.description.patient));
    person.SetStartTime(FormatJournalStart(static_cast<int64_t>(device.description.session)));
    // Named from the monitor's topic name and the port number only: the
    // review proposes export file names from it, and the label is the
    // monitor's text.
    const wxString name = wxString::FromUTF8(monitor) + wxString::Format(" COM%d", device.description.port);
    // The review window is created as a child of this frame and shown at once.
    auto* trend = new RecordingFrame(this, name, person, std::move(records));
    trend->Show(true);
    return trend;
}
