#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <wx/string.h>

#include "device/oxi_packet.h"
#include "session/person_info.h"
#include "session/session_limits.h"

// Reading a session file (".spo") back: the PersonInfo header, then the
// 5-byte records oldest first, exactly as WriteSessionFiles writes them.
// A damaged file is refused with the reason and how much of it could be
// read; its records are handed back only so that a caller that recovers
// recordings can use them, never as a whole recording.
//
// Thread rules: plain functions without windows or shared state; safe on
// any thread.

enum class SessionReadError
{
    None,
    CannotOpen,         // missing, unreadable, or not a regular file (the detail says which)
    TooLarge,           // longer than any recording this program reads
    TruncatedHeader,    // shorter than the 664-byte header
    WrongHeaderSize,    // the header's size field is not 664
    TruncatedRecords,   // the file ends before the records its header counts
    RecordCountMismatch, // the file holds more bytes than its header counts
    InvalidText,        // a text field is not valid UTF-16
};

struct SessionReadResult
{
    SessionReadError error = SessionReadError::None;
    wxString detail;        // the system's reason, or which field is damaged
    std::size_t fileBytes = 0;
    PersonInfo person;      // the header as stored (empty before it was read)
    // The records whose 5 bytes the file holds, at most as many as the
    // header counts; all of them when error is None.
    std::vector<OxiPacket> records;

    bool Ok() const { return error == SessionReadError::None; }
};

// Parses the bytes of a whole session file.
SessionReadResult ParseSessionBytes(const uint8_t* data, std::size_t size);
// Reads and parses the file at path; never throws, never reads more than
// SESSION_FILE_MAX_BYTES.
SessionReadResult ReadSessionFile(const wxString& path);

// A short English name of the error, stable for scripts ("truncated header").
const char* SessionReadErrorName(SessionReadError error);
// One line for the user or stderr: the name, the detail and, for a damaged
// file, how much of it was read ("truncated records: 12 of 40 records").
wxString SessionReadMessage(const SessionReadResult& result);

// True when the field up to its first zero unit is valid UTF-16 (every
// surrogate in a proper pair).
bool IsValidUtf16Field(const char16_t* field, std::size_t units);
