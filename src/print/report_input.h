#pragma once

#include <optional>
#include <vector>

#include <wx/datetime.h>

#include "alarm/alarm_limits.h"
#include "alarm/alarm_log.h"
#include "device/oxi_packet.h"
#include "session/person_info.h"
#include "session/session_companion.h"

// What a report is made of: the recording as its file holds it, and what
// may come from beside it (the alarm log and limits of the session).
struct ReportInput
{
    PersonInfo person;               // its start text gives the clock times
    std::vector<OxiPacket> records;  // one per second, oldest first
    std::optional<AlarmLog> alarms;  // none: no alarm log kept with the recording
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

// The alarm log and limits kept beside the recording at spoPath, where its
// alarm file is there and sound; the report says when they are not.
inline void TakeStoredAlarms(ReportInput& input, const wxString& spoPath)
{
    if (std::optional<SessionCompanion> stored = ReadSessionCompanion(spoPath))
    {
        input.alarms = std::move(stored->alarms);
        input.limits = stored->limits;
    }
}
