#pragma once

#include <string>

#include "session/person_info.h"
#include "session/recording_figures.h"

// The figures of a recording as text for scripts (English, independent of
// the language chosen in the program).
//
// Thread rules: pure functions; safe on any thread.

// One JSON object on one line with the keys records, valid_seconds,
// spo2_mean, spo2_min, pulse_mean, pulse_min, pulse_max, t90_seconds,
// t80_seconds, hypoxic_dose (%·min), odi3, odi4, events3, events4,
// event3_mean_seconds, event4_mean_seconds; every figure that needs valid
// data is null without it.
std::string FiguresJson(const RecordingFigures& figures);

// Several lines "Label: value", the patient's name and start first.
std::string FiguresReport(const PersonInfo& person, const RecordingFigures& figures);

// "1 h 02 min 05 s", "2 min 05 s", "5 s".
std::string DurationText(std::size_t seconds);
