// How long a session's end holds the GUI thread while the disk is busy:
// the main frame ends a slot's session whose journal has records not yet
// written, while a thread of the benchmark keeps the disk busy with
// synchronous direct writes. The end hands the session over and returns;
// closing and syncing its journal is the journal thread's work, and the
// save question comes later from a posted call (never run here).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <wx/filefn.h>
#include <wx/filename.h>

#include "bench_report.h"
#include "frame/spo2_frm.h"
#include "session/journal_file.h"
#include "session/session_files.h"

namespace
{
// Writes 1 MiB blocks with O_DIRECT | O_DSYNC into a file of its own until
// stopped, rewinding every 256 MiB, so every write waits for the device.
class DiskWriter
{
public:
    explicit DiskWriter(const std::string& path) : m_path(path)
    {
        m_thread = std::thread([this] { Run(); });
    }
    ~DiskWriter()
    {
        m_stop = true;
        m_thread.join();
        ::unlink(m_path.c_str());
    }

private:
    void Run()
    {
        int fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_DIRECT | O_DSYNC, 0600);
        if (fd < 0)  // a file system without direct I/O: synchronous writes still load it
            fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_DSYNC, 0600);
        if (fd < 0)
            return;
        constexpr size_t BLOCK = 1 << 20;
        void* block = nullptr;
        if (posix_memalign(&block, 4096, BLOCK) != 0)
        {
            ::close(fd);
            return;
        }
        std::fill_n(static_cast<char*>(block), BLOCK, 'x');
        off_t at = 0;
        while (!m_stop)
        {
            if (::pwrite(fd, block, BLOCK, at) < 0)
                break;
            at = (at + static_cast<off_t>(BLOCK)) % (256 << 20);
        }
        std::free(block);
        ::close(fd);
    }

    std::string m_path;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

void BM_SessionEndUnderDiskLoad(benchmark::State& state)
{
    const wxString data = wxFileName::CreateTempFileName("spo2-bench-") + ".d";
    wxRemoveFile(data.BeforeLast('.'));
    wxMkdir(data);
    SetSessionDataDirectory(data);
    auto* frame = new SPO2Frm(nullptr, 1, "SPO2", wxDefaultPosition, wxSize(800, 600),
                              wxCAPTION | wxRESIZE_BORDER);
    frame->Monitor().SetDetection(false);
    DiskWriter disk(data.ToStdString() + "/load");

    int64_t now = 1700000000;
    double longest = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        // A running session of two minutes, its last records handed to the
        // journal's thread but not yet written out.
        frame->Monitor().SetClock([&now] { return now; });
        frame->Session(0).recording.Begin(JournalDirectory(data), 3);
        frame->Monitor().SetState(0, SlotState::Live, 3);
        for (int s = 0; s < 120; ++s)
        {
            ++now;
            const uint8_t record[5] = {0x80, 40, 0x20, 72, 96};
            frame->Monitor().PushBytes(0, record, 5);
            frame->Monitor().DrainSlot(0);
        }
        state.ResumeTiming();

        const auto begin = std::chrono::steady_clock::now();
        frame->Monitor().CloseSlot(0);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
        longest = std::max(longest, ms);
    }
    state.counters["longest_ms"] = longest;
    // The sessions wait for questions never asked: destroying the frame
    // closes their journals.
    delete frame;
    SetSessionDataDirectory("");
    wxFileName::Rmdir(data, wxPATH_RMDIR_RECURSIVE);
}

BENCHMARK(BM_SessionEndUnderDiskLoad)->Iterations(40)->Unit(benchmark::kMillisecond);

const bool registered = [] {
    AddCounterTarget("BM_SessionEndUnderDiskLoad", "longest_ms",
                     "GUI thread held while a session ends, disk busy (ms)", 20);
    return true;
}();
} // namespace
