#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "device/oxi_packet.h"

// What the trend chart of a saved recording shows: a window of `length`
// seconds starting at record `start`, and the value pairs given to the
// chart for it. Pure arithmetic: callable from any thread.

// Window lengths of the review window; WHOLE_RECORDING shows every record.
constexpr int WHOLE_RECORDING = 0;

// The window's length in seconds: the whole recording (at least 60 s) for
// WHOLE_RECORDING, else the given length.
int RecordingWindowLength(int choice, std::size_t recordCount);

// start kept within the recording: 0 .. recordCount - length, and 0 when the
// window is longer than the recording.
int ClampRecordingStart(int start, int length, std::size_t recordCount);

// Grid step of the time axis for a window length: 10 s up to a minute, 60 s
// up to 10 minutes, 300 s up to an hour, then a step that gives at most
// about 12 ticks in whole multiples of 15 minutes.
int RecordingGridStep(int length);

// The (SpO2, pulse) pairs of records start .. start + length, with
// INVALID_TREND_VALUE for both where the record is no valid reading. When
// the first record of the window is no valid reading, the last valid one
// before it comes first, so the curve enters the window at its level.
std::vector<std::pair<int, int>> RecordingTrendValues(const std::vector<OxiPacket>& records,
                                                      int start, int length);
