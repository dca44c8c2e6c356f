#pragma once

#include <memory>

#include <wx/app.h>
#include <wx/timer.h>

class HeadlessMonitor;
class SingleInstance;

// `spo2 --headless`: the monitor without a window. It takes the same
// single-instance lock and the same files as the monitor with a window;
// SIGTERM or SIGINT ends it with every session saved.
class HeadlessApp : public wxAppConsole
{
public:
    HeadlessApp();
    ~HeadlessApp() override;
    bool OnInit() override;
    int OnExit() override;

private:
    std::unique_ptr<SingleInstance> m_instance;
    std::unique_ptr<HeadlessMonitor> m_monitor;
    wxTimer m_tick;
};
