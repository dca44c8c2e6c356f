/*
 * Checks a wire frame's sync pattern, rebuilds the 5-byte record from the frame's bits, and judges
 * whether a record holds a usable reading.
 */
#include "device/oxi_packet.h"

bool IsFrameSynced(const uint8_t* f)
{
    return (f[0] & 0x80) != 0 && ((f[1] | f[2] | f[3] | f[4]) & 0x80) == 0;
}

bool IsValidReading(const OxiPacket* rec)
{
    return rec != nullptr && !rec->HasNoReadingFlag() && rec->PulseRate() >= VALID_READING_MIN &&
           rec->Spo2() >= VALID_READING_MIN;
}

OxiPacket DecodeFrame(const uint8_t* f)
{
    OxiPacket p;
    p.bytes[0] = static_cast<uint8_t>(((f[0] >> 4) & 0x07) | (((f[2] >> 4) & 0x03) << 3));
    p.bytes[1] = static_cast<uint8_t>(((f[2] & 0x0F) << 4) | (f[0] & 0x0F));
    p.bytes[2] = f[1];
    // Frame byte 2 bit 6 becomes pulse-rate bit 7, so pulse rate can exceed 127.
    p.bytes[3] = static_cast<uint8_t>(f[3] | ((f[2] & 0x40) << 1));
    p.bytes[4] = f[4];
    return p;
}
