#pragma once

#include <cstdint>

// What the simulated oximeter measures at one moment.
struct SimReading
{
    int spo2 = 97;   // percent, 0..127 on the wire
    int pulse = 72;  // beats per minute, 0..255 on the wire
    int wave = 0;    // pleth sample, 0..127
    int bar = 0;     // signal strength, 0..15
    bool beat = false;
    bool noReading = false;  // the device's two "no valid reading" flags (probe off)
    int extraFlags = 0;      // bit 0 and bit 1: the two informational flags
    int lowNibble = 0;       // the four spare bits of the first byte, 0..15
};

constexpr int SIM_FRAME_BYTES = 5;

// Writes the 5-byte wire frame for a reading. Values outside their wire
// range are clamped.
void EncodeOximeterFrame(const SimReading& reading, uint8_t out[SIM_FRAME_BYTES]);
