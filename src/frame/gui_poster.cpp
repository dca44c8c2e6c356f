#include "frame/gui_poster.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include <glib-unix.h>
#include <glib.h>
#include <wx/app.h>
#include <wx/window.h>

namespace
{
// The calls waiting for the GUI thread, and the eventfd that wakes the GUI
// thread's main loop when the first of them arrives. A wake costs one write
// on the posting thread and one read on the GUI thread; the calls then run
// from a source of the toolkit's own main loop, so they run in nested loops
// (modal dialogs) too.
class GuiCallQueue
{
public:
    GuiCallQueue()
        : m_wake(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
    {
    }

    ~GuiCallQueue()
    {
        Stop();
        if (m_wake >= 0)
            close(m_wake);
    }

    GuiCallQueue(const GuiCallQueue&) = delete;
    GuiCallQueue& operator=(const GuiCallQueue&) = delete;

    bool Start()
    {
        if (m_wake < 0)
            return false;
        // Below the toolkit's redraw and input: a steady stream of calls
        // never holds back a paint, as wx's own posted calls do not.
        GSource* source = g_unix_fd_source_new(m_wake, G_IO_IN);
        g_source_set_priority(source, G_PRIORITY_DEFAULT_IDLE);
        // A call may open a modal dialog: its loop must run the calls
        // posted meanwhile.
        g_source_set_can_recurse(source, TRUE);
        GUnixFDSourceFunc onWake = &GuiCallQueue::OnWake;
        g_source_set_callback(source, reinterpret_cast<GSourceFunc>(reinterpret_cast<void (*)()>(onWake)), this,
                              nullptr);
        m_source = g_source_attach(source, nullptr);
        g_source_unref(source);
        return m_source != 0;
    }

    // GUI thread: no call runs from now on.
    void Stop()
    {
        if (m_source != 0)
            g_source_remove(m_source);
        m_source = 0;
        std::lock_guard<std::mutex> guard(m_lock);
        m_stopped = true;
        m_calls.clear();
    }

    // Any thread.
    void Post(const std::function<void()>& call)
    {
        bool wake = false;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            if (m_stopped)
                return;
            wake = m_calls.empty();
            m_calls.push_back(call);
        }
        if (wake)
        {
            const uint64_t one = 1;
            ssize_t n;
            do
                n = write(m_wake, &one, sizeof one);
            while (n < 0 && errno == EINTR);
        }
    }

    // GUI thread: runs the calls waiting now.
    void RunWaitingCalls()
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            if (m_calls.empty())
                return;
        }
        RunCalls();
    }

private:
    static gboolean OnWake(gint, GIOCondition, gpointer data)
    {
        static_cast<GuiCallQueue*>(data)->RunCalls();
        return G_SOURCE_CONTINUE;
    }

    // Clears the wake before taking the calls: a call posted after the
    // taking wakes the loop again.
    void RunCalls()
    {
        uint64_t count = 0;
        while (read(m_wake, &count, sizeof count) < 0 && errno == EINTR)
        {
        }
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_running.swap(m_calls);
        }
        // A call may open a modal dialog whose loop runs this again: each
        // run works on the calls it took.
        std::vector<std::function<void()>> running;
        running.swap(m_running);
        for (const auto& call : running)
        {
            if (m_source == 0)
                break;
            call();
        }
        running.clear();
        if (m_running.empty())
            m_running.swap(running);
    }

    int m_wake;
    guint m_source = 0;
    std::mutex m_lock;
    std::vector<std::function<void()>> m_calls;
    bool m_stopped = false;
    // GUI thread: the vector the calls are taken into, kept for its room.
    std::vector<std::function<void()>> m_running;
};

// Through wx's queue of pending calls, which wx runs when idle: where no
// eventfd can be had.
PostToUi MakeWxGuiPoster(wxWindow* window)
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
} // namespace

PostToUi MakeGuiPoster(wxWindow* window)
{
    auto queue = std::make_shared<GuiCallQueue>();
    if (!queue->Start())
        return MakeWxGuiPoster(window);
    window->Bind(wxEVT_DESTROY, [window, queue](wxWindowDestroyEvent& event) {
        // Children's destroy events pass by here too.
        if (event.GetEventObject() == window)
            queue->Stop();
        event.Skip();
    });
    // Idle time runs them too: a loop that only processes wx's pending
    // events and idle time (a yield refused while one is under way) still
    // gets them.
    window->Bind(wxEVT_IDLE, [queue](wxIdleEvent& event) {
        queue->RunWaitingCalls();
        event.Skip();
    });
    return [queue](const std::function<void()>& call) { queue->Post(call); };
}
