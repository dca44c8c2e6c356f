#pragma once

#include <wx/string.h>

// Directory of the running executable (not the current directory), without
// a trailing separator. SpO2.ini, Locale/ and Data/ live there.
wxString ProgramDirectory();
