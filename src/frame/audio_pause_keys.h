#pragma once

#include <functional>

#include <wx/eventfilter.h>

class wxWindow;

// Ctrl+M pauses the alarm sound from every window of the monitor: the save
// questions, "More Info", the review windows. The main window has the key
// in its own accelerators; here it is taken from every other window, whose
// keys the main window's table never sees (a modal dialog even disables
// the main window and its audio pause button).
//
// Thread rules: GUI thread only; installed for the lifetime of the object.
class AudioPauseKeys : public wxEventFilter
{
public:
    AudioPauseKeys(wxWindow* mainWindow, std::function<void()> togglePause);
    ~AudioPauseKeys() override;
    AudioPauseKeys(const AudioPauseKeys&) = delete;
    AudioPauseKeys& operator=(const AudioPauseKeys&) = delete;

    int FilterEvent(wxEvent& event) override;

private:
    wxWindow* m_mainWindow;
    std::function<void()> m_togglePause;
};
