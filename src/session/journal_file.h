#pragma once

#include <cstdint>
#include <vector>

#include <wx/string.h>

#include "session/person_info.h"
#include "session/session_files.h"

// The on-disk form of a session's journal: one file per session in the
// hidden directory ".journal" of the data directory, written while the
// session runs so that a session outlives the process that records it.
//
//   offset  size  content
//        0     8  "SPO2JNL1"
//        8     8  int64 LE: session start, calendar seconds (the second
//                 before the first record)
//       16     4  int32 LE: port number
//       20     4  zero
//       24   664  PersonInfo as in a session file (the details once entered)
//      688  5 * n records, oldest first, as in a session file
//
// A record cut short at the end (the process died while writing it) is no
// record: readers take only whole records.
//
// Thread rules: plain functions on files; any thread.

constexpr int JOURNAL_HEADER_SIZE = 24 + PERSON_INFO_SIZE;
constexpr int JOURNAL_PERSON_OFFSET = 24;
constexpr const char* JOURNAL_MAGIC = "SPO2JNL1";
constexpr const char* JOURNAL_EXT = ".journal";

// The journal directory of a data directory.
wxString JournalDirectory(const wxString& dataDir);

// The fixed header as it is stored.
std::vector<uint8_t> JournalHeaderBytes(int64_t startTime, int port, const PersonInfo& person);

struct JournalInfo
{
    wxString path;
    int64_t startTime = 0;
    int port = 0;
    PersonInfo person;
    uint32_t recordCount = 0; // whole records
};

// A file left where sessions are kept that holds no session to offer and
// is kept as it is: the user is told of it.
struct SkippedFile
{
    enum class Reason
    {
        NotRegular,     // a FIFO, device or socket: never opened or read
        CannotRead,     // error holds the system error code
        TooManyRecords, // more than SESSION_MAX_RECORDS: damaged or forged
    };
    wxString path;
    Reason reason = Reason::CannotRead;
    int error = 0;
};

// Reads a journal's header and counts its whole records; false when the
// file cannot be read or is no journal. When the file is to be named to
// the user (see SkippedFile), *skipped says why.
bool ReadJournalInfo(const wxString& path, JournalInfo* info, SkippedFile* skipped = nullptr);

// The journals in the journal directory of dataDir, oldest session first;
// files named like journals that cannot be one are added to *skipped.
std::vector<JournalInfo> FindJournals(const wxString& dataDir, std::vector<SkippedFile>* skipped = nullptr);

// Records stored one after another in a file from a given offset (a
// closed journal, or a session file), read block by block.
class FileRecords : public SessionRecords
{
public:
    FileRecords(const wxString& path, int64_t offset, uint32_t count)
        : m_path(path), m_offset(offset), m_count(count)
    {
    }
    uint32_t Count() const override { return m_count; }
    bool Read(uint32_t first, uint32_t n, OxiPacket* out, int* error) const override;

private:
    wxString m_path;
    int64_t m_offset;
    uint32_t m_count;
};

// The whole records of a journal.
inline FileRecords JournalRecords(const JournalInfo& info)
{
    return FileRecords(info.path, JOURNAL_HEADER_SIZE, info.recordCount);
}

// A session file's temporary copy left by a save that did not finish (see
// WriteSessionFiles): its header and the whole records it got.
struct LeftSaveFile
{
    wxString path;
    PersonInfo person;
    uint32_t recordCount = 0;
};
// The temporary files a save left in dataDir: session files are returned,
// those holding a table or an alarm file (made again with the next save,
// from the records and the journal) in *tables,
// and those that cannot be read or hold too many records in *skipped.
std::vector<LeftSaveFile> FindLeftSaveFiles(const wxString& dataDir, std::vector<wxString>* tables,
                                            std::vector<SkippedFile>* skipped = nullptr);

// The second of a session's first record, from its journal's start field
// (the second before it).
inline int64_t JournalSessionStart(int64_t startTime) { return startTime + 1; }

// The session start as the session files state it (local date and time):
// the second of the first record, one after the header's start field.
wxString FormatJournalStart(int64_t startTime);
