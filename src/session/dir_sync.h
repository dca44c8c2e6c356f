#pragma once

#include <string>

#include <wx/string.h>

// Makes the entries of a directory (files created or renamed in it) durable.
// A file system that cannot sync directories counts as success. On failure
// *error receives the system error code.
//
// Thread rules: any thread; blocks until the disk has the entries.
bool SyncDirectory(const wxString& dir, int* error);
// The same for a name as the system takes it; makes no wx call.
bool SyncDirectory(const std::string& dir, int* error);
