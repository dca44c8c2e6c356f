/*
 * Turns command-line options and an optional script into simulated oximeter readings. ParseSimArgs
 * fills SimOptions and checks how options combine. ParseSimScript turns script text into
 * time-ordered points, which go into SimOptions::script. For each frame time, CSimSignal takes
 * SpO2 and pulse from the chosen trend, and derives a pleth wave, signal bar and beat flag from a
 * phase it carries between calls. IsSimSilentAt and MaxFrameRate are stateless helpers over the
 * same options.
 */
#include "oximeter_sim/sim_scenario.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace
{
// A beat is flagged for this long after each phase wrap. At 72 bpm a beat lasts 0.83 s, so the
// flag covers the first 12 % of the phase.
constexpr double BEAT_FLAG_SECONDS = 0.1;
constexpr double PI = 3.14159265358979323846;

// Accepts only a whole base-10 number in [lo, hi] with nothing after it. The empty check is needed
// because strtol on an empty string leaves end at the terminator, so "" would otherwise pass as 0.
// On failure *out is left untouched.
bool ParseInt(const std::string& text, int lo, int hi, int* out)
{
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || v < lo || v > hi)
        return false;
    *out = static_cast<int>(v);
    return true;
}

// Accepts any non-negative finite number strtod reads, so "1.5" and "2e1" pass, and !(v >= 0) also
// turns away NaN. --rate uses this too and adds its own check that the value is above zero.
bool ParseSeconds(const std::string& text, double* out)
{
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !(v >= 0) || !std::isfinite(v))
        return false;
    *out = v;
    return true;
}

// Pleth pulse over one beat, 0..1: a quick rise, a slower fall with a small
// second hump (the dicrotic notch).
double PlethShape(double p)
{
    // The rise is a quarter sine that reaches exactly 1 at p = 0.15, where the fall starts at
    // exp(0) = 1, so the curve has no step there. By p = 1 it has decayed to about 0.05.
    if (p < 0.15)
        return std::sin(p / 0.15 * PI / 2);
    const double fall = std::exp(-(p - 0.15) * 3.5);
    // The notch peaks at 0.12 around p = 0.45 and is almost zero more than 0.15 away from it. The
    // min keeps the sum within 1.
    const double notch = 0.12 * std::exp(-std::pow((p - 0.45) / 0.06, 2));
    return std::min(1.0, fall + notch);
}
} // namespace

std::string SimUsage()
{
    return "Usage: oximeter-sim [options]\n"
           "\n"
           "Simulates a finger pulse oximeter on a pseudo-terminal: 5-byte frames with\n"
           "SpO2, pulse rate, a pleth wave, a signal bar and beat flags, at 8 data bits,\n"
           "odd parity, one stop bit. Frames are only sent while some program has the\n"
           "port open, and a reader that falls behind loses frames: the simulator never\n"
           "blocks. It runs until it is interrupted (SIGINT, SIGTERM) or unplugged.\n"
           "\n"
           "Port:\n"
           "  --port-dir DIR     directory for the port link (default: $SPO2_PORT_DIR;\n"
           "                     without either, only the pseudo-terminal is printed)\n"
           "  --port N           link the pseudo-terminal as DIR/COMN (1..31)\n"
           "  --baud B           line speed the rate must fit (default 4800)\n"
           "  --rate F           frames a second (default 60; at most what the baud\n"
           "                     rate carries: 11 bits a byte, noise included)\n"
           "\n"
           "Values (one of --desat, --tachy, --probe-off, --script):\n"
           "  --spo2 N           SpO2 in percent, 0..127 (default 97)\n"
           "  --pulse N          pulse rate in bpm, 0..255 (default 72)\n"
           "  --desat            SpO2 falls from --spo2 by 2 % a second to 65 (below\n"
           "                     the alarm limit of 70) and stays there\n"
           "  --tachy            pulse rises from --pulse by 10 bpm a second to 190\n"
           "                     (above the alarm limit of 180) and stays there\n"
           "  --probe-off        both no-reading flags set (flags 3 and 4), flat wave\n"
           "  --script FILE      timed values, one line each: SECONDS SPO2 PULSE\n"
           "                     [probe-off]; a line holds from its time until the\n"
           "                     next; before the first, --spo2 and --pulse hold;\n"
           "                     '#' starts a comment line\n"
           "  --signal P         pulse strength in percent, 1..100 (default 100): a\n"
           "                     weak signal gives a small wave and a low bar\n"
           "  --clock-from-open  every time given here (values, --silent-after,\n"
           "                     --unplug-after) counts from the moment a program\n"
           "                     last opened the port, not from the start\n"
           "\n"
           "Faults:\n"
           "  --noise            1 to 4 random bytes after every third frame\n"
           "  --mid-frame        every time the port is opened, the stream starts in\n"
           "                     the middle of a frame\n"
           "  --silent-after S   stop sending after S seconds; the port stays open\n"
           "  --silent-for S     with --silent-after: send again after S seconds of\n"
           "                     silence (default: silent for good)\n"
           "  --unplug-after S   after S seconds remove the link and close the\n"
           "                     pseudo-terminal (readers see a hang-up) and exit\n"
           "  --garbage KIND     no frames at all: bytes at the full rate the line\n"
           "                     carries (--baud / 11 a second), KIND random or ff\n"
           "  --seed N           seed of the noise and garbage bytes (default 1)\n"
           "\n"
           "  --help             this text\n"
           "\n"
           "On start the simulator prints \"ready <pseudo-terminal> [<link>]\"; when it\n"
           "goes silent it prints \"silent\", when it sends again \"sending\", when it\n"
           "unplugs \"unplugged\".\n";
}

// Silence is the half-open span [silentAfter, silentAfter + silentFor). With 10 and 5 the sender
// is silent for 10 ≤ t < 15, and a negative silentFor makes it last from silentAfter on.
bool IsSimSilentAt(const SimOptions& o, double t)
{
    if (o.silentAfter < 0 || t < o.silentAfter)
        return false;
    return o.silentFor < 0 || t < o.silentAfter + o.silentFor;
}

SimArgsResult ParseSimArgs(int argc, const char* const* argv, SimOptions* o, std::string* message)
{
    // Counts trend options, --script included, so even repeating the same one, as in --desat
    // --desat, is rejected after the loop.
    int trends = 0;
    auto fail = [&](const std::string& text) {
        *message = text;
        return SimArgsResult::Error;
    };
    for (int i = 1; i < argc; ++i)
    {
        std::string arg = argv[i];
        std::string value;
        bool hasValue = false;
        // Only an argument starting with "--" is split at its first '=', so "--rate=30" behaves
        // like "--rate 30". A flag given with a value, such as "--noise=x", still matches, and its
        // value is ignored.
        const size_t eq = arg.find('=');
        if (arg.rfind("--", 0) == 0 && eq != std::string::npos)
        {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            hasValue = true;
        }
        // Uses the inline value if there was one. Otherwise it takes the next argument and
        // advances i past it, so that argument is not read as an option.
        auto needValue = [&]() -> bool {
            if (hasValue)
                return true;
            if (i + 1 >= argc)
                return false;
            value = argv[++i];
            return true;
        };

        if (arg == "--help" || arg == "-h")
            return SimArgsResult::Help;
        if (arg == "--desat" || arg == "--tachy" || arg == "--probe-off")
        {
            o->trend = arg == "--desat" ? SimTrend::Desat : arg == "--tachy" ? SimTrend::Tachy : SimTrend::ProbeOff;
            ++trends;
            continue;
        }
        if (arg == "--noise")
        {
            o->noise = true;
            continue;
        }
        if (arg == "--mid-frame")
        {
            o->midFrame = true;
            continue;
        }
        if (arg == "--clock-from-open")
        {
            o->clockFromOpen = true;
            continue;
        }

        // Every option that reaches here takes a value, and an option given twice keeps its last
        // value.
        const bool known = arg == "--port-dir" || arg == "--port" || arg == "--baud" || arg == "--rate" ||
                           arg == "--spo2" || arg == "--pulse" || arg == "--script" || arg == "--silent-after" ||
                           arg == "--silent-for" || arg == "--unplug-after" || arg == "--seed" || arg == "--signal" ||
                           arg == "--garbage";
        if (!known)
            return fail("unknown option " + arg);
        if (!needValue())
            return fail(arg + " needs a value");

        bool ok = true;
        if (arg == "--port-dir")
            o->portDir = value;
        else if (arg == "--port")
            ok = ParseInt(value, 1, 31, &o->port);
        else if (arg == "--baud")
            ok = ParseInt(value, 300, 4000000, &o->baud);
        else if (arg == "--rate")
            ok = ParseSeconds(value, &o->rate) && o->rate > 0;
        else if (arg == "--spo2")
            ok = ParseInt(value, 0, 127, &o->spo2);
        else if (arg == "--pulse")
            ok = ParseInt(value, 0, 255, &o->pulse);
        else if (arg == "--script")
        {
            o->scriptPath = value;
            o->trend = SimTrend::Script;
            ++trends;
        }
        else if (arg == "--silent-after")
            ok = ParseSeconds(value, &o->silentAfter);
        else if (arg == "--silent-for")
            ok = ParseSeconds(value, &o->silentFor);
        else if (arg == "--unplug-after")
            ok = ParseSeconds(value, &o->unplugAfter);
        else if (arg == "--signal")
            ok = ParseInt(value, 1, 100, &o->signalPercent);
        else if (arg == "--garbage")
        {
            ok = value == "random" || value == "ff";
            o->garbage = value == "random" ? SimGarbage::Random : SimGarbage::Ones;
        }
        else if (arg == "--seed")
        {
            int seed = 0;
            // The upper bound is INT_MAX so the value fits the int that ParseInt writes before the
            // cast to unsigned.
            ok = ParseInt(value, 0, 0x7FFFFFFF, &seed);
            o->seed = static_cast<unsigned>(seed);
        }
        if (!ok)
            return fail("bad value for " + arg + ": " + value);
    }
    // These checks run after the loop so that options may come in any order.
    if (trends > 1)
        return fail("choose at most one of --desat, --tachy, --probe-off, --script");
    if (o->silentFor >= 0 && o->silentAfter < 0)
        return fail("--silent-for needs --silent-after");
    // An empty port directory means no link at all, while a directory with port still 0 would
    // leave no COMn name to link.
    if (!o->portDir.empty() && o->port == 0)
        return fail("a port directory (--port-dir or SPO2_PORT_DIR) needs --port");
    return SimArgsResult::Run;
}

// Each non-comment line must hold a time, an SpO2 and a pulse, optionally followed by the single
// word probe-off. The first bad line stops parsing, and the message gives its number and text.
// Equal times are allowed, and ValuesAt then uses the later line.
bool ParseSimScript(const std::string& text, std::vector<SimScriptPoint>* points, std::string* message)
{
    points->clear();
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line))
    {
        ++lineNo;
        std::istringstream words(line);
        std::string t, spo2, pulse, extra, more;
        // A blank line fails the first read. A line counts as a comment only if its first word
        // starts with '#'.
        if (!(words >> t) || t[0] == '#')
            continue;
        SimScriptPoint p;
        bool ok = (words >> spo2 >> pulse) && ParseSeconds(t, &p.time) && ParseInt(spo2, 0, 127, &p.spo2) &&
                  ParseInt(pulse, 0, 255, &p.pulse);
        if (ok && (words >> extra))
        {
            ok = extra == "probe-off" && !(words >> more);
            p.noReading = true;
        }
        // Times must not decrease, which is what lets ValuesAt stop at the first later point.
        if (ok && !points->empty() && p.time < points->back().time)
            ok = false;
        if (!ok)
        {
            *message = "script line " + std::to_string(lineNo) + ": expected SECONDS SPO2 PULSE [probe-off] " +
                       "with SECONDS not decreasing: " + line;
            return false;
        }
        points->push_back(p);
    }
    // An empty or comment-only script is an error, so a Script run has points to follow.
    if (points->empty())
    {
        *message = "the script holds no values";
        return false;
    }
    return true;
}

// Each byte costs 11 bit times, so 4800 baud carries about 436 bytes a second. With the 5-byte
// frames --help describes, that is about 87 frames a second. Noise adds its worst case of 4 bytes
// every third frame, 4/3 of a byte per frame, which gives about 69.
double MaxFrameRate(int baud, bool noise)
{
    const double bytesPerFrame = SIM_FRAME_BYTES + (noise ? double(SIM_NOISE_MAX) / SIM_NOISE_EVERY : 0.0);
    return baud / 11.0 / bytesPerFrame;
}

CSimSignal::CSimSignal(const SimOptions& options) : m_options(options)
{
}

// Depends only on t and the options, so it can be called at any time, independently of Next.
SimReading CSimSignal::ValuesAt(double t) const
{
    SimReading r;
    r.spo2 = m_options.spo2;
    r.pulse = m_options.pulse;
    switch (m_options.trend)
    {
    case SimTrend::Steady:
        break;
    case SimTrend::Desat:
        // SpO2 falls in whole steps at 2 % a second: from 97, t = 3.4 gives 97 − 6 = 91, and from
        // t = 16 on it stays at 65. A start already at or below the floor is kept as given.
        if (r.spo2 > SIM_DESAT_FLOOR)
            r.spo2 = std::max(SIM_DESAT_FLOOR, r.spo2 - static_cast<int>(t * 2));
        break;
    case SimTrend::Tachy:
        // Pulse rises 10 bpm a second: from 72, t = 2.5 gives 97, and 190 is reached at about t =
        // 11.8. A start at or above 190 is kept.
        if (r.pulse < SIM_TACHY_CEILING)
            r.pulse = std::min(SIM_TACHY_CEILING, r.pulse + static_cast<int>(t * 10));
        break;
    case SimTrend::ProbeOff:
        r.noReading = true;
        break;
    case SimTrend::Script:
        // Takes the last point whose time is not after t, relying on the sorted order. Before the
        // first point, the option values of SpO2 and pulse hold with the flag clear.
        for (const auto& p : m_options.script)
        {
            if (p.time > t)
                break;
            r.spo2 = p.spo2;
            r.pulse = p.pulse;
            r.noReading = p.noReading;
        }
        break;
    }
    return r;
}

SimReading CSimSignal::Next(double t)
{
    SimReading r = ValuesAt(t);
    // The step is clamped at zero so that a t which goes backward does not run the wave in
    // reverse. The first call advances from time 0.
    const double dt = std::max(0.0, t - m_lastTime);
    m_lastTime = t;
    // Covers probe-off and a pulse of 0, which would otherwise stall the phase and divide by zero
    // in the beat test.
    if (r.noReading || r.pulse <= 0)
    {
        // No pulse found: flat wave, empty bar, no beats.
        r.wave = 0;
        r.bar = 0;
        r.beat = false;
        return r;
    }
    // The phase advances by the beats elapsed: at 72 bpm and 60 frames a second each call adds 72
    // / 60 / 60 = 0.02. Taking the fractional part keeps it in [0, 1).
    m_phase += dt * r.pulse / 60.0;
    m_phase -= std::floor(m_phase);
    const double shape = PlethShape(m_phase) * m_options.signalPercent / 100.0;
    // At full signal the wave spans 8..118 and the bar 2..15. At --signal 50 the peak shape is
    // 0.5, giving a wave of 63 and a bar of 9.
    r.wave = static_cast<int>(std::lround(8 + 110 * shape));
    r.bar = static_cast<int>(std::lround(2 + 13 * shape));
    // phase × 60 / pulse is the number of seconds since this beat began, so the flag is set for
    // the first 0.1 s of each beat.
    r.beat = m_phase * 60.0 / r.pulse < BEAT_FLAG_SECONDS;
    return r;
}
