#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "device/oxi_packet.h"

// The binary messages of a device session, little-endian:
//
//   0  u8   protocol version (1)
//   1  u8   kind: 1 records, 2 wave, 3 latest record
//   2  u16  count of entries
//   4  u64  session: the calendar second the session started
//   12 u32  sequence number of the first entry (records count from 0 in a
//           session; wave entries count the session's frames)
//   16      entries
//
// A record entry is 9 bytes: u32 seconds since the session's start, then the
// 5-byte record exactly as the session files store it. A wave entry is 2
// bytes: the wave sample (0..127) and the record's flag byte.

constexpr uint8_t WIRE_VERSION = 1;
constexpr size_t WIRE_HEADER_BYTES = 16;
constexpr size_t WIRE_RECORD_BYTES = 9;
constexpr size_t WIRE_WAVE_BYTES = 2;
// Catching up after an outage comes in batches of at most this many records.
constexpr uint16_t WIRE_MAX_RECORDS = 600;
constexpr uint16_t WIRE_MAX_WAVE = 256;

enum class WireKind : uint8_t
{
    Records = 1,
    Wave = 2,
    Latest = 3,
};

struct WireRecord
{
    uint32_t offsetSeconds = 0;
    OxiPacket record{};
};

struct WireWaveSample
{
    uint8_t wave = 0;
    uint8_t flags = 0;
};

struct RecordBatch
{
    uint64_t session = 0;
    uint32_t firstSequence = 0;
    std::vector<WireRecord> records;
};

struct WaveBatch
{
    uint64_t session = 0;
    uint32_t firstSequence = 0;
    std::vector<WireWaveSample> samples;
};

// kind Records or Latest (one record).
std::string EncodeRecords(WireKind kind, const RecordBatch& batch);
std::string EncodeWave(const WaveBatch& batch);

// Why a message was refused; None when it was taken.
enum class WireRefusal
{
    None,
    Size,
    Version,
    Kind,
    Value,
};

// Take a received payload apart, checking its size, version, kind and every
// value's range. Nothing is filled in on a refusal.
WireRefusal DecodeRecords(const void* data, size_t size, WireKind expected, RecordBatch* out);
WireRefusal DecodeWave(const void* data, size_t size, WaveBatch* out);
