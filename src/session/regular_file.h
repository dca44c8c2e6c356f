#pragma once

#include <wx/string.h>

// Files that come from outside the program (recordings named by the user,
// journals and save files left by an earlier run) are read only when they
// are regular files, and opening them never waits: a FIFO would hold the
// open until a writer comes, and opening a device may do anything.
//
// Thread rules: plain functions on files; any thread. They make no wx call
// beyond converting the names.

enum class PathKind
{
    Missing,   // nothing there, or it cannot be looked at (the error says which)
    Regular,
    Directory,
    Other,     // FIFO, device or socket
};

// What path names, symbolic links followed. Missing comes with the system
// error code in *error (ENOENT when there is nothing by that name).
PathKind KindOfPath(const wxString& path, int* error);

// Opens path for reading when it is a regular file. The descriptor, or -1
// with *kind saying why: Directory or Other, or Missing with the system
// error code in *error.
int OpenRegularFileToRead(const wxString& path, PathKind* kind, int* error);

// True when both paths name one file (st_dev and st_ino), through symbolic
// or hard links alike; false when either cannot be looked at.
bool IsSameFile(const wxString& a, const wxString& b);

// Why a path could not be read, in one short English line for scripts and
// their logs: "no such file", "is a directory", "is not a regular file" or
// the system's reason.
wxString UnreadablePathReason(PathKind kind, int error);
