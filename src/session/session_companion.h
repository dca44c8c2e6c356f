#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include <wx/string.h>

#include "alarm/alarm_limits.h"
#include "alarm/alarm_log.h"

// The alarms of a saved session beside its files: "<name>.alarms.json" next
// to "<name>.spo" (the .spo and .csv stay as they always were). UTF-8 JSON:
//
//   {
//     "format": "spo2-session-alarms",
//     "version": 1,
//     "limits": {"spo2_low": 90, "pulse_high": 120},
//     "alarms": [
//       {"kind": "spo2-low", "event": "start", "time_ms": 1797242462000, "value": 84},
//       {"kind": "spo2-low", "event": "end", "time_ms": 1797242475000, "value": 93},
//       {"kind": "no-data", "event": "start", "time_ms": 1797242500000, "value": null}
//     ]
//   }
//
// "limits" are those in use when the session ended; "alarms" are the starts
// and ends of every alarm, oldest first: kind as AlarmKindName, time in
// milliseconds since 1970-01-01 UTC, value the SpO2 (%) or pulse rate (bpm)
// of the reading, null where there is none. A reader takes unknown keys and
// skips alarms of kinds or events it does not know; anything else that is
// not as above (another format or version, a missing or mistyped field, a
// value out of range, more than COMPANION_MAX_BYTES) makes the whole file
// ignored. A session without the file (saved before it existed, or
// recovered from a journal of such a run) simply has no stored alarms.
//
// The same text beside a running session's journal
// ("<journal>.alarms.json") carries its alarms over a crash.
//
// Thread rules: pure functions and plain file access; any thread.

constexpr const char* COMPANION_FILE_SUFFIX = ".alarms.json";
constexpr const char* COMPANION_FORMAT = "spo2-session-alarms";
constexpr int COMPANION_VERSION = 1;
constexpr std::size_t COMPANION_MAX_BYTES = 16u << 20;

struct SessionCompanion
{
    AlarmLog alarms;    // every entry with device 0
    AlarmLimits limits;
};

// "<dir>/<name>.alarms.json" for "<dir>/<name>.spo" (a path without ".spo"
// gets the suffix added).
wxString SessionCompanionPath(const wxString& spoPath);
// The companion of a journal: "<journal path>.alarms.json".
wxString JournalCompanionPath(const wxString& journalPath);

// The file's text. Only the entries of device are written (a session's log
// holds its own slot's alarms only); device < 0 takes every entry.
std::string SessionCompanionText(const AlarmLog& alarms, const AlarmLimits& limits, int device = -1);
inline std::string SessionCompanionText(const SessionCompanion& companion)
{
    return SessionCompanionText(companion.alarms, companion.limits);
}

// Parses the text; nullopt when it is malformed (see above).
std::optional<SessionCompanion> ParseSessionCompanion(const std::string& text);

// Reads the companion file at path itself; nullopt when it is missing, no
// regular file, too large or malformed. Never throws.
std::optional<SessionCompanion> ReadCompanionFile(const wxString& path);
// The companion of the session file spoPath.
inline std::optional<SessionCompanion> ReadSessionCompanion(const wxString& spoPath)
{
    return ReadCompanionFile(SessionCompanionPath(spoPath));
}

// Writes bytes over the file at path (made when missing), cuts it to their
// length and syncs it and its directory. No rename: a running monitor
// renames files only when it saves. A write cut short by a crash leaves a
// file the reader ignores, and the session then has no stored alarms. False with the system error code in *error. Plain system calls
// only (no wx call): the journal's thread uses it.
bool OverwriteFile(const std::string& path, const std::string& bytes, int* error);
