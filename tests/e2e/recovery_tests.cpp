// The monitor ended from outside with live sessions: killed, asked to end
// as a logout does, or killed in the middle of a save. The next start offers
// each session and saves every record received up to the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <thread>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "monitor_user.h"
#include "session/journal_file.h"
#include "session_file_reader.h"

namespace
{
namespace fs = std::filesystem;
using Clock = SteadyClock;

constexpr int PORTS[4] = {3, 4, 6, 7};
constexpr const char* RECOVERED_PREFIX = "Recovered session COM";
constexpr const char* NOT_OFFERED_TITLE = "Files not offered";
// A journal: a fixed header of 688 bytes (the port as int32 at 16), then
// records of 5 bytes.
constexpr size_t JOURNAL_HEADER = 688;
constexpr size_t JOURNAL_PORT_AT = 16;
constexpr size_t RECORD = 5;

int FirstPulse(int device)
{
    return 50 + 30 * device;
}

// A journal as the monitor writes it, with `records` seconds at 97 % and 70 bpm.
std::string JournalBytes(int64_t start, int port, int records)
{
    const std::vector<uint8_t> header = JournalHeaderBytes(start, port, PersonInfo());
    std::string bytes(header.begin(), header.end());
    for (int i = 0; i < records; ++i)
        bytes += std::string{0, 0x50, 20, 70, 97};
    return bytes;
}

// How the process ended: the signal that ended it, 0 when it exited, -1 when
// it was still running after timeoutMs.
int WaitForEnd(pid_t pid, int timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;)
    {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        if (Clock::now() >= deadline)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

class Recovery : public MonitorUser
{
protected:
    void SetUp() override { sandbox.ChooseLanguage("English.lng"); }

    std::string DataPath(const std::string& name) const { return sandbox.Path("Data/" + name); }

    // Four devices live for `seconds`, each sending SpO2 98 and a pulse that
    // counts its seconds from FirstPulse on, then the monitor ends by the
    // signal. Returns the seconds all four were seen live before the end.
    double RecordThenEnd(int signal, double seconds)
    {
        std::vector<std::pair<int, std::vector<std::string>>> plugs;
        const int scriptSeconds = static_cast<int>(seconds) + 30;
        for (int d = 0; d < 4; ++d)
        {
            const std::string script =
                WriteScript("s" + std::to_string(d), CountingScript(FirstPulse(d), scriptSeconds, 98));
            plugs.push_back({PORTS[d], {"--script", script, "--clock-from-open"}});
        }
        if (!PlugAndWaitLive(plugs, 30000))
            return 0;
        const auto live = Clock::now();
        WaitFor([&] { return SecondsSince(live) > seconds; }, int(seconds * 1000) + 2000);
        const double liveSeconds = SecondsSince(live);
        kill(monitor, signal);
        return liveSeconds;
    }

    // The whole records of each journal now in the data directory, by port.
    std::map<int, std::string> JournalRecords()
    {
        std::map<int, std::string> byPort;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(DataPath(".journal"), ec))
        {
            // Beside each journal lies its alarm file.
            if (e.path().extension() != ".journal")
                continue;
            const std::string bytes = ReadFileBytes(e.path().string());
            if (bytes.size() < JOURNAL_HEADER)
            {
                ADD_FAILURE() << "not a journal: " << e.path();
                continue;
            }
            int32_t port = 0;
            for (int i = 3; i >= 0; --i)
                port = port * 256 + static_cast<uint8_t>(bytes[JOURNAL_PORT_AT + i]);
            const size_t whole = (bytes.size() - JOURNAL_HEADER) / RECORD;
            byPort[port] = bytes.substr(JOURNAL_HEADER, whole * RECORD);
        }
        return byPort;
    }

    // A record cut short at the end of the port's journal, as a process that
    // dies while writing it leaves it.
    void TearJournalEnd(int port)
    {
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(DataPath(".journal"), ec))
        {
            std::string bytes = ReadFileBytes(e.path().string());
            if (e.path().extension() == ".journal" && bytes.size() >= JOURNAL_HEADER + RECORD &&
                static_cast<uint8_t>(bytes[JOURNAL_PORT_AT]) == port)
            {
                bytes += bytes.substr(bytes.size() - RECORD, 3);
                ASSERT_TRUE(WriteFileBytes(e.path().string(), bytes));
                return;
            }
        }
        ADD_FAILURE() << "no journal of COM" << port;
    }

    // Waits for the next recovery dialog; its title, or "" when none came.
    std::string WaitForRecoveryDialog(int timeoutMs)
    {
        std::string title;
        WaitFor(
            [&] {
                for (const std::string& t : x.ShownTitles())
                {
                    if (t.rfind(RECOVERED_PREFIX, 0) == 0)
                        title = t;
                }
                return !title.empty();
            },
            timeoutMs);
        return title;
    }

    static int PortOf(const std::string& title)
    {
        return std::stoi(title.substr(std::string(RECOVERED_PREFIX).size()));
    }

    // Answers the recovery dialog by saving its session under fileName.
    void SaveRecovered(const std::string& title, const std::string& fileName)
    {
        const unsigned long dialog = x.WaitForWindow(title, 1000);
        ASSERT_NE(0u, dialog) << title;
        FillSaveDialog(dialog, {"P" + std::to_string(PortOf(title)), "", "", "", "", fileName});
    }

    // Starts the monitor again and saves each of `count` offered sessions
    // as rec-<port>; the ports offered, in the order of the dialogs.
    std::vector<int> SaveOfferedSessions(int count)
    {
        std::vector<int> offered;
        EXPECT_GT(StartMonitor(), 0);
        for (int i = 0; i < count; ++i)
        {
            const std::string title = WaitForRecoveryDialog(30000);
            if (title.empty())
            {
                ADD_FAILURE() << "dialog " << i + 1 << " of " << count << " was not shown";
                break;
            }
            offered.push_back(PortOf(title));
            SaveRecovered(title, "rec-" + std::to_string(offered.back()));
            EXPECT_TRUE(x.WaitForNoWindow(title, 5000)) << title;
        }
        return offered;
    }

    // The saved session of the device holds exactly the whole records its
    // journal held, in order, from its first seconds up to at most the last
    // second before the end; its table the same rows.
    void ExpectWholeSession(int device, double liveSeconds, const std::string& journal)
    {
        const std::string base = DataPath("rec-" + std::to_string(PORTS[device]));
        SCOPED_TRACE(base);
        const SavedSession s = ReadSessionFile(base + ".spo");
        ASSERT_TRUE(s.ok);
        ASSERT_GE(s.records.size(), 3u);
        const std::string saved = ReadFileBytes(base + ".spo").substr(664);
        EXPECT_TRUE(saved == journal) << saved.size() / RECORD << " records saved of " << journal.size() / RECORD
                                      << " whole records in the journal";
        const int first = FirstPulse(device);
        EXPECT_LE(s.records.front().pulse, first + 2) << "the first seconds are missing";
        for (size_t i = 1; i < s.records.size(); ++i)
        {
            const int step = s.records[i].pulse - s.records[i - 1].pulse;
            EXPECT_TRUE(step >= 0 && step <= 2) << "record " << i << ": a second was lost (" << step << ")";
            EXPECT_EQ(s.records[i].spo2, 98);
        }
        // Seen live a little after the device's clock started; the journal
        // may lose the second written last.
        EXPECT_GE(s.records.back().pulse, first + int(liveSeconds) - 2)
            << s.records.size() << " records for " << liveSeconds << " s";
        const SavedTable t = ReadTableFile(base + ".csv");
        EXPECT_EQ(t.lines.size(), s.records.size() + 1);
    }

    // The temporary files of saves that did not finish.
    std::vector<std::string> TemporarySaveFiles()
    {
        std::vector<std::string> found;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(DataPath(""), ec))
        {
            if (e.path().filename().string().rfind(".spo2-save-", 0) == 0)
                found.push_back(e.path().string());
        }
        return found;
    }

    // Neither a journal nor a temporary file of a save is left.
    void ExpectNothingLeft()
    {
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(DataPath(".journal"), ec))
            ADD_FAILURE() << "left behind: " << e.path();
        for (const std::string& f : TemporarySaveFiles())
            ADD_FAILURE() << "left behind: " << f;
    }
};
} // namespace

TEST_F(Recovery, KilledMonitorOffersEverySessionAtTheNextStart)
{
    ASSERT_TRUE(OpenMonitorAt({480, 0}));
    const double live = RecordThenEnd(SIGKILL, 60);
    ASSERT_GT(live, 0);
    EXPECT_EQ(SIGKILL, WaitForEnd(monitor, 5000));
    UnplugAll();
    TearJournalEnd(PORTS[2]);
    const std::map<int, std::string> journals = JournalRecords();
    ASSERT_EQ(4u, journals.size());

    std::vector<int> offered = SaveOfferedSessions(4);
    std::sort(offered.begin(), offered.end());
    EXPECT_EQ(offered, std::vector<int>(std::begin(PORTS), std::end(PORTS)));
    for (int d = 0; d < 4; ++d)
        ExpectWholeSession(d, live, journals.at(PORTS[d]));
    ExpectNothingLeft();
    ASSERT_NE(0u, WaitForMainWindow(5000));
}

TEST_F(Recovery, TerminatedMonitorEndsAtOnceAndOffersEverySession)
{
    ASSERT_TRUE(OpenMonitorAt({480, 0}));
    const double live = RecordThenEnd(SIGTERM, 60);
    ASSERT_GT(live, 0);
    const auto asked = Clock::now();
    EXPECT_EQ(0, WaitForEnd(monitor, 5000)) << "SIGTERM did not end the monitor cleanly";
    EXPECT_LT(SecondsSince(asked), 3.0);
    UnplugAll();
    const std::map<int, std::string> journals = JournalRecords();
    ASSERT_EQ(4u, journals.size());

    SaveOfferedSessions(4);
    for (int d = 0; d < 4; ++d)
        ExpectWholeSession(d, live, journals.at(PORTS[d]));
    ExpectNothingLeft();
}

// The monitor runs under a tracer that kills it the moment it asks for its
// nth rename of a file: the save's move into place (its only renames are
// those of a save, the session file first, then the table, then the alarm
// file).
TEST_F(Recovery, KillDuringTheSavesRenameOffersTheSessionAgain)
{
    auto killAtRename = [](int nth) {
        return std::vector<std::string>{"/usr/bin/strace", "-D", "-f", "-qq", "-o", "/dev/null",
                                        "-e", "trace=rename,renameat,renameat2",
                                        "-e", "inject=rename,renameat,renameat2:signal=KILL:when=" + std::to_string(nth),
                                        "--"};
    };

    // The device is unplugged: the save of its session is killed before its
    // .spo file is in place.
    ASSERT_TRUE(OpenMonitorAt({480, 0}, killAtRename(1)));
    const std::string script = WriteScript("s", CountingScript(FirstPulse(0), 60, 98));
    ASSERT_TRUE(PlugAndWaitLive({{PORTS[0], {"--script", script, "--clock-from-open"}}}, 30000));
    const auto live = Clock::now();
    ASSERT_TRUE(WaitFor([&] { return SecondsSince(live) > 6; }, 9000));
    Unplug(PORTS[0]);
    const double liveSeconds = SecondsSince(live);
    const unsigned long save = x.WaitForWindow("Save data at view <1>", 5000);
    ASSERT_NE(0u, save);
    FillSaveDialog(save, {"Ada", "", "", "", "", "first"});
    ASSERT_EQ(SIGKILL, WaitForEnd(monitor, 10000)) << "the tracer did not kill the save";
    EXPECT_FALSE(fs::exists(DataPath("first.spo")));
    EXPECT_EQ(3u, TemporarySaveFiles().size()) << "the three files of the save, written whole";
    EXPECT_FALSE(fs::exists(DataPath("first.csv")));
    const std::map<int, std::string> journals = JournalRecords();
    ASSERT_EQ(1u, journals.count(PORTS[0]));

    // Offered at the next start; that save is killed between its two files.
    ASSERT_GT(StartMonitor(killAtRename(2)), 0);
    std::string title = WaitForRecoveryDialog(30000);
    ASSERT_EQ(PORTS[0], PortOf(title));
    SaveRecovered(title, "second");
    ASSERT_EQ(SIGKILL, WaitForEnd(monitor, 10000)) << "the tracer did not kill the recovery's save";
    EXPECT_TRUE(fs::exists(DataPath("second.spo")));
    EXPECT_FALSE(fs::exists(DataPath("second.csv")));

    // And offered again, the same session, saved whole.
    ASSERT_GT(StartMonitor(), 0);
    title = WaitForRecoveryDialog(30000);
    ASSERT_FALSE(title.empty()) << "the session was lost";
    ASSERT_EQ(PORTS[0], PortOf(title));
    SaveRecovered(title, "rec-" + std::to_string(PORTS[0]));
    EXPECT_TRUE(x.WaitForNoWindow(title, 5000));
    ExpectWholeSession(0, liveSeconds, journals.at(PORTS[0]));
    ExpectNothingLeft();
    ASSERT_NE(0u, WaitForMainWindow(5000));
}

// Sessions left by a killed run are asked about while the attached devices
// are monitored already: a device at SpO2 60 plugged in before the start is
// live and shows its alarm behind the first recovery offer, unanswered.
TEST_F(Recovery, AttachedDevicesAreMonitoredBehindTheRecoveryOffer)
{
    ASSERT_TRUE(OpenMonitorAt({480, 0}));
    const std::string script = WriteScript("s", CountingScript(FirstPulse(0), 60, 98));
    ASSERT_TRUE(PlugAndWaitLive({{PORTS[0], {"--script", script, "--clock-from-open"}}}, 30000));
    ASSERT_TRUE(WaitFor(
        [&] {
            std::error_code ec;
            for (const auto& e : fs::directory_iterator(DataPath(".journal"), ec))
                if (fs::file_size(e.path(), ec) >= JOURNAL_HEADER + 3 * RECORD)
                    return true;
            return false;
        },
        15000));
    kill(monitor, SIGKILL);
    ASSERT_EQ(SIGKILL, WaitForEnd(monitor, 5000));
    UnplugAll();

    ASSERT_TRUE(Plug(PORTS[1], {"--spo2", "60", "--pulse", "80"}));
    const auto started = Clock::now();
    ASSERT_GT(StartMonitor(), 0);
    const std::string title = WaitForRecoveryDialog(15000);
    ASSERT_FALSE(title.empty()) << "no recovery offer";
    ASSERT_NE(0u, WaitForMainWindow(5000));
    // The offer lies over the views; the bar below it shows the device in
    // alarm.
    EXPECT_TRUE(WaitForScreen([](const MonitorScreen& s) { return s.DeviceButtonShowsAlarm(0, true); }, 15000))
        << "the attached device was not monitored behind the recovery offer";
    const double liveAfter = SecondsSince(started);
    std::printf("attached device live and in alarm %.1f s after the start\n", liveAfter);
    const std::vector<std::string> shown = x.ShownTitles();
    EXPECT_NE(std::find(shown.begin(), shown.end(), title), shown.end()) << "the offer went away meanwhile";

    SaveRecovered(title, "rec-" + std::to_string(PORTS[0]));
    EXPECT_TRUE(x.WaitForNoWindow(title, 5000));
    EXPECT_TRUE(fs::exists(DataPath("rec-" + std::to_string(PORTS[0]) + ".spo")));
}

// Files where left sessions are kept that hold no session: start-up neither
// waits on a FIFO nor offers a journal longer than any session file; it
// names the file, keeps it, and the monitor comes up.
TEST_F(Recovery, FilesThatAreNoSessionAreNamedAndStartUpGoesOn)
{
    const std::string journal = DataPath(".journal/session-1-port1-1-1.journal");
    struct Case
    {
        const char* what;
        std::function<bool()> make;
    };
    const Case cases[] = {
        {"a FIFO as a journal", [&] { return mkfifo(journal.c_str(), 0600) == 0; }},
        {"a journal of 200 MB",
         [&] { return WriteFileBytes(journal, JournalBytes(1, 1, 1)) && truncate(journal.c_str(), 200 << 20) == 0; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        fs::create_directories(DataPath(".journal"));
        ASSERT_TRUE(c.make());
        ASSERT_GT(StartMonitor(), 0);
        const unsigned long box = x.WaitForWindow(NOT_OFFERED_TITLE, 30000);
        EXPECT_NE(0u, box) << "start-up hung or did not name the file";
        for (const std::string& t : x.ShownTitles())
            EXPECT_NE(0u, t.rfind(RECOVERED_PREFIX, 0)) << "offered: " << t;
        if (box)
            x.Keys(box, "Return");
        EXPECT_TRUE(x.WaitForNoWindow(NOT_OFFERED_TITLE, 5000));
        EXPECT_NE(0u, WaitForMainWindow(5000));
        ProgramSandbox::Stop(monitor);
        monitor = -1;
        EXPECT_TRUE(fs::exists(fs::symlink_status(journal))) << "the file was removed";
        fs::remove(journal);
    }
}

// Shutdown or logout while a left session is offered: the end signals are
// watched from before the offer on, so the monitor ends in order and the
// journal stays for the next start.
TEST_F(Recovery, EndSignalWhileASessionIsOfferedKeepsItsJournal)
{
    const std::string journal = DataPath(".journal/session-1700000000-port5-1-1.journal");
    const std::string bytes = JournalBytes(1700000000, 5, 30);
    for (int signal : {SIGTERM, SIGHUP})
    {
        SCOPED_TRACE(strsignal(signal));
        fs::create_directories(DataPath(".journal"));
        ASSERT_TRUE(WriteFileBytes(journal, bytes));
        ASSERT_GT(StartMonitor(), 0);
        const std::string title = WaitForRecoveryDialog(30000);
        ASSERT_FALSE(title.empty()) << "the session was not offered";
        EXPECT_EQ(5, PortOf(title));
        kill(monitor, signal);
        const int end = WaitForEnd(monitor, 5000);
        EXPECT_EQ(0, end) << "not ended in order (0), but by the signal";
        if (end == -1)
            ProgramSandbox::Stop(monitor);
        monitor = -1;
        EXPECT_TRUE(ReadFileBytes(journal) == bytes) << "the journal was not kept as it was";
    }
}

namespace
{
// A message box open when the end is asked for: the box runs a loop of its
// own inside some handler of the window, which must not go on with the
// window gone.
class EndWithBoxOpen;
struct BoxCase
{
    const char* name;
    int signal;
    bool (EndWithBoxOpen::*openBox)();
};

void PrintTo(const BoxCase& c, std::ostream* out)
{
    *out << c.name;
}

class EndWithBoxOpen : public Recovery, public ::testing::WithParamInterface<BoxCase>
{
public:
    // Closing the window with a live session asks whether to end it.
    bool AskToExit()
    {
        x.RequestClose(mainWindow);
        return x.WaitForWindow("Exit confirm.", 5000) != 0;
    }

    // The device is unplugged and its session saved under a name a
    // directory already takes: the save fails and says so in a box.
    bool FailSave()
    {
        std::error_code ec;
        fs::create_directories(DataPath("taken.spo"), ec);
        sessionSeconds = SecondsSince(live);
        Unplug(PORTS[0]);
        const unsigned long save = x.WaitForWindow("Save data at view <1>", 5000);
        if (!save)
            return false;
        FillSaveDialog(save, {"Ada", "", "", "", "", "taken"});
        // The box has no title; the save dialog is gone when it shows.
        return WaitFor(
            [&] {
                const std::vector<std::string> titles = x.ShownTitles();
                return std::count(titles.begin(), titles.end(), "") == 1 &&
                       std::count(titles.begin(), titles.end(), "Save data at view <1>") == 0;
            },
            5000);
    }

    Clock::time_point live;
    // How long the session ran, when it ended before the end was asked for.
    double sessionSeconds = -1;
};
} // namespace

// The monitor ends within a moment and its process with it, the session's
// journal complete up to the end; the next start is not taken for a second
// copy and offers the session.
TEST_P(EndWithBoxOpen, EndsAtOnceKeepingTheJournal)
{
    const BoxCase& c = GetParam();
    ASSERT_TRUE(OpenMonitorAt({480, 0}));
    const std::string script = WriteScript("s", CountingScript(FirstPulse(0), 90, 98));
    ASSERT_TRUE(PlugAndWaitLive({{PORTS[0], {"--script", script, "--clock-from-open"}}}, 30000));
    live = Clock::now();
    ASSERT_TRUE(WaitFor([&] { return SecondsSince(live) > 6; }, 9000));
    ASSERT_TRUE((this->*c.openBox)()) << "no box came";
    // The session goes on while the box is open.
    const auto boxShown = Clock::now();
    WaitFor([&] { return SecondsSince(boxShown) > 3; }, 5000);

    const double recorded = sessionSeconds >= 0 ? sessionSeconds : SecondsSince(live);
    kill(monitor, c.signal);
    const int end = WaitForEnd(monitor, 5000);
    if (end == -1)
        kill(monitor, SIGKILL);
    ASSERT_EQ(0, end) << "the monitor did not end";
    UnplugAll();
    const std::map<int, std::string> journals = JournalRecords();
    ASSERT_EQ(1u, journals.count(PORTS[0]));

    EXPECT_EQ(std::vector<int>{PORTS[0]}, SaveOfferedSessions(1));
    ExpectWholeSession(0, recorded, journals.at(PORTS[0]));
    ASSERT_NE(0u, WaitForMainWindow(5000));
}

INSTANTIATE_TEST_SUITE_P(Boxes, EndWithBoxOpen,
                         ::testing::Values(BoxCase{"TermAtTheExitQuestion", SIGTERM, &EndWithBoxOpen::AskToExit},
                                           BoxCase{"HangUpAtAFailedSavesMessage", SIGHUP, &EndWithBoxOpen::FailSave}),
                         [](const ::testing::TestParamInfo<BoxCase>& info) { return std::string(info.param.name); });
