/*
 * Strips the file name from the executable's path, leaving its directory.
 */
#include "settings/program_dir.h"

#include <wx/filename.h>
#include <wx/stdpaths.h>

wxString ProgramDirectory()
{
    return wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath();
}
