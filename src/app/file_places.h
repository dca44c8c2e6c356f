#pragma once

#include <vector>

#include <wx/string.h>

// Where the monitor keeps its files. One of two layouts, chosen once at
// start-up from the program directory:
//   - portable: the program directory is writable and holds SpO2.ini or a
//     file named "portable" (the build tree has one). Everything stays
//     beside the executable: SpO2.ini, Locale/, Data/.
//   - installed: any other program directory (e.g. /usr/bin). Settings in
//     $XDG_CONFIG_HOME/spo2/SpO2.ini, recordings in $XDG_DATA_HOME/spo2/Data,
//     language files from $XDG_DATA_HOME/spo2/Locale and then from the
//     installed <prefix>/share/spo2/Locale.
// Window-free. The start-up code asks once, on the GUI thread, before any
// window exists.

constexpr const char* SETTINGS_FILE_NAME = "SpO2.ini";
constexpr const char* PORTABLE_MARKER_NAME = "portable";
// The sub-directory of the XDG base directories and of <prefix>/share.
constexpr const char* INSTALLED_DIRECTORY_NAME = "spo2";

// The user's XDG base directories, absolute, without a trailing separator.
struct UserBaseDirectories
{
    wxString configHome; // $XDG_CONFIG_HOME, else ~/.config
    wxString dataHome;   // $XDG_DATA_HOME, else ~/.local/share
    wxString runtimeDir; // $XDG_RUNTIME_DIR when it is a writable directory, else ""
};

struct FilePlaces
{
    bool portable = true;
    wxString settingsFile;
    wxString dataDirectory; // the saved sessions
    // Relative language file names are looked up in each of these and in
    // its Locale/, in this order; the first that holds a name wins.
    std::vector<wxString> languageBaseDirectories;
    // Made the working directory, so that nothing relative lands elsewhere.
    wxString workingDirectory;
    // Directory of the single-instance lock, the same in both layouts: the
    // user's runtime directory, or "" for the home directory without one.
    wxString lockDirectory;
    // The user's directories start-up makes when missing (mode 0700).
    std::vector<wxString> userDirectories;
};

// The base directories of the user running the program, from the
// environment (wxStandardPaths in its XDG layout where it knows them).
UserBaseDirectories CurrentUserBaseDirectories();

// <prefix>/share/spo2 of an installed program: the prefix is the part of the
// executable's path before its last "/bin/" (/usr/local when it has none).
wxString InstalledDataDirectory();

// True when programDir makes a portable layout (see above).
bool IsPortableProgramDirectory(const wxString& programDir);

// The layout for a program in programDir; installedDataDir and user are used
// for the installed layout only.
FilePlaces ChooseFilePlaces(const wxString& programDir, const wxString& installedDataDir,
                            const UserBaseDirectories& user);

// Makes every missing directory of places.userDirectories, parents included,
// with mode 0700; existing ones are left as they are. False, with the path
// that could not be made, when one fails.
bool CreateUserDirectories(const FilePlaces& places, wxString* failedPath);
