#pragma once

#include <string>

#include <wx/file.h>
#include <wx/string.h>

#include "device/packet_ring.h"
#include "session/person_info.h"

// The session files of a finished recording: "<name>.spo" (the PersonInfo
// header, then the 5-byte records oldest first) and "<name>.csv" (SpO2 and
// pulse rate of each record) in the data directory.
//
// Thread rules: plain functions without windows; the program calls them on
// the GUI thread, the only thread that touches a slot's ring.

constexpr const char* SESSION_FILE_EXT = ".spo";
constexpr const char* TABLE_FILE_EXT = ".csv";

// Directory the session files go to: "Data" in the program directory,
// unless SetSessionDataDirectory chose another one (tests do).
wxString SessionDataDirectory();
// Makes dir the data directory; "" goes back to the program's own.
void SetSessionDataDirectory(const wxString& dir);

// The file name part made from a patient name: every character a file name
// cannot hold ('/' and NUL) becomes '_'.
wxString FileNameFromPersonName(const wxString& name);
// True when name can be a session file name: not empty, not "." or "..",
// and without '/' or NUL, so it cannot leave the data directory.
bool IsValidSessionFileName(const wxString& name);
// True when the data directory holds "<name>.spo" or "<name>.csv" as a file.
bool SessionFilesExist(const wxString& dataDir, const wxString& name);

// Records the ring holds: min(count, capacity).
unsigned HeldRecordCount(const CPacketRing& ring);
// Start of the held records as local date and time ("%c"): the last store
// time minus the number of held records.
wxString FormatSessionStart(const CPacketRing& ring);

// Writes the held records, oldest first, at offset: exactly the records
// Get(0), Get(1), ... yields. False (with nothing or only part written) when
// the file is not open, the ring is empty, or a seek or write fails; the
// file's GetLastError() then tells why.
bool WriteRingRecords(const CPacketRing& ring, wxFile& file, wxFileOffset offset);
// The whole table text: the header line, then one line per held record,
// oldest first, CR LF line ends.
std::string SessionCsvText(const CPacketRing& ring);

struct SessionWriteResult
{
    bool ok = false;
    wxString failedPath; // the file or directory that could not be written
    wxString reason;     // the system's reason, for the user
};

// Writes both files of a session under fileName in dataDir, creating the
// directory when missing. Each file is written to a temporary file in the
// same directory, flushed to disk, closed and only then renamed into place,
// and the directory is synced, so the chosen names never hold a partial
// file. The pair is written whole or not at all: on any failure the
// temporary files are removed, a file already renamed into place is removed
// again, and the result names the file that failed and why.
// person must already carry the record count and start time of the ring.
SessionWriteResult WriteSessionFiles(const wxString& dataDir, const wxString& fileName,
                                     const PersonInfo& person, const CPacketRing& ring);
