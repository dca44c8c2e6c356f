#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The two files of a saved session read back byte by byte, independently of
// the program's own code, so that a fault in its writer cannot hide behind
// the same fault in a reader.

struct SavedRecord
{
    uint8_t flags = 0;
    uint8_t barAndNibble = 0;
    uint8_t wave = 0;
    uint8_t pulse = 0;
    uint8_t spo2 = 0;
};

struct SavedSession
{
    bool ok = false;  // the file exists and its length fits its header
    int32_t headerSize = 0;
    uint32_t recordCount = 0;
    std::string startTime;  // UTF-16 fields as UTF-8
    std::string name;
    int32_t height = 0;
    int32_t weight = 0;
    int32_t age = 0;
    int32_t sex = 0;
    std::string comments;
    std::vector<SavedRecord> records;
};

// The .spo file: 664-byte patient header, then 5 bytes a record.
SavedSession ReadSessionFile(const std::string& path);

// The .csv file: its lines, each without its CR LF; `ok` false when a line
// does not end with CR LF.
struct SavedTable
{
    bool ok = false;
    std::vector<std::string> lines;
};
SavedTable ReadTableFile(const std::string& path);
