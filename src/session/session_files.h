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
// Temporary files of a save: SAVE_TEMP_PREFIX, process id, serial, SAVE_TEMP_EXT.
constexpr const char* SAVE_TEMP_PREFIX = ".spo2-save-";
constexpr const char* SAVE_TEMP_EXT = ".tmp";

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
// The second of the oldest held record as the ring knows it: the last store
// time less the records after it. Exact for a session without gaps; a
// session whose store times are known (see SessionRecording) states its own.
int64_t RingStartTime(const CPacketRing& ring);
// A session's start as the session files state it: local date and time ("%c").
wxString FormatSessionStartTime(int64_t start);
// FormatSessionStartTime(RingStartTime(ring)).
wxString FormatSessionStart(const CPacketRing& ring);


// Writes the held records, oldest first, at offset: exactly the records
// Get(0), Get(1), ... yields. False (with nothing or only part written) when
// the file is not open, the ring is empty, or a seek or write fails; the
// file's GetLastError() then tells why.
bool WriteRingRecords(const CPacketRing& ring, wxFile& file, wxFileOffset offset);
// The whole table text: the header line, then one line per held record,
// oldest first, CR LF line ends.
std::string SessionCsvText(const CPacketRing& ring);

// The records of one session, oldest first, as the session files take them:
// from the ring while the session is short, or from the session's journal,
// which holds the whole session however long it ran.
class SessionRecords
{
public:
    virtual ~SessionRecords() = default;
    virtual uint32_t Count() const = 0;
    // Copies records first .. first + n - 1 into out; false with *error set
    // (errno) when they cannot be read.
    virtual bool Read(uint32_t first, uint32_t n, OxiPacket* out, int* error) const = 0;
};

// The records a ring holds: Get(0), Get(1), ...
class RingRecords : public SessionRecords
{
public:
    explicit RingRecords(const CPacketRing& ring) : m_ring(ring) {}
    uint32_t Count() const override { return HeldRecordCount(m_ring); }
    bool Read(uint32_t first, uint32_t n, OxiPacket* out, int* error) const override;

private:
    const CPacketRing& m_ring;
};

// One line of the table file for a record: SpO2, then pulse rate.
void AppendCsvLine(std::string& text, const OxiPacket& record);

struct SessionWriteResult
{
    bool ok = false;
    wxString failedPath; // the file or directory that could not be written
    wxString reason;     // the system's reason, for the user
};

// Why a session of more than SESSION_MAX_RECORDS records is neither saved
// nor offered, with the limit, for the user.
wxString TooManyRecordsText();

// Writes both files of a session under fileName in dataDir, creating the
// directory when missing. Each file is written to a temporary file in the
// same directory, flushed to disk, closed and only then renamed into place,
// and the directory is synced, so the chosen names never hold a partial
// file. The pair is written whole or not at all: on any failure the
// temporary files are removed, a file already renamed into place is removed
// again, and the result names the file that failed and why.
// person must already carry the start time; its record count is set from
// the records written.
// The records are copied in blocks, so a session of any length is saved
// with bounded memory; one of more than SESSION_MAX_RECORDS records (see
// session_limits.h) is refused before anything is written, with
// TooManyRecordsText() as the reason.
// companionText, when not empty, is written the same way as the session's
// alarm file "<name>.alarms.json" (see session_companion.h) and belongs to
// the pair; when empty, an alarm file of that name left by an earlier
// session is removed, so it never describes another recording.
SessionWriteResult WriteSessionFiles(const wxString& dataDir, const wxString& fileName,
                                     const PersonInfo& person, const SessionRecords& records,
                                     const std::string& companionText = std::string());
SessionWriteResult WriteSessionFiles(const wxString& dataDir, const wxString& fileName,
                                     const PersonInfo& person, const CPacketRing& ring);
