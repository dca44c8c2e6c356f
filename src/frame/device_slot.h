#pragma once

#include <memory>

#include <wx/string.h>

#include "alarm/alarm_limits.h"
#include "device/device_monitor.h"
#include "display/device_display.h"
#include "session/person_info.h"
#include "session/session_recording.h"

// What the main frame keeps of one device slot besides the monitor's
// session: the view, the patient details, the session's journal, the
// command bar's label and the chosen trend window.
//
// Thread rules: GUI thread only.
struct DeviceSlot
{
    explicit DeviceSlot(int index);

    std::unique_ptr<CDeviceDisplay> view;
    PersonInfo person;
    // The journal of the live session and where its files take their records.
    SessionRecording recording;
    // The limits the slot's alarms are judged against; they stay from one
    // session to the next.
    AlarmLimits limits;
    wxString infoLabel;
    int trendSeconds = 600;
};
