#pragma once

#include <cstddef>

// Which window of a saved recording its trend chart shows: `length`
// seconds starting at record `start`. Pure arithmetic: callable from any
// thread.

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
