#pragma once

#include <cstdint>

// The oximeter's wire frame and the 5-byte record decoded from it.
//
// Wire frame, 5 bytes: byte 0 carries the sync bit (bit 7 set), bytes 1..4
// have bit 7 clear. The record layout is the one kept in the ring and written
// to session files, so it must stay exactly 5 bytes with no padding.
//
// Thread rules: plain values and pure functions; safe on any thread.

constexpr int FRAME_SIZE = 5;
constexpr int VALID_READING_MIN = 35;

// Record flag bits (record byte 0).
constexpr uint8_t OXI_FLAG_0 = 0x01;     // frame byte 0 bit 4, carried only
constexpr uint8_t OXI_FLAG_1 = 0x02;     // frame byte 0 bit 5, carried only
constexpr uint8_t OXI_FLAG_BEAT = 0x04;  // flag 2: a pulse beat
constexpr uint8_t OXI_FLAG_3 = 0x08;     // flag 3: no valid reading
constexpr uint8_t OXI_FLAG_4 = 0x10;     // flag 4: no valid reading

struct OxiPacket
{
    uint8_t bytes[FRAME_SIZE];

    int Flags() const { return bytes[0]; }
    bool Beat() const { return (bytes[0] & OXI_FLAG_BEAT) != 0; }
    // Flag 3 or 4: the device says it has no reading (for example probe off).
    bool HasNoReadingFlag() const { return (bytes[0] & (OXI_FLAG_3 | OXI_FLAG_4)) != 0; }
    // Frame byte 0 bits 3..0, carried in record byte 1 bits 3..0.
    int CarriedBits() const { return bytes[1] & 0x0F; }
    int BarLevel() const { return bytes[1] >> 4; }
    int Wave() const { return bytes[2]; }
    int PulseRate() const { return bytes[3]; }
    int Spo2() const { return bytes[4]; }
};
static_assert(sizeof(OxiPacket) == FRAME_SIZE, "OxiPacket is stored byte for byte");

// Byte 0 has bit 7 set and bytes 1..4 have it clear.
bool IsFrameSynced(const uint8_t* frame5);

// The record exists, flags 3 and 4 are clear, pulse rate and SpO2 are at
// least VALID_READING_MIN. A null record is no valid reading.
bool IsValidReading(const OxiPacket* rec);

// Decodes a frame into a record; the caller has checked the sync.
OxiPacket DecodeFrame(const uint8_t* frame5);

// Calls action(const uint8_t* frame5) for every synced frame in buf, stepping
// one byte past anything else and calling skipped() for each byte stepped
// past. Returns the bytes consumed; the fewer than FRAME_SIZE bytes after
// them belong to a frame still arriving.
template <typename Action, typename Skipped>
int ScanFrames(const uint8_t* buf, int length, Action&& action, Skipped&& skipped)
{
    int p = 0;
    while (p + FRAME_SIZE <= length)
    {
        if (IsFrameSynced(buf + p))
        {
            action(buf + p);
            p += FRAME_SIZE;
        }
        else
        {
            // Step past one byte: a frame can only start at a byte with bit 7 set.
            skipped();
            ++p;
        }
    }
    return p;
}

template <typename Action>
int ScanFrames(const uint8_t* buf, int length, Action&& action)
{
    return ScanFrames(buf, length, action, [] {});
}
