#pragma once

class CIniFile;
class wxTopLevelWindow;

// Opens the main window where the settings keep it (window_settings.h):
// maximised at the first start, else at its last size and place and
// maximised again if it was. From then on every move, resize and change of
// the maximised state is stored in the settings object, which is written
// at exit; ini must outlive the window. The window must not be shown yet.
// GUI thread only.
void PlaceMainWindow(wxTopLevelWindow& window, CIniFile& ini);
