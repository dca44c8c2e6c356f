#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../device/sim_process.h"
#include "monitor_screen.h"
#include "program_sandbox.h"
#include "x_session.h"

constexpr const char* MAIN_TITLE = "SPO2 v0.92";

using SteadyClock = std::chrono::steady_clock;

double SecondsSince(SteadyClock::time_point t);

// A simulator script of `seconds` lines: in second k the pulse rate is
// firstPulse + k, so that saved records show their order and any lost
// second, and SpO2 is spo2Base + k % spo2Span.
std::string CountingScript(int firstPulse, int seconds, int spo2Base, int spo2Span = 1);

// The patient details a user types into the save dialog.
struct PatientDetails
{
    std::string name;
    std::string age;
    std::string height;
    std::string weight;
    std::string comments;
    std::string fileName;
};

// A user in front of the real monitor: a private copy of the program on a
// private X server, simulated oximeters plugged into a private port
// directory, and the user's actions on the windows. Everything started is
// ended and removed with the fixture.
class MonitorUser : public ::testing::Test
{
protected:
    ~MonitorUser() override;

    // The main window of a first start covers the screen (no window manager
    // maximises it here); then it is made 800 x 600 at the top left corner,
    // the size the screen checks know. False, with a test failure, if not.
    bool FirstStartWindowFillsTheScreenThenShrink();
    // Starts the monitor looking for devices in the port directory. With a
    // wrapper, that program is started with its arguments followed by the
    // monitor's path (a tracer that starts the monitor as its own process).
    pid_t StartMonitor(const std::vector<std::string>& wrapper = {});
    // Waits for the main window alone on the screen; its id or 0.
    unsigned long WaitForMainWindow(int timeoutMs);
    // Starts the monitor, waits for its main window (800 x 600) and moves it
    // so that its top-left corner is at `at`, the pointer away from it. False, with
    // the step that failed as a test failure, when it did not come up so.
    bool OpenMonitorAt(const wxPoint& at, const std::vector<std::string>& wrapper = {});

    // Plugs a simulated oximeter into COM<port> with these simulator options.
    bool Plug(int port, const std::vector<std::string>& args);
    // Plugs several at the same moment: their ports appear together.
    bool PlugTogether(const std::vector<std::pair<int, std::vector<std::string>>>& plugs);
    // Plugs them together and waits until the screen shows each of them
    // live, in slots 0, 1, ... in port order (slot 0 selected).
    bool PlugAndWaitLive(const std::vector<std::pair<int, std::vector<std::string>>>& plugs, int timeoutMs);
    // Pulls it out: the simulator hangs up its port and ends.
    void Unplug(int port);
    // Every device plugged in, their ports' links included: a link left
    // behind may point at another test's terminal once its number is reused.
    void UnplugAll();
    // A script file for the simulator (lines "SECONDS SPO2 PULSE").
    std::string WriteScript(const std::string& name, const std::string& text);

    // The main window as the screen shows it now.
    MonitorScreen Look();
    // Looks at the screen every 100 ms until what it shows satisfies pred.
    bool WaitForScreen(const std::function<bool(const MonitorScreen&)>& pred, int timeoutMs);

    // Clicks the middle of a rectangle of the main window.
    void ClickMain(const wxRect& r);
    // Picks English.lng in the language dialog of a first start and presses OK.
    void ChooseEnglish(unsigned long languageDialog);
    // Types the details into an open save dialog and presses OK.
    void FillSaveDialog(unsigned long dialog, const PatientDetails& details);
    // Answers the message box with this title by pressing a key ("Return"
    // for its default button); false when no such box is shown.
    bool AnswerMessageBox(const std::string& title, const std::string& key, int timeoutMs = 5000);

    // Extra environment entries of the monitor StartMonitor starts.
    std::map<std::string, std::string> monitorEnvironment;

    XSession x;  // first member: the screen goes last
    ProgramSandbox sandbox;
    TempDir ports;
    TempDir staging;  // where ports wait to appear together
    std::map<int, std::unique_ptr<SimProcess>> devices;
    pid_t monitor = -1;
    unsigned long mainWindow = 0;
};
