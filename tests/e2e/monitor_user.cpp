/*
 * Drives the monitor the way a user would for end-to-end tests. It starts the program in a sandbox
 * on the private X server, with a port directory of its own. Simulated oximeters are plugged in by
 * starting simulator processes and moving their port links into that directory. Windows are used
 * by clicking and typing at fixed places. Screen questions go to a MonitorScreen made from a
 * capture of mainWindow, so WaitForMainWindow or OpenMonitorAt must set mainWindow before Look,
 * ClickMain or WaitForScreen are used.
 */
#include "monitor_user.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>

namespace
{
// Places of the save dialog's fields and its OK button (window coordinates,
// the dialog has no window-manager frame here).
const wxPoint NAME_FIELD(230, 101);
const wxPoint AGE_FIELD(230, 142);
const wxPoint HEIGHT_FIELD(513, 101);
const wxPoint WEIGHT_FIELD(513, 142);
const wxPoint COMMENTS_FIELD(345, 277);
const wxPoint FILE_NAME_FIELD(366, 337);
const wxPoint OK_BUTTON(218, 415);

// The language dialog lists the language files sorted: Deutsch.lng, then
// English.lng.
const wxPoint ENGLISH_ENTRY(90, 51);
const wxPoint LANGUAGE_OK(90, 312);

void Pause(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
} // namespace

// Uses the steady clock, so a change of the wall clock never stretches or shortens a measured
// wait.
double SecondsSince(SteadyClock::time_point t)
{
    return std::chrono::duration<double>(SteadyClock::now() - t).count();
}

std::string CountingScript(int firstPulse, int seconds, int spo2Base, int spo2Span)
{
    std::ostringstream s;
    for (int k = 0; k < seconds; ++k)
        s << k << ' ' << spo2Base + k % spo2Span << ' ' << firstPulse + k << '\n';
    return s.str();
}

MonitorUser::~MonitorUser()
{
    // The simulators are released before the monitor is stopped.
    devices.clear();
    // monitor stays -1 when nothing was started, or when a test already stopped the monitor and
    // set it back to -1.
    if (monitor > 0)
        ProgramSandbox::Stop(monitor);
}

pid_t MonitorUser::StartMonitor(const std::vector<std::string>& wrapper)
{
    std::map<std::string, std::string> env = monitorEnvironment;
    // Set after the copy, so this entry wins over one of the same name in monitorEnvironment.
    env["SPO2_PORT_DIR"] = ports.Path();
    env["NO_AT_BRIDGE"] = "1";
    if (wrapper.empty())
    {
        monitor = sandbox.Start({}, env);
        return monitor;
    }
    // The wrapper's own arguments come first and the monitor's path last; e.g. the strace wrapper
    // ends in "--", so the monitor is the program it runs.
    std::vector<std::string> args(wrapper.begin() + 1, wrapper.end());
    args.push_back(sandbox.Path("spo2"));
    sandbox.SetProgram(wrapper[0]);
    monitor = sandbox.Start(args, env);
    sandbox.SetProgram("");
    return monitor;
}

bool MonitorUser::OpenMonitorAt(const wxPoint& at, const std::vector<std::string>& wrapper)
{
    if (!x.IsOk())
    {
        ADD_FAILURE() << "no private X server";
        return false;
    }
    if (StartMonitor(wrapper) <= 0)
    {
        ADD_FAILURE() << "the monitor did not start";
        return false;
    }
    if (WaitForMainWindow(15000) == 0)
    {
        ADD_FAILURE() << "no main window";
        return false;
    }
    x.MoveWindow(mainWindow, at.x, at.y);
    x.MovePointerAway();
    // The screen's places assume the window at its size of 800 x 600.
    if (!WaitFor([&] { return x.WindowRect(mainWindow) == wxRect(at, wxSize(800, 600)); }, 3000))
    {
        ADD_FAILURE() << "the main window did not come to " << at.x << ", " << at.y << " at 800 x 600";
        return false;
    }
    return true;
}

bool MonitorUser::FirstStartWindowFillsTheScreenThenShrink()
{
    // The size of the private X server's screen, which a first start is expected to cover exactly.
    const wxRect screen(0, 0, 1280, 1024);
    if (!WaitFor([&] { return x.WindowRect(mainWindow) == screen; }, 5000))
    {
        ADD_FAILURE() << "the main window of a first start does not cover the screen";
        return false;
    }
    const wxRect small(0, 0, 800, 600);
    x.MoveResizeWindow(mainWindow, small);
    if (!WaitFor([&] { return x.WindowRect(mainWindow) == small; }, 3000))
    {
        ADD_FAILURE() << "the main window did not take 800 x 600";
        return false;
    }
    return true;
}

unsigned long MonitorUser::WaitForMainWindow(int timeoutMs)
{
    mainWindow = x.WaitForWindow(MAIN_TITLE, timeoutMs);
    return mainWindow;
}

bool MonitorUser::Plug(int port, const std::vector<std::string>& args)
{
    return PlugTogether({{port, args}});
}

bool MonitorUser::PlugTogether(const std::vector<std::pair<int, std::vector<std::string>>>& plugs)
{
    // Each simulator links its port in the staging directory; the links then
    // move over to the port directory one right after the other.
    for (const auto& [port, args] : plugs)
    {
        auto sim = std::make_unique<SimProcess>();
        std::vector<std::string> all = args;
        all.insert(all.end(), {"--port-dir", staging.Path(), "--port", std::to_string(port)});
        // Each simulator must print "ready" before the next one starts; the ports stay hidden in
        // staging until every simulator is up.
        if (!sim->Start(all) || !sim->WaitForLine("ready"))
            return false;
        // A simulator started before a later one fails stays in devices, so UnplugAll and the
        // destructor still end it.
        devices[port] = std::move(sim);
    }
    for (const auto& plug : plugs)
    {
        const std::string name = "/COM" + std::to_string(plug.first);
        // Every link is moved only after all simulators are ready, so the monitor sees the ports
        // arrive close together.
        if (std::rename((staging.Path() + name).c_str(), (ports.Path() + name).c_str()) != 0)
            return false;
    }
    return true;
}

bool MonitorUser::PlugAndWaitLive(const std::vector<std::pair<int, std::vector<std::string>>>& plugs,
                                  int timeoutMs)
{
    if (!PlugTogether(plugs))
    {
        ADD_FAILURE() << "a simulator did not start";
        return false;
    }
    const int count = static_cast<int>(plugs.size());
    const bool live = WaitForScreen(
        [count](const MonitorScreen& s) {
            for (int slot = 0; slot < count; ++slot)
                if (!s.DeviceButtonShowsLive(slot, slot == 0))
                    return false;
            return true;
        },
        timeoutMs);
    if (!live)
        ADD_FAILURE() << "the " << count << " devices did not all go live";
    return live;
}

void MonitorUser::Unplug(int port)
{
    auto it = devices.find(port);
    if (it == devices.end())
        return;
    // The simulator hangs up its terminal; the link it made was moved, so
    // it is taken away here, as the device node goes with the device.
    it->second->Stop();
    devices.erase(it);
    // The result is not checked, so a link that is already gone does not matter.
    std::remove((ports.Path() + "/COM" + std::to_string(port)).c_str());
}

void MonitorUser::UnplugAll()
{
    // Unplug erases the entry each time, so the loop ends; begin() is always the lowest port.
    while (!devices.empty())
        Unplug(devices.begin()->first);
}

std::string MonitorUser::WriteScript(const std::string& name, const std::string& text)
{
    const std::string path = sandbox.Path(name);
    WriteFileBytes(path, text);
    return path;
}

MonitorScreen MonitorUser::Look()
{
    return MonitorScreen(x.Capture(mainWindow));
}

bool MonitorUser::WaitForScreen(const std::function<bool(const MonitorScreen&)>& pred, int timeoutMs)
{
    wxImage last;
    const bool seen = WaitFor(
        [&] {
            // The latest capture is kept so it can be saved if the wait fails.
            last = x.Capture(mainWindow);
            if (pred(MonitorScreen(last)))
                return true;
            // At least 100 ms pass between two captures.
            Pause(100);
            return false;
        },
        timeoutMs);
    // SPO2_E2E_SHOTS=<directory> keeps what the screen showed when a wait
    // failed, for looking at afterwards.
    const char* keep = std::getenv("SPO2_E2E_SHOTS");
    if (!seen && keep && *keep && last.IsOk())
    {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // The counter is shared by all tests in the process, so names never clash; e.g.
        // "<dir>/Recovery.KilledMonitorOffersEverySessionAtTheNextStart-1.png".
        static int count = 0;
        last.SaveFile(wxString::Format("%s/%s.%s-%d.png", keep, test->test_suite_name(), test->name(), ++count),
                      wxBITMAP_TYPE_PNG);
    }
    return seen;
}

void MonitorUser::ClickMain(const wxRect& r)
{
    // A button at (24, 0, 40, 40) is clicked at (44, 20).
    x.Click(mainWindow, r.x + r.width / 2, r.y + r.height / 2);
    x.MovePointerAway();
}

void MonitorUser::ChooseEnglish(unsigned long languageDialog)
{
    x.Click(languageDialog, ENGLISH_ENTRY.x, ENGLISH_ENTRY.y);
    x.Click(languageDialog, LANGUAGE_OK.x, LANGUAGE_OK.y);
    x.MovePointerAway();
}

void MonitorUser::FillSaveDialog(unsigned long dialog, const PatientDetails& d)
{
    auto field = [&](const wxPoint& at, const std::string& text) {
        x.Click(dialog, at.x, at.y);
        // Select-all first, so typed text replaces whatever the field held; for empty text,
        // BackSpace clears the selection.
        x.Keys(dialog, "ctrl+a");
        if (text.empty())
            x.Keys(dialog, "BackSpace");
        else
            x.Type(dialog, text);
    };
    field(NAME_FIELD, d.name);
    field(AGE_FIELD, d.age);
    field(HEIGHT_FIELD, d.height);
    field(WEIGHT_FIELD, d.weight);
    field(COMMENTS_FIELD, d.comments);
    // Last: the dialog proposes a file name whenever the name changes.
    field(FILE_NAME_FIELD, d.fileName);
    x.Click(dialog, OK_BUTTON.x, OK_BUTTON.y);
    x.MovePointerAway();
}

bool MonitorUser::AnswerMessageBox(const std::string& title, const std::string& key, int timeoutMs)
{
    const unsigned long box = x.WaitForWindow(title, timeoutMs);
    // 0 means no window with this title came within timeoutMs.
    if (!box)
        return false;
    x.Keys(box, key);
    return true;
}
