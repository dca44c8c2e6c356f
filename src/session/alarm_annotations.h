#pragma once

#include <chrono>
#include <vector>

#include "alarm/alarm_log.h"
#include "session/edf_export.h"

// The alarms of one device's log as EDF+ annotations of its recording: one
// per alarm, "Alarm <kind>" (kind as AlarmKindName, with the value that
// started it where there is one, e.g. "Alarm spo2-low 84"), its onset in
// seconds from recordingStart and its duration up to the entry that ended
// it; an alarm still running at the end of the log has no duration.
//
// Thread rules: pure function; the caller owns the log.
std::vector<EdfAnnotation> AlarmLogAnnotations(const AlarmLog& log, int device,
                                               std::chrono::system_clock::time_point recordingStart);
