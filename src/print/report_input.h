#pragma once

#include <optional>
#include <vector>

#include <wx/datetime.h>

#include "alarm/alarm_limits.h"
#include "alarm/alarm_log.h"
#include "device/oxi_packet.h"
#include "session/person_info.h"

// What a report is made of: the recording as its file holds it, and what
// may come from beside it (the alarm log and limits of the session).
struct ReportInput
{
    PersonInfo person;               // its start text gives the clock times
    std::vector<OxiPacket> records;  // one per second, oldest first
    const AlarmLog* alarms = nullptr; // null: no alarm log kept with the recording
    std::optional<AlarmLimits> limits;
    wxDateTime printed;              // invalid: now
};

enum class ReportPaper
{
    A4,
    Letter,
};

struct ReportOptions
{
    ReportPaper paper = ReportPaper::A4;
    bool colour = true;
};
