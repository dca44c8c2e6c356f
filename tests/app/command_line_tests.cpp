/*
 * Runs the spo2 program as a separate process, without a display, against .spo recordings
 * generated in a temporary directory. Each test compares exact stdout, stderr and exit codes for
 * the summary, EDF export, help and monitor start-up. Damaged, missing or special files and unsafe
 * export targets must fail with one stated line. The files written around those failures are
 * inspected afterwards to show that nothing was created or replaced.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "session/person_info.h"
#include "test_support.h"

namespace
{
using Outcome = ProgramOutcome;

// env carries extra environment settings for the child process, such as a DISPLAY value. It is
// empty by default.
Outcome RunSpo2(const TempDir& dir, const std::string& args, const std::string& env = "")
{
    return RunSpo2WithoutDisplay(dir, args, env);
}

// 20 minutes at 96 % with one dip to 85 % of 12 s at minute 5 and 10
// seconds without a reading at minute 10.
std::string Recording(uint32_t countInHeader, bool withValidData = true)
{
    // The header's record count is set separately from the records appended below, so a header can
    // promise more records than the file holds.
    PersonInfo p;
    p.recordCount = countInHeader;
    p.SetName("Ann");
    p.SetStartTime("Sun Dec 13 05:17:01 2026");
    const auto header = PersonInfoBytes(p);
    std::string bytes(reinterpret_cast<const char*>(header.data()), header.size());
    // The expected summaries treat each five-byte record as one second: 1200 records give 1200
    // seconds.
    for (int i = 0; i < 1200; ++i)
    {
        // A first byte of 0x08 marks a record as invalid. The ten records from 600 to 609 are why
        // valid_seconds is 1190.
        const bool invalid = !withValidData || (i >= 600 && i < 610);
        // Twelve records at 85 give the expected T90 of 12 s and one desaturation event lasting 12
        // s.
        const int spo2 = (i >= 300 && i < 312) ? 85 : 96;
        bytes += std::string{static_cast<char>(invalid ? 0x08 : 0), 0x50, 20, 70,
                             static_cast<char>(spo2)};
    }
    return bytes;
}
} // namespace

TEST(CommandLine, SummaryOfAGoodFileAsTextAndJson)
{
    TempDir dir;
    ASSERT_TRUE(WriteFileBytes(dir.File("a.spo"), Recording(1200)));

    Outcome o = RunSpo2(dir, "--summary --json a.spo");
    EXPECT_EQ(o.exitCode, 0) << o.err;
    // Success must also be silent on stderr.
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.out,
              "{\"records\":1200,\"valid_seconds\":1190,\"spo2_mean\":95.89,\"spo2_min\":85,"
              "\"pulse_mean\":70.00,\"pulse_min\":70,\"pulse_max\":70,\"t90_seconds\":12,"
              "\"t80_seconds\":0,\"hypoxic_dose\":1.000,\"odi3\":3.03,\"odi4\":3.03,"
              "\"events3\":1,\"events4\":1,\"event3_mean_seconds\":12.0,"
              "\"event4_mean_seconds\":12.0}\n");

    o = RunSpo2(dir, "--summary a.spo");
    EXPECT_EQ(o.exitCode, 0) << o.err;
    // 1190 s is 19 min 50 s. T90 is 12 / 1190, about 1.0 %. One event in 1190 valid seconds is
    // 3600 / 1190 = 3.03 per hour.
    EXPECT_NE(o.out.find("Valid time: 19 min 50 s (1190 s)\n"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("T90: 12 s (1.0 %)\n"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("ODI 4 %: 3.0 /h (1 events, mean duration 12.0 s)\n"), std::string::npos)
        << o.out;
}

TEST(CommandLine, NoValidDataGivesNullsNotZeros)
{
    TempDir dir;
    // With every record invalid, each measure is null rather than 0, while the records count still
    // reports 1200.
    ASSERT_TRUE(WriteFileBytes(dir.File("a.spo"), Recording(1200, false)));
    const Outcome o = RunSpo2(dir, "--summary --json a.spo");
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(o.out,
              "{\"records\":1200,\"valid_seconds\":0,\"spo2_mean\":null,\"spo2_min\":null,"
              "\"pulse_mean\":null,\"pulse_min\":null,\"pulse_max\":null,\"t90_seconds\":null,"
              "\"t80_seconds\":null,\"hypoxic_dose\":null,\"odi3\":null,\"odi4\":null,"
              "\"events3\":null,\"events4\":null,\"event3_mean_seconds\":null,"
              "\"event4_mean_seconds\":null}\n");
}

TEST(CommandLine, MissingAndDamagedFilesFailWithOneLine)
{
    TempDir dir;
    // The header claims 1300 records but only 1200 follow, which gives the truncated-records
    // message.
    ASSERT_TRUE(WriteFileBytes(dir.File("short.spo"), Recording(1300)));
    // Three bytes against a 664-byte header gives "3 of 664 bytes".
    ASSERT_TRUE(WriteFileBytes(dir.File("stub.spo"), "abc"));
    // A FIFO with no writer would block a plain open for reading, so the tests finishing at all
    // shows the file type is checked first.
    ASSERT_EQ(mkfifo(dir.File("fifo.spo").c_str(), 0600), 0);
    ASSERT_EQ(mkdir(dir.File("dir.spo").c_str(), 0700), 0);
    struct Case
    {
        const char* args;
        const char* err;
    };
    const Case cases[] = {
        {"--summary gone.spo", "spo2: gone.spo: cannot open: no such file\n"},
        {"--summary --json short.spo", "spo2: short.spo: truncated records: 1200 of 1300 records\n"},
        {"--export-edf stub.spo out.edf", "spo2: stub.spo: truncated header: 3 of 664 bytes\n"},
        // Named for what they are, and a FIFO without a writer is not waited for.
        {"--summary fifo.spo", "spo2: fifo.spo: cannot open: is not a regular file\n"},
        {"--summary --json dir.spo", "spo2: dir.spo: cannot open: is a directory\n"},
        {"--summary /dev/zero", "spo2: /dev/zero: cannot open: is not a regular file\n"},
        {"--export-edf fifo.spo out.edf", "spo2: fifo.spo: cannot open: is not a regular file\n"},
    };
    for (const Case& c : cases)
    {
        const Outcome o = RunSpo2(dir, c.args);
        EXPECT_EQ(o.exitCode, 1) << c.args;
        EXPECT_EQ(o.out, "") << c.args;
        EXPECT_EQ(o.err, c.err) << c.args;
    }
    // Failed exports, including the one from the FIFO, must leave out.edf with no content.
    EXPECT_EQ(ReadFileBytes(dir.File("out.edf")), "");
}

TEST(CommandLine, ExportWritesAnEdfFileAndHelpListsTheCommands)
{
    TempDir dir;
    ASSERT_TRUE(WriteFileBytes(dir.File("a.spo"), Recording(1200)));
    Outcome o = RunSpo2(dir, "--export-edf a.spo out.edf");
    EXPECT_EQ(o.exitCode, 0) << o.err;
    const std::string edf = ReadFileBytes(dir.File("out.edf"));
    ASSERT_GT(edf.size(), 1024u);
    // In the EDF header, the patient field starts at byte 8 and the reserved field at byte 192.
    // The EDF+ patient subfields put X for unknown values before the name, and EDF+C marks a
    // continuous recording.
    EXPECT_EQ(edf.substr(8, 9), "X X X Ann");
    EXPECT_EQ(edf.substr(192, 5), "EDF+C");

    o = RunSpo2(dir, "--help");
    EXPECT_EQ(o.exitCode, 0);
    EXPECT_NE(o.out.find("--summary [--json] FILE.spo"), std::string::npos);
    EXPECT_NE(o.out.find("--export-edf FILE.spo OUT.edf"), std::string::npos);

    // A command missing its file argument is a usage error with code 2, not a file error with code
    // 1.
    o = RunSpo2(dir, "--summary");
    EXPECT_EQ(o.exitCode, 2);
    EXPECT_NE(o.err.find("Usage:"), std::string::npos);
}

// The monitor needs a display and takes no arguments: without a display,
// with one that cannot be opened, or with an option it does not know, it
// says what is wrong and exits (1, 1, 2 with the usage), never aborting in
// the toolkit.
TEST(CommandLine, MonitorWithoutADisplayOrWithAnUnknownOptionSaysWhy)
{
    TempDir dir;
    const struct
    {
        const char* what;
        const char* args;
        const char* env;
        int exitCode;
        const char* firstLine;
    } cases[] = {
        {"no display", "", "", 1,
         "spo2: no display: neither DISPLAY nor WAYLAND_DISPLAY is set (the script commands need none: spo2 --help)"},
        {"a display that cannot be opened", "", "DISPLAY=:1999", 1,
         "spo2: cannot open the display :1999 (the script commands need none: spo2 --help)"},
        {"an unknown option", "--frobnicate", "", 2, "spo2: unknown argument: --frobnicate"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const Outcome o = RunSpo2(dir, c.args, c.env);
        EXPECT_EQ(o.exitCode, c.exitCode);
        // Only the first line is compared here. The branch below then requires either the usage
        // text (exit 2) or exactly one line in total.
        EXPECT_EQ(o.err.substr(0, o.err.find('\n')), c.firstLine);
        EXPECT_EQ(o.out, "");
        if (c.exitCode == 2)
            EXPECT_NE(o.err.find("Usage: spo2"), std::string::npos) << o.err;
        else
            EXPECT_EQ(o.err.find('\n'), o.err.size() - 1) << "more than one line: " << o.err;
    }
}

// The EDF+ file goes to a new name, or over another regular file with
// --force: never over the recording itself (whatever link leads to it), nor
// in the place of a directory, FIFO or device.
TEST(CommandLine, ExportNeverWritesOverItsInputOrAnythingButAFile)
{
    TempDir dir;
    const std::string recording = Recording(1200);
    ASSERT_TRUE(WriteFileBytes(dir.File("a.spo"), recording));
    ASSERT_TRUE(WriteFileBytes(dir.File("old.edf"), "old"));
    // link.spo is a symbolic link and hard.spo a hard link, both to a.spo, so writing to either
    // would replace the recording.
    ASSERT_EQ(symlink("a.spo", dir.File("link.spo").c_str()), 0);
    ASSERT_EQ(link(dir.File("a.spo").c_str(), dir.File("hard.spo").c_str()), 0);
    ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0600), 0);
    ASSERT_EQ(mkdir(dir.File("dir").c_str(), 0700), 0);
    struct Case
    {
        const char* args;
        const char* err;
    };
    // --force does not lift a refusal when the target is the input itself, reached by any link, or
    // not a regular file.
    const Case refused[] = {
        {"--export-edf a.spo a.spo", "spo2: a.spo: is the recording being exported\n"},
        {"--export-edf a.spo a.spo --force", "spo2: a.spo: is the recording being exported\n"},
        {"--export-edf a.spo link.spo", "spo2: link.spo: is the recording being exported\n"},
        {"--export-edf link.spo hard.spo --force", "spo2: hard.spo: is the recording being exported\n"},
        {"--export-edf a.spo old.edf", "spo2: old.edf: exists; add --force to replace it\n"},
        {"--export-edf a.spo fifo", "spo2: fifo: is not a regular file; only regular files are written\n"},
        {"--export-edf a.spo dir", "spo2: dir: is a directory\n"},
        {"--export-edf a.spo fifo --force", "spo2: fifo: is not a regular file; only regular files are written\n"},
    };
    for (const Case& c : refused)
    {
        const Outcome o = RunSpo2(dir, c.args);
        EXPECT_EQ(o.exitCode, 1) << c.args;
        EXPECT_EQ(o.err, c.err) << c.args;
    }
    // Every refusal must leave the recording unchanged.
    EXPECT_TRUE(ReadFileBytes(dir.File("a.spo")) == recording) << "the recording was written over";
    EXPECT_EQ(ReadFileBytes(dir.File("old.edf")), "old");
    struct stat st;
    // lstat inspects the link itself, proving it was not replaced by a regular file.
    ASSERT_EQ(lstat(dir.File("link.spo").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(lstat(dir.File("fifo").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    // The directory must have received no output file inside it.
    EXPECT_TRUE(std::filesystem::is_empty(dir.File("dir")));

    // --force placed before the file names is accepted, and replaces old.edf with a real EDF+
    // file.
    const Outcome o = RunSpo2(dir, "--export-edf --force a.spo old.edf");
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(ReadFileBytes(dir.File("old.edf")).substr(192, 5), "EDF+C");
}
