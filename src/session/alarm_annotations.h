#pragma once

#include <chrono>
#include <string>
#include <vector>

#include <wx/string.h>

#include "alarm/alarm_log.h"
#include "device/oxi_packet.h"
#include "session/edf_export.h"

// The alarms of one device's log as EDF+ annotations of its recording: one
// per alarm, "Alarm <kind>" (kind as AlarmKindName, with the value that
// started it where there is one, e.g. "Alarm spo2-low 84"), its onset in
// seconds from recordingStart and its duration up to the entry that ended
// it; an alarm still running at the end of the log has no duration.
// device < 0 takes the entries of every device.
//
// Thread rules: pure function; the caller owns the log.
std::vector<EdfAnnotation> AlarmLogAnnotations(const AlarmLog& log, int device,
                                               std::chrono::system_clock::time_point recordingStart);

// The desaturation events of depth 3 and of depth 4 points (as the figures
// define them, FindDesaturationEvents) as annotations: "Desaturation 3%
// nadir 84", onset the event's first second, duration its length, nadir its
// lowest valid SpO2. Events of the two depths overlap: each depth is listed
// whole, so a reader can take the one it scores by.
std::vector<EdfAnnotation> DesaturationAnnotations(const std::vector<OxiPacket>& records);

// Every annotation of a recording beyond "Signal invalid": its
// desaturations and, when alarms are given and the start (as the session
// files state it, see ParseSessionStartText) can be read, the alarms of
// device (device < 0: every entry), ordered by onset.
std::vector<EdfAnnotation> RecordingAnnotations(const std::vector<OxiPacket>& records, const AlarmLog* alarms,
                                                int device, const wxString& startText);

// The EDF+ file of the session saved at spoPath (its person and records as
// read): with RecordingAnnotations, the alarms from the session's alarm
// file when it has a readable one (see session_companion.h).
std::string SavedSessionEdfBytes(const wxString& spoPath, const PersonInfo& person,
                                 const std::vector<OxiPacket>& records);
