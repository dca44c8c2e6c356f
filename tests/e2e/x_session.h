#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

#include <wx/gdicmn.h>
#include <wx/image.h>

// A private X server (Xvfb, 1280 x 1024, no window manager) for one test,
// with a user's eyes and hands on it: top-level windows found by title,
// screenshots of what is on the screen, mouse clicks and typing (xdotool),
// and close requests sent the way a window manager sends them.
//
// While the object lives, DISPLAY names the private server, so every
// program the test starts (the monitor, xdotool) shows its windows there,
// away from the other tests running at the same time. The test process's
// own wx connection stays where it was.
//
// Thread rules: one thread (the test's).
class XSession
{
public:
    XSession();
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    // False when the server did not start.
    bool IsOk() const { return m_display != nullptr; }
    const std::string& DisplayName() const { return m_name; }

    // Titles of the top-level windows now shown, in stacking order.
    std::vector<std::string> ShownTitles();
    // Shown top-level windows with exactly this title.
    std::vector<unsigned long> Windows(const std::string& title);
    // Waits until one shown window has this title; its id, or 0.
    unsigned long WaitForWindow(const std::string& title, int timeoutMs);
    // Waits until no shown window has this title.
    bool WaitForNoWindow(const std::string& title, int timeoutMs);

    // The window's rectangle on the screen (empty when it is gone).
    wxRect WindowRect(unsigned long window);
    void MoveWindow(unsigned long window, int x, int y);
    // Gives the window a new place and size, as a user dragging its corner.
    void MoveResizeWindow(unsigned long window, const wxRect& r);
    // What the screen shows in the window's rectangle (other windows on
    // top of it included, as a user would see them).
    wxImage Capture(unsigned long window);

    // Left click at a point of the window (window coordinates); the keyboard
    // goes to that window from now on.
    void Click(unsigned long window, int x, int y);
    // Types text, or presses keys ("ctrl+a", "Return"), in the window.
    void Type(unsigned long window, const std::string& text);
    void Keys(unsigned long window, const std::string& keys);
    // Puts the pointer in the top-left corner of the screen, away from the
    // windows, so that no button shows its hover image.
    void MovePointerAway();
    // Asks the window to close, as the close box of a window manager does.
    bool RequestClose(unsigned long window);

    // Stops the server's process, so that every program drawing on it waits
    // (its window stalls), and lets it go on again. Between the two no other
    // call of this object may come: it would wait for the server too.
    void Freeze();
    void Thaw();

private:
    bool Xdotool(const std::string& args);
    void Sync();

    pid_t m_server = -1;
    std::string m_name;
    std::string m_oldDisplay;
    bool m_hadDisplay = false;
    struct _XDisplay* m_display = nullptr;
};
