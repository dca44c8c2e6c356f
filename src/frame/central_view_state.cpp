/*
 * Turns the central model into plain display values: tile entries for every described device,
 * alarm rows newest first, and one-line texts for alarm kinds and commands. The functions read
 * only the model and the given time. PriorityOf is the single place where an alarm's priority
 * string and kind become a TileAlarm. The tiles, the rows and the frame's sound all use it.
 */
#include "frame/central_view_state.h"

#include <algorithm>

#include <wx/datetime.h>

#include "settings/ui_texts.h"

namespace
{
constexpr int TEXT_NOT_CURRENT = 10304;
constexpr int TEXT_STATE_ON = 10312;
constexpr int TEXT_STATE_ENDED = 10313;
constexpr int TEXT_STATE_ACKNOWLEDGED = 10314;
constexpr int TEXT_ACKNOWLEDGE = 10325;
constexpr int TEXT_PAUSE_MONITOR = 10326;
constexpr int TEXT_COMMAND_WAITING = 10327;
constexpr int TEXT_COMMAND_DONE = 10328;
constexpr int TEXT_COMMAND_REFUSED = 10329;
constexpr int TEXT_COMMAND_UNANSWERED = 10470;

const wxColour SPO2_COLOUR(255, 0, 0);
const wxColour PULSE_COLOUR(255, 255, 0);

struct KindText
{
    const char* kind;
    int text;
};
// Pairs protocol alarm kinds with text ids. A kind not listed here is shown as its raw UTF-8 name.
constexpr KindText KIND_TEXTS[] = {
    {"spo2-low", 10315}, {"pulse-high", 10316},      {"pulse-low", 10317},   {"no-data", 10318},
    {"check-probe", 10319}, {"monitor-offline", 10303}, {"broker-lost", 10302},
};

// The numbers as the monitor shows them: only a valid reading has numbers.
void SetNumbers(const CentralDevice& device, CentralTileState& tile)
{
    // hasLatest guards against a device that has never sent a reading.
    if (device.hasLatest && IsValidReading(&device.latest))
    {
        tile.spo2Text = wxString::Format("%d", device.latest.Spo2());
        tile.pulseText = wxString::Format("%d", device.latest.PulseRate());
    }
    else
    {
        tile.spo2Text = "--";
        tile.pulseText = "---";
    }
}

// The highest priority of the alarms on and not acknowledged of a device
// (slot -1: of the monitor itself), with its text.
void SetAlarm(const CentralModel& model, const std::string& monitor, int slot, CentralTileState& tile)
{
    // Alarms with slot -1 belong to the monitor, so they count for every tile of that monitor.
    // Only a strictly higher priority replaces the current one, so on a tie the earlier alarm's
    // text stays.
    for (const CentralAlarm& a : model.Alarms())
    {
        if (a.state != CentralAlarmState::On || a.monitor != monitor || (a.slot != slot && a.slot != -1))
            continue;
        const TileAlarm p = PriorityOf(a.priority, a.kind);
        if (p > tile.alarm)
        {
            tile.alarm = p;
            tile.alarmText = CentralAlarmKindText(a.kind);
        }
    }
}

// A negative value means none and gives an empty cell. Example: -1 gives "" and 92 gives "92".
wxString ValueText(int v) { return v < 0 ? wxString() : wxString::Format("%d", v); }
} // namespace

// Example: an acknowledge for monitor "m1", slot 0, still waiting reads as the acknowledge text,
// then " m1 < 1 >: ", then the waiting text. Slot -1 omits the "< n >" part.
wxString CentralCommandText(const CentralCommand& c)
{
    wxString text = LangText(c.command.command == CommandKind::Acknowledge ? TEXT_ACKNOWLEDGE : TEXT_PAUSE_MONITOR);
    text += " " + wxString::FromUTF8(c.monitor);
    if (c.command.slot >= 0)
        text += wxString::Format(" < %d >", c.command.slot + 1);
    text += ": ";
    switch (c.state)
    {
    case CentralCommand::State::Waiting: text += LangText(TEXT_COMMAND_WAITING); break;
    case CentralCommand::State::Done: text += LangText(TEXT_COMMAND_DONE); break;
    case CentralCommand::State::Refused:
        text += LangText(TEXT_COMMAND_REFUSED);
        // The monitor's error text is appended only when it is not empty.
        if (!c.error.empty())
            text += " (" + wxString::FromUTF8(c.error) + ")";
        break;
    case CentralCommand::State::Unanswered: text += LangText(TEXT_COMMAND_UNANSWERED); break;
    }
    return text;
}

wxString CentralAlarmKindText(const std::string& kind)
{
    for (const KindText& k : KIND_TEXTS)
        if (kind == k.kind)
            return LangText(k.text);
    return wxString::FromUTF8(kind);
}

TileAlarm PriorityOf(const std::string& priority, const std::string& kind)
{
    // Data and link alarm kinds are always Low, whatever priority they carry.
    if (kind == "no-data" || kind == "check-probe" || kind == "monitor-offline" || kind == "broker-lost")
        return TileAlarm::Low;
    if (priority == "high")
        return TileAlarm::High;
    if (priority == "medium")
        return TileAlarm::Medium;
    // Any priority string other than "high" or "medium", the empty string included, counts as Low.
    return TileAlarm::Low;
}

std::vector<CentralTileEntry> CentralTiles(const CentralModel& model, CentralClock::time_point now)
{
    std::vector<CentralTileEntry> tiles;
    for (const auto& [name, monitor] : model.Monitors())
    {
        // Currency is decided once per monitor and holds for all of its slots.
        const bool current = model.IsCurrent(name, now);
        for (int slot = 0; slot < NETWORK_SLOT_COUNT; ++slot)
        {
            const CentralDevice& device = monitor.devices[slot];
            if (!device.described)
                continue;
            CentralTileEntry e;
            e.monitor = name;
            e.slot = slot;
            CentralTileState& t = e.tile;
            t.title = wxString::FromUTF8(name) + wxString::Format(" < %d >", slot + 1);
            t.patient = wxString::FromUTF8(device.description.patient);
            t.spo2Colour = SPO2_COLOUR;
            t.pulseColour = PULSE_COLOUR;
            t.current = current;
            if (current)
            {
                SetNumbers(device, t);
                // The wave is copied only for a current monitor. A stale tile gets no wave from
                // here.
                t.wave.assign(device.wave.begin(), device.wave.end());
            }
            else
            {
                // Numbers that are not current are not shown.
                t.spo2Text = "--";
                t.pulseText = "---";
                wxString age;
                // The age is appended only if the monitor was ever heard. Example: last heard 42.7
                // s ago gives ", 42 s", because duration_cast truncates.
                if (monitor.lastHeard != CentralClock::time_point{})
                {
                    const auto seconds =
                        std::chrono::duration_cast<std::chrono::seconds>(now - monitor.lastHeard).count();
                    age = wxString::Format(", %lld s", static_cast<long long>(seconds));
                }
                t.staleText = wxString(LangText(TEXT_NOT_CURRENT)) + age;
            }
            SetAlarm(model, name, slot, t);
            tiles.push_back(std::move(e));
        }
    }
    return tiles;
}

std::vector<CentralAlarmRow> CentralAlarmRows(const CentralModel& model)
{
    std::vector<CentralAlarmRow> rows;
    const std::vector<CentralAlarm>& alarms = model.Alarms();
    // Walks the alarms in reverse so the newest comes first. SelectedAlarm's index flip depends on
    // this order.
    for (auto it = alarms.rbegin(); it != alarms.rend(); ++it)
    {
        const CentralAlarm& a = *it;
        CentralAlarmRow r;
        // Formats the alarm's calendar seconds as hours, minutes and seconds in local time.
        r.time = wxDateTime(static_cast<time_t>(a.time)).Format("%H:%M:%S");
        r.monitor = wxString::FromUTF8(a.monitor);
        // A monitor-level alarm with slot -1 leaves the device cell empty. Slot 2 shows as "< 3
        // >".
        r.device = a.slot < 0 ? wxString() : wxString::Format("< %d >", a.slot + 1);
        r.kind = CentralAlarmKindText(a.kind);
        r.value = ValueText(a.value);
        r.limit = ValueText(a.limit);
        r.priority = PriorityOf(a.priority, a.kind);
        r.on = a.state == CentralAlarmState::On;
        switch (a.state)
        {
        case CentralAlarmState::On: r.state = LangText(TEXT_STATE_ON); break;
        case CentralAlarmState::Ended: r.state = LangText(TEXT_STATE_ENDED); break;
        case CentralAlarmState::Acknowledged: r.state = LangText(TEXT_STATE_ACKNOWLEDGED); break;
        }
        rows.push_back(std::move(r));
    }
    return rows;
}
