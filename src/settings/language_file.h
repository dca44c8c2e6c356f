#pragma once

#include <cstdio>
#include <vector>

#include <wx/string.h>

#include "settings/ui_texts.h"

// Language files: UTF-16LE text with the byte order mark, one "id=text" per
// line, kept in Locale/ beside the program (or in the user's and the
// installed Locale/ of an installed program). Reading them needs no window;
// the message about a file without byte order mark is shown by
// LoadLanguageFile (language_choice.h).
//
// Threads: GUI thread only (the results fill the language table).

// The longest line content a file may hold, in 16-bit units: the id, the
// "=" and the text. A longer line ends the reading of the file.
constexpr int LANGUAGE_LINE_MAX = 1023;

// Reads the entries of a language file from a stream opened in binary mode
// and positioned just after the byte order mark, storing every acceptable
// one (IsAcceptableUiText) in table; a later line for an id wins. Returns
// the number of entries taken.
//   - Lines end at CR, LF or CR LF; white space (iswspace) at the start of
//     a line and after the "=" is skipped, at the end of the id and the
//     text dropped.
//   - The id is read like _wtoi: sign and digits up to the first other
//     character.
//   - ";" anywhere, and any "=" after the first, start a comment up to the
//     line end.
//   - The last line counts only when a line end follows it or it carries a
//     comment.
int ParseLanguageFile(UiTextTable& table, FILE* file);

enum class LanguageFileResult
{
    NotOpened,       // no such readable file
    NoByteOrderMark, // opened, but not UTF-16LE with byte order mark
    Read,
};

// Makes table a copy of the built-in texts, then reads the file into it.
// A relative name is looked for in each language base directory in turn,
// first in the directory itself, then in its Locale/ directory (so names
// listed from sub-directories of Locale/ load too); the first file found is
// read. An absolute name is opened only as it is.
LanguageFileResult ReadLanguageFile(const wxString& name, UiTextTable& table);

// Directories that language file names are relative to, in the order they
// are searched: the program directory unless set otherwise (an installed
// program sets the user's directory, then the installed one; tests set
// their own).
std::vector<wxString> LanguageBaseDirectories();
// An empty list goes back to the program directory.
void SetLanguageBaseDirectories(const std::vector<wxString>& dirs);
// One base directory alone; "" goes back to the program directory.
void SetLanguageBaseDirectory(const wxString& dir);

// The directories of language files: Locale/ in each base directory, in the
// same order.
std::vector<wxString> LanguageDirectories();
