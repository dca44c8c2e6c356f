/*
 * Starts a private Xvfb server, which picks its own display number, points DISPLAY at it and opens
 * this object's own Xlib connection for looking at the screen. With no window manager, top-level
 * windows are the root window's direct children; they are found by walking that list and reading
 * each title. Mouse and keyboard input goes through the xdotool command, which reaches the server
 * through the changed DISPLAY. Freeze and Thaw stop and resume the server process with signals.
 * Xlib calls that may name a window that has already gone run under an XErrorsIgnored guard.
 */
#include "x_session.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "test_support.h"

// Passed to posix_spawnp so that Xvfb inherits the test's environment; DISPLAY is not changed
// until after the spawn.
extern char** environ;

namespace
{
// Windows come and go while we look at them; an error about one that has
// just gone must not end the test. The handler is ours only during our own
// calls, so the test process's toolkit keeps its own.
int IgnoreXError(Display*, XErrorEvent*)
{
    // The error is dropped; the call that failed still returns its failure value, and callers
    // check that value.
    return 0;
}

// Installs IgnoreXError for its own lifetime and then puts back whatever handler was there before,
// so guards nested one inside another restore in reverse order.
class XErrorsIgnored
{
public:
    XErrorsIgnored() : m_old(XSetErrorHandler(IgnoreXError)) {}
    ~XErrorsIgnored() { XSetErrorHandler(m_old); }

private:
    int (*m_old)(Display*, XErrorEvent*);
};

// Wraps text for the shell in single quotes and turns each quote into '\'' (close, escaped quote,
// reopen); for example it's becomes 'it'\''s'.
std::string Quoted(const std::string& text)
{
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Prefers _NET_WM_NAME as UTF8_STRING, up to 1024 32-bit units; falls back to WM_NAME through
// XFetchName, and returns an empty string when the window has neither.
std::string WindowTitle(Display* d, Window w)
{
    const Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(d, w, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) == Success &&
        data)
    {
        title.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
        return title;
    }
    char* name = nullptr;
    if (XFetchName(d, w, &name) && name)
    {
        title = name;
        XFree(name);
    }
    return title;
}

// Shown top-level windows with their titles, bottom to top.
std::vector<std::pair<Window, std::string>> ShownWindows(Display* d)
{
    std::vector<std::pair<Window, std::string>> shown;
    XErrorsIgnored guard;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // XQueryTree returns the root's children in stacking order, bottom first, which gives the
    // order that callers see.
    if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count))
        return shown;
    for (unsigned int i = 0; i < count; ++i)
    {
        XWindowAttributes a;
        // A window that vanished after the query fails here and is skipped; unmapped windows and
        // InputOnly windows are left out.
        if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable && a.c_class == InputOutput)
            shown.emplace_back(children[i], WindowTitle(d, children[i]));
    }
    if (children)
        XFree(children);
    return shown;
}
} // namespace

XSession::XSession()
{
    int fds[2];
    if (pipe(fds) != 0)
        return;
    // Only the write end is inherited, so that the child's descriptor number can be passed to
    // -displayfd; the read end stays in this process.
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    const std::string fd = std::to_string(fds[1]);
    const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
                          "-nolisten", "tcp", "-noreset", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // On failure m_server becomes -1 and m_display stays null, so IsOk reports false and the
    // destructor sends no signals.
    const int rc = posix_spawnp(&m_server, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    // After this close, only Xvfb holds the write end, so if the server dies, read returns 0 and
    // the wait loop stops at once.
    close(fds[1]);
    if (rc != 0)
    {
        m_server = -1;
        close(fds[0]);
        return;
    }

    // The server writes its display number once it accepts connections.
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Polls in steps of 100 ms for up to 30 s until a whole line has arrived.
    while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline)
    {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 100) > 0)
        {
            char buf[16];
            const ssize_t n = read(fds[0], buf, sizeof buf);
            if (n <= 0)
                break;
            number.append(buf, static_cast<size_t>(n));
        }
    }
    close(fds[0]);
    // With no number received, the name stays empty and DISPLAY is left untouched, but a server
    // that did start is still ended by the destructor.
    if (number.find('\n') == std::string::npos)
        return;
    // For example, "99\n" gives ":99".
    m_name = ":" + number.substr(0, number.find('\n'));

    if (const char* old = std::getenv("DISPLAY"))
    {
        m_hadDisplay = true;
        m_oldDisplay = old;
    }
    // Set before any program is started, so the monitor and xdotool connect here.
    setenv("DISPLAY", m_name.c_str(), 1);
    m_display = XOpenDisplay(m_name.c_str());
}

// SIGCONT comes first because a frozen server would never answer XCloseDisplay. DISPLAY is
// restored only when this object changed it, and waitpid reaps the server after SIGTERM.
XSession::~XSession()
{
    // A frozen server would hold up closing the connection.
    if (m_server > 0)
        kill(m_server, SIGCONT);
    if (m_display)
        XCloseDisplay(m_display);
    if (!m_name.empty())
    {
        if (m_hadDisplay)
            setenv("DISPLAY", m_oldDisplay.c_str(), 1);
        else
            unsetenv("DISPLAY");
    }
    if (m_server > 0)
    {
        kill(m_server, SIGTERM);
        waitpid(m_server, nullptr, 0);
    }
}

void XSession::Sync()
{
    // Waits until the server has handled every request sent so far, so that a move has taken
    // effect when the call returns.
    XSync(m_display, False);
}

std::vector<std::string> XSession::ShownTitles()
{
    std::vector<std::string> titles;
    if (m_display)
        for (const auto& [w, title] : ShownWindows(m_display))
            titles.push_back(title);
    return titles;
}

std::vector<unsigned long> XSession::Windows(const std::string& title)
{
    std::vector<unsigned long> ids;
    if (m_display)
        for (const auto& [w, t] : ShownWindows(m_display))
            if (t == title)
                ids.push_back(w);
    return ids;
}

unsigned long XSession::WaitForWindow(const std::string& title, int timeoutMs)
{
    unsigned long id = 0;
    WaitFor(
        [&] {
            const auto ids = Windows(title);
            // Exactly one match is needed: two windows with the same title count as none, and the
            // wait goes on until only one is left.
            id = ids.size() == 1 ? ids[0] : 0;
            if (!id)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            return id != 0;
        },
        timeoutMs);
    return id;
}

bool XSession::WaitForNoWindow(const std::string& title, int timeoutMs)
{
    return WaitFor(
        [&] {
            const bool gone = Windows(title).empty();
            if (!gone)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            return gone;
        },
        timeoutMs);
}

wxRect XSession::WindowRect(unsigned long window)
{
    if (!m_display)
        return wxRect();
    XErrorsIgnored guard;
    XWindowAttributes a;
    Window child = 0;
    int x = 0, y = 0;
    // The window's origin, translated to root coordinates, gives its screen position; the result
    // is empty if the window is gone.
    if (!XGetWindowAttributes(m_display, window, &a) ||
        !XTranslateCoordinates(m_display, window, DefaultRootWindow(m_display), 0, 0, &x, &y, &child))
        return wxRect();
    return wxRect(x, y, a.width, a.height);
}

void XSession::MoveWindow(unsigned long window, int x, int y)
{
    if (!m_display)
        return;
    XErrorsIgnored guard;
    XMoveWindow(m_display, window, x, y);
    Sync();
}

void XSession::MoveResizeWindow(unsigned long window, const wxRect& r)
{
    if (!m_display)
        return;
    XErrorsIgnored guard;
    XMoveResizeWindow(m_display, window, r.x, r.y, static_cast<unsigned>(r.width), static_cast<unsigned>(r.height));
    Sync();
}

wxImage XSession::Capture(unsigned long window)
{
    // The rectangle is clipped to the 1280 x 1024 screen the constructor asked for, so for a
    // window partly off the screen the image is smaller than the window.
    const wxRect r = WindowRect(window).Intersect(wxRect(0, 0, 1280, 1024));
    if (r.IsEmpty())
        return wxImage();
    XErrorsIgnored guard;
    // Read from the root window rather than the window itself, so anything lying on top of it
    // appears in the image.
    XImage* shot = XGetImage(m_display, DefaultRootWindow(m_display), r.x, r.y, static_cast<unsigned>(r.width),
                             static_cast<unsigned>(r.height), AllPlanes, ZPixmap);
    if (!shot)
        return wxImage();
    wxImage image(r.width, r.height, false);
    unsigned char* out = image.GetData();
    // Fast path for 32-bit little-endian pixels with 8-bit red, green and blue masks; any other
    // layout goes through XGetPixel and the shifts below, which assume the same channel positions.
    const bool direct = shot->bits_per_pixel == 32 && shot->byte_order == LSBFirst &&
                        shot->red_mask == 0xFF0000 && shot->green_mask == 0xFF00 && shot->blue_mask == 0xFF;
    for (int y = 0; y < r.height; ++y)
    {
        const auto* row = reinterpret_cast<const unsigned char*>(shot->data) + y * shot->bytes_per_line;
        for (int x = 0; x < r.width; ++x)
        {
            if (direct)
            {
                // B, G, R, unused in memory.
                *out++ = row[4 * x + 2];
                *out++ = row[4 * x + 1];
                *out++ = row[4 * x];
                continue;
            }
            const unsigned long pixel = XGetPixel(shot, x, y);
            *out++ = static_cast<unsigned char>((pixel & shot->red_mask) >> 16);
            *out++ = static_cast<unsigned char>((pixel & shot->green_mask) >> 8);
            *out++ = static_cast<unsigned char>(pixel & shot->blue_mask);
        }
    }
    XDestroyImage(shot);
    return image;
}

bool XSession::Xdotool(const std::string& args)
{
    const std::string command = "xdotool " + args + " >/dev/null 2>&1";
    // Runs through the shell, so args must already be quoted where needed; true only when xdotool
    // exits with status 0.
    return std::system(command.c_str()) == 0;
}

void XSession::Click(unsigned long window, int x, int y)
{
    // The coordinates are taken relative to the window.
    Xdotool("mousemove --window " + std::to_string(window) + " " + std::to_string(x) + " " + std::to_string(y) +
            " click 1");
    // Without a window manager nobody else gives the clicked window the focus.
    Xdotool("windowfocus --sync " + std::to_string(window));
}

// Keys go through the input focus as real key presses: toolkits ignore the
// synthetic events that xdotool sends to a named window.
void XSession::Type(unsigned long window, const std::string& text)
{
    Xdotool("windowfocus --sync " + std::to_string(window));
    Xdotool("type --delay 5 " + Quoted(text));
}

void XSession::Keys(unsigned long window, const std::string& keys)
{
    Xdotool("windowfocus --sync " + std::to_string(window));
    Xdotool("key " + keys);
}

void XSession::MovePointerAway()
{
    Xdotool("mousemove --sync 1 1");
}

bool XSession::RequestClose(unsigned long window)
{
    if (!m_display)
        return false;
    XErrorsIgnored guard;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    // The same ClientMessage a window manager sends: WM_PROTOCOLS carrying WM_DELETE_WINDOW and a
    // timestamp, as 32-bit data.
    event.xclient.message_type = XInternAtom(m_display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(m_display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask, the event goes to the client that created the window; the result
    // tells only whether it was sent, not whether the window closed.
    const bool sent = XSendEvent(m_display, window, False, NoEventMask, &event) != 0;
    Sync();
    return sent;
}

void XSession::Freeze()
{
    // SIGSTOP stops the whole server, so every client, this object's connection included, waits
    // until Thaw sends SIGCONT.
    if (m_server > 0)
        kill(m_server, SIGSTOP);
}

void XSession::Thaw()
{
    if (m_server > 0)
        kill(m_server, SIGCONT);
}
