#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "device/oxi_packet.h"
#include "session/person_info.h"

// A night's recording made up with known contents, for the report's tests
// and the README's pictures: SpO2 96 % and a pulse between 60 and 72 bpm,
// three desaturations an hour (falls to 89, 88, 87, 86 % in turn, held for
// 20 s, then a point a second back; the pulse rises with them) and a minute with the probe off in the fourth hour.

// A desaturation as the figures find it at a depth of 3 points.
struct SyntheticEvent
{
    std::size_t first = 0; // record index
    std::size_t seconds = 0;
    int nadir = 0;
};

struct SyntheticNight
{
    PersonInfo person; // "Test Night", started "Sun Dec 13 22:47:13 2026"
    std::vector<OxiPacket> records;
    std::vector<SyntheticEvent> events;
    std::size_t probeOffFirst = 0;
    std::size_t probeOffSeconds = 0;
};

SyntheticNight MakeSyntheticNight(int hours = 8);

// Writes the night's session files, DIR/NAME.spo and DIR/NAME.csv, as the
// monitor saves a session; false with the reason.
bool WriteSyntheticNight(const SyntheticNight& night, const std::string& dir, const std::string& name,
                         std::string* error);
