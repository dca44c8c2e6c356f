/*
 * Installs itself as a global wx event filter for as long as the object lives. A Ctrl+M pressed in
 * any window outside the main window's top-level window calls the pause callback and consumes the
 * key, and every other event passes on.
 */
#include "frame/audio_pause_keys.h"

#include <utility>

#include <wx/event.h>
#include <wx/toplevel.h>
#include <wx/window.h>

AudioPauseKeys::AudioPauseKeys(wxWindow* mainWindow, std::function<void()> togglePause)
    : m_mainWindow(mainWindow), m_togglePause(std::move(togglePause))
{
    wxEvtHandler::AddFilter(this);
}

AudioPauseKeys::~AudioPauseKeys()
{
    wxEvtHandler::RemoveFilter(this);
}

int AudioPauseKeys::FilterEvent(wxEvent& event)
{
    if (event.GetEventType() != wxEVT_KEY_DOWN)
        return Event_Skip;
    const auto& key = static_cast<wxKeyEvent&>(event);
    // The modifiers must equal Ctrl alone, so Ctrl+Shift+M does not match. Both letter cases are
    // accepted.
    if (key.GetModifiers() != wxMOD_CONTROL || (key.GetKeyCode() != 'M' && key.GetKeyCode() != 'm'))
        return Event_Skip;
    auto* window = wxDynamicCast(event.GetEventObject(), wxWindow);
    if (!window || wxGetTopLevelParent(window) == m_mainWindow)
        return Event_Skip;
    m_togglePause();
    return Event_Processed;
}
