#include "settings/ini_file.h"

CIniFile* GetIniFile(const wxString&)
{
    static CIniFile file;
    return &file;
}
