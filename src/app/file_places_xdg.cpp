#include "app/file_places.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

namespace
{
// wxStandardPaths in the layout of the XDG base directory rules;
// the application's own directory name is added by the caller, so that it
// does not depend on how the executable was named.
class XdgStandardPaths : public wxStandardPaths
{
public:
    XdgStandardPaths()
    {
        SetFileLayout(FileLayout_XDG);
        UseAppInfo(AppInfo_None);
    }
};

wxString Join(const wxString& dir, const wxString& name)
{
    return dir.EndsWith(wxFILE_SEP_PATH) ? dir + name : dir + wxFILE_SEP_PATH + name;
}

wxString WithoutTrailingSeparator(wxString dir)
{
    while (dir.length() > 1 && dir.EndsWith(wxFILE_SEP_PATH))
        dir.RemoveLast();
    return dir;
}

bool IsAbsolute(const wxString& path)
{
    return !path.empty() && wxFileName(path).IsAbsolute();
}

// The base directories hold only absolute paths: a relative value in the
// environment is ignored, as the XDG base directory rules ask.
wxString AbsoluteOr(const wxString& value, const wxString& fallback)
{
    return WithoutTrailingSeparator(IsAbsolute(value) ? value : fallback);
}

wxString Environment(const char* name)
{
    wxString value;
    return wxGetEnv(name, &value) ? value : wxString();
}
} // namespace

UserBaseDirectories CurrentUserBaseDirectories()
{
    const wxString home = wxGetHomeDir();
    UserBaseDirectories dirs;
    // wxStandardPaths of wxWidgets 3.2 knows the configuration home in its XDG
    // layout, but keeps user data in ~/.<app> in either layout; the data home
    // is therefore read here, by the same rule.
    dirs.configHome = AbsoluteOr(XdgStandardPaths().GetUserConfigDir(), Join(home, ".config"));
    dirs.dataHome = AbsoluteOr(Environment("XDG_DATA_HOME"), Join(home, ".local/share"));
    const wxString runtime = Environment("XDG_RUNTIME_DIR");
    // A lock that cannot be made would read as "another copy runs": only a
    // usable runtime directory is taken.
    if (IsAbsolute(runtime) && wxDirExists(runtime) && wxFileName::IsDirWritable(runtime))
        dirs.runtimeDir = WithoutTrailingSeparator(runtime);
    return dirs;
}

wxString InstalledDataDirectory()
{
    return Join(XdgStandardPaths().GetDataDir(), INSTALLED_DIRECTORY_NAME);
}

bool IsPortableProgramDirectory(const wxString& programDir)
{
    if (!wxFileName::IsDirWritable(programDir))
        return false;
    return wxFileExists(Join(programDir, SETTINGS_FILE_NAME)) ||
           wxFileExists(Join(programDir, PORTABLE_MARKER_NAME));
}

FilePlaces ChooseFilePlaces(const wxString& programDir, const wxString& installedDataDir,
                            const UserBaseDirectories& user)
{
    FilePlaces places;
    // One lock per user whatever the layout, so a portable copy and an
    // installed one never run side by side for the same user.
    places.lockDirectory = user.runtimeDir;
    if (IsPortableProgramDirectory(programDir))
    {
        places.portable = true;
        places.settingsFile = Join(programDir, SETTINGS_FILE_NAME);
        places.dataDirectory = Join(programDir, "Data");
        places.languageBaseDirectories = {programDir};
        places.workingDirectory = programDir;
        return places;
    }
    const wxString config = Join(user.configHome, INSTALLED_DIRECTORY_NAME);
    const wxString data = Join(user.dataHome, INSTALLED_DIRECTORY_NAME);
    places.portable = false;
    places.settingsFile = Join(config, SETTINGS_FILE_NAME);
    places.dataDirectory = Join(data, "Data");
    places.languageBaseDirectories = {data, installedDataDir};
    places.workingDirectory = data;
    places.userDirectories = {config, places.dataDirectory};
    return places;
}

bool CreateUserDirectories(const FilePlaces& places, wxString* failedPath)
{
    for (const wxString& dir : places.userDirectories)
    {
        if (wxDirExists(dir))
            continue;
        if (!wxFileName::Mkdir(dir, 0700, wxPATH_MKDIR_FULL))
        {
            if (failedPath)
                *failedPath = dir;
            return false;
        }
    }
    return true;
}
