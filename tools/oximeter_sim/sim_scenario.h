#pragma once

#include <string>
#include <vector>

#include "oximeter_sim/frame_encoder.h"

// How the simulated values move over time.
enum class SimTrend
{
    Steady,    // the given SpO2 and pulse
    Desat,     // SpO2 falls from the given value by 2 % a second down to 65
    Tachy,     // pulse rises from the given value by 10 bpm a second up to 190
    ProbeOff,  // both no-reading flags set, flat wave, no beats
    Script,    // values from a script file
};

// A line that carries no oximeter at all: bytes at the full rate the line
// carries, instead of frames.
enum class SimGarbage
{
    None,
    Random,  // random bytes
    Ones,    // every byte 0xFF, as a line held at its idle level reads
};

// One line of a script: from `time` seconds on, these values.
struct SimScriptPoint
{
    double time = 0;
    int spo2 = 97;
    int pulse = 72;
    bool noReading = false;
};

struct SimOptions
{
    SimTrend trend = SimTrend::Steady;
    int spo2 = 97;
    int pulse = 72;
    std::string scriptPath;
    std::vector<SimScriptPoint> script;
    double rate = 60;  // frames a second
    int baud = 4800;   // only limits the rate, a pseudo-terminal has no line speed
    bool noise = false;
    SimGarbage garbage = SimGarbage::None;
    bool midFrame = false;
    double silentAfter = -1;  // seconds; < 0: never
    double silentFor = -1;    // seconds of that silence; < 0: for good
    double unplugAfter = -1;  // seconds; < 0: never
    std::string portDir;      // "" : $SPO2_PORT_DIR, or no link at all
    int port = 0;
    unsigned seed = 1;
    int signalPercent = 100;     // pulse strength: scales the wave's swing and the bar
    bool clockFromOpen = false;  // times count from the last open of the port
};

constexpr int SIM_DESAT_FLOOR = 65;
constexpr int SIM_TACHY_CEILING = 190;
// Noise: 1 to 4 random bytes after every NOISE_EVERY-th frame. Four bytes at
// most cannot form a synced frame together with the frame that follows.
constexpr int SIM_NOISE_EVERY = 3;
constexpr int SIM_NOISE_MAX = 4;

// The text of --help.
std::string SimUsage();

enum class SimArgsResult
{
    Run,
    Help,
    Error,
};

// Whether a sender following options is silent at t seconds.
bool IsSimSilentAt(const SimOptions& options, double t);

// Reads the command line (without loading the script file). On Error,
// *message says what is wrong.
SimArgsResult ParseSimArgs(int argc, const char* const* argv, SimOptions* options, std::string* message);

// Script text: one point per line, "SECONDS SPO2 PULSE [probe-off]"; blank
// lines and lines starting with '#' are skipped; times must not decrease.
bool ParseSimScript(const std::string& text, std::vector<SimScriptPoint>* points, std::string* message);

// Frames a second the serial line can carry at this baud rate (11 bits a
// byte: start, 8 data, parity, stop), counting the noise bytes.
double MaxFrameRate(int baud, bool noise);

// Produces one reading per frame: the values of the scenario plus a pleth
// wave, beat flags and signal bar that follow the pulse rate.
class CSimSignal
{
public:
    explicit CSimSignal(const SimOptions& options);

    // SpO2, pulse and the no-reading flag at t seconds after the start.
    SimReading ValuesAt(double t) const;
    // The full reading at t; calls come with increasing t.
    SimReading Next(double t);

private:
    SimOptions m_options;
    double m_phase = 0;  // position within the current beat, 0..1
    double m_lastTime = 0;
};
