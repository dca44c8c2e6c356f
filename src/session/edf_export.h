#pragma once

#include <string>
#include <vector>

#include <wx/datetime.h>
#include <wx/string.h>

#include "device/oxi_packet.h"
#include "session/person_info.h"

// A recording as an EDF+ file (EDF+C): two signals at one sample per
// second, "SpO2" (%) and "Pulse" (bpm), physical and digital range 0..255,
// data records of 1 s, and the "EDF Annotations" signal. Seconds without a
// valid reading carry 0 in both signals and are marked by "Signal invalid"
// annotations with their onset and duration.
//
// Thread rules: pure functions without windows; safe on any thread.

struct EdfAnnotation
{
    double onsetSeconds = 0;
    double durationSeconds = -1; // < 0: no duration
    std::string text;            // UTF-8
};

// The session start stored in a header (written with "%c" in the locale of
// the program that saved it), as a calendar time; false when the text is in
// no form this can read.
bool ParseSessionStartText(const wxString& text, wxDateTime* start);

// Text from a recording made safe for one subfield of an EDF+ header field:
// printable ASCII only, every blank or other character becomes '_', "X"
// when nothing is left.
std::string EdfSubfield(const wxString& text);

// "code sex birthdate name": "X F X Ann_Lee" (no code, no birth date).
std::string EdfPatientField(const PersonInfo& person);
// "Startdate 13-DEC-2026 X X pulse_oximeter", or "Startdate X ..." when the
// start is not known.
std::string EdfRecordingField(const wxDateTime& start);

// The whole file. extra holds further annotations (the alarm events of a
// live session); their onsets are seconds from the first record.
std::string EdfPlusBytes(const PersonInfo& person, const std::vector<OxiPacket>& records,
                         const std::vector<EdfAnnotation>& extra = {});

// The "Signal invalid" annotations: one per run of invalid seconds.
std::vector<EdfAnnotation> InvalidStretchAnnotations(const std::vector<OxiPacket>& records);

// What is at the path an EDF+ file is to be written to, for the recording
// read from source. Only a new name or a regular file other than the
// recording is written: the rename into place would put the EDF+ file in
// the recording's place, or a plain file in a device's or FIFO's.
enum class ExportTarget
{
    NewFile,      // nothing there (or it cannot be looked at: the write says why)
    ExistingFile, // a regular file: replaced only when the user agrees
    SourceFile,   // the recording itself, through whatever link
    Directory,
    NotRegular,   // a FIFO, device or socket
};
ExportTarget CheckExportTarget(const wxString& source, const wxString& path);

// Writes bytes to path through a temporary file in the same directory that
// is renamed into place, so path never holds half a file. False with the
// system's reason in *error. The caller checks the path first
// (CheckExportTarget).
bool WriteWholeFile(const wxString& path, const std::string& bytes, wxString* error);
