#pragma once

#include <string>

// Wire frames with wave samples first, first + 1, ...; the pulse's bit 7
// travels in bit 6 of the third byte.
inline std::string FrameBytes(int spo2, int pulse, int count, int first = 0)
{
    std::string out;
    for (int i = first; i < first + count; ++i)
        out += std::string{char(0x85), char(i & 0x7F), char(0x03 | ((pulse & 0x80) >> 1)), char(pulse & 0x7F),
                           char(spo2)};
    return out;
}
