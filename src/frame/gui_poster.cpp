#include "frame/gui_poster.h"

#include <atomic>
#include <memory>
#include <utility>

#include <wx/app.h>
#include <wx/window.h>

PostToUi MakeGuiPoster(wxWindow* window)
{
    // Read and cleared on the GUI thread only; shared so that calls still
    // queued after the window's end can look.
    auto alive = std::make_shared<std::atomic<bool>>(true);
    window->Bind(wxEVT_DESTROY, [window, alive](wxWindowDestroyEvent& event) {
        // Children's destroy events pass by here too.
        if (event.GetEventObject() == window)
            *alive = false;
        event.Skip();
    });
    return [alive](const std::function<void()>& call) {
        wxAppConsole* app = wxAppConsole::GetInstance();
        if (!app)
            return;
        app->CallAfter([alive, call] {
            if (*alive)
                call();
        });
    };
}
