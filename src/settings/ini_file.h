#pragma once

#include <wx/string.h>

// Placeholder until the INI store lands: the process-wide settings object.
class CIniFile
{
};

// Returns the current settings object (never null); a non-empty path
// replaces it with one for that file.
CIniFile* GetIniFile(const wxString& path = wxString());
