#include "oximeter_sim/frame_encoder.h"

#include <algorithm>

namespace
{
unsigned Clamp(int v, int hi)
{
    return static_cast<unsigned>(std::clamp(v, 0, hi));
}
} // namespace

// Wire layout, byte by byte:
//   0: 1 | beat | extra flag 1 | extra flag 0 | low nibble (4 bits)
//   1: 0 | pleth sample (7 bits)
//   2: 0 | pulse bit 7 | no-reading flag 4 | no-reading flag 3 | bar (4 bits)
//   3: 0 | pulse bits 6..0
//   4: 0 | SpO2 (7 bits)
void EncodeOximeterFrame(const SimReading& r, uint8_t out[SIM_FRAME_BYTES])
{
    const unsigned pulse = Clamp(r.pulse, 255);
    unsigned b0 = 0x80;
    if (r.beat)
        b0 |= 0x40;
    if (r.extraFlags & 2)
        b0 |= 0x20;
    if (r.extraFlags & 1)
        b0 |= 0x10;
    b0 |= Clamp(r.lowNibble, 15);

    unsigned b2 = Clamp(r.bar, 15);
    if (pulse >= 128)
        b2 |= 0x40;
    if (r.noReading)
        b2 |= 0x30;

    out[0] = static_cast<uint8_t>(b0);
    out[1] = static_cast<uint8_t>(Clamp(r.wave, 127));
    out[2] = static_cast<uint8_t>(b2);
    out[3] = static_cast<uint8_t>(pulse % 128);
    out[4] = static_cast<uint8_t>(Clamp(r.spo2, 127));
}
