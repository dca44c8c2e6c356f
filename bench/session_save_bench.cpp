// Saving a finished session whose ring is full: both files, written the way
// the program writes them (temporary files, flushed, renamed, directory
// synced), into a directory on the same disk as $TMPDIR (default /tmp).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include <wx/filefn.h>
#include <wx/filename.h>

#include "bench_report.h"
#include "device/packet_ring.h"
#include "session/session_files.h"

namespace
{
// A ring that has wrapped, with readings that vary like a night's record.
std::unique_ptr<CPacketRing> FullRing()
{
    static int64_t now = 1'700'000'000;
    auto ring = std::make_unique<CPacketRing>([] { return now; });
    for (int i = 0; i < RING_CAPACITY + 1234; ++i)
    {
        ++now;
        const int spo2 = 88 + (i * 7) % 11;
        const int pulse = 55 + (i * 13) % 90;
        const uint8_t frame[FRAME_SIZE] = {
            static_cast<uint8_t>(0x80 | (i % 17 == 0 ? 0x40 : 0)), static_cast<uint8_t>(i & 0x7F),
            static_cast<uint8_t>((pulse & 0x80 ? 0x40 : 0) | (i % 600 < 20 ? 0x10 : 0) | 7),
            static_cast<uint8_t>(pulse & 0x7F), static_cast<uint8_t>(spo2)};
        ring->Decode(frame);
    }
    return ring;
}

std::string MakeTempDir()
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/spo2-bench-XXXXXX";
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

void BM_SaveFullRing(benchmark::State& state)
{
    const auto ring = FullRing();
    PersonInfo person;
    person.SetName("Bench Patient");
    person.recordCount = HeldRecordCount(*ring);
    person.SetStartTime(FormatSessionStart(*ring));
    const std::string dir = MakeTempDir();
    if (dir.empty())
    {
        state.SkipWithError("no temporary directory");
        return;
    }
    const wxString data = wxString(dir) + "/Data";
    for (auto _ : state)
    {
        const SessionWriteResult result = WriteSessionFiles(data, "session", person, *ring);
        if (!result.ok)
        {
            state.SkipWithError(("save failed: " + result.reason.ToStdString()).c_str());
            break;
        }
    }
    state.counters["records"] = HeldRecordCount(*ring);
    wxFileName::Rmdir(dir, wxPATH_RMDIR_RECURSIVE);
}
BENCHMARK(BM_SaveFullRing)->Unit(benchmark::kMillisecond)->UseRealTime();

// The part of it that is only computing: the table text.
void BM_SessionCsvText(benchmark::State& state)
{
    const auto ring = FullRing();
    for (auto _ : state)
        benchmark::DoNotOptimize(SessionCsvText(*ring));
}
BENCHMARK(BM_SessionCsvText)->Unit(benchmark::kMillisecond);

const bool registered = [] {
    AddTimeTarget("BM_SaveFullRing/real_time", "save a full ring (7201 records, .spo and .csv)", 1,
                  50, "ms");
    return true;
}();
} // namespace
