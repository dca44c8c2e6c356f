#pragma once

#include <wx/string.h>

#include "settings/ui_texts.h"

class wxWindow;

// Loading a language and letting the user choose one. The settings key is
// "language" in section "General" of the settings object (GetIniFile).
// GUI thread only. InitUiTexts, which uses these at start-up, is declared
// in ui_texts.h.

// Reads a language file into table (see ReadLanguageFile); a file without
// the byte order mark is announced with text 10000 in a message box. True
// if the file could be opened.
bool LoadLanguageFile(const wxString& name, UiTextTable& table);

// LoadLanguageFile into the language table that LangText serves.
bool LoadLanguage(const wxString& name);

// Shows the language dialog over parent (may be null). True when the user
// chose a language other than the stored one; it is then loaded and stored
// in the settings, and the caller relabels its windows.
bool ChooseLanguage(wxWindow* parent);
