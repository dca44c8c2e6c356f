#pragma once

#include <string>
#include <vector>

#include <wx/string.h>

#include "display/central_tile.h"
#include "network/central_model.h"

// What the central station shows of its model, as plain values: one tile
// per device with a session, ordered by monitor and slot, and one row per
// alarm, newest first. Made anew from the model whenever it changed.
struct CentralTileEntry
{
    std::string monitor;
    int slot = 0;
    CentralTileState tile;
};

struct CentralAlarmRow
{
    wxString time;
    wxString monitor;
    wxString device;
    wxString kind;
    wxString value;
    wxString limit;
    wxString state;
    TileAlarm priority = TileAlarm::None;
    bool on = false;
};

std::vector<CentralTileEntry> CentralTiles(const CentralModel& model, CentralClock::time_point now);
std::vector<CentralAlarmRow> CentralAlarmRows(const CentralModel& model);

// What became of an alarm request, in a line: what, to whom, its state.
wxString CentralCommandText(const CentralCommand& command);

// The text of an alarm kind as the protocol names it, in the chosen language.
wxString CentralAlarmKindText(const std::string& kind);
TileAlarm PriorityOf(const std::string& priority, const std::string& kind);
