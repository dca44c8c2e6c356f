#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <wx/dir.h>
#include <wx/filename.h>

#include "test_support.h"

// Replays the seed corpus and every input the fuzzer once failed on through
// the fuzz target linked into this program. A failing input aborts the
// target, and with it this test.

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace
{
std::vector<std::string> FilesIn(const std::string& dir)
{
    std::vector<std::string> files;
    if (!wxDirExists(dir))
        return files;
    wxArrayString found;
    wxDir::GetAllFiles(dir, &found, wxEmptyString, wxDIR_FILES);
    for (const wxString& f : found)
        files.push_back(f.ToStdString());
    std::sort(files.begin(), files.end());
    return files;
}
} // namespace

// FUZZ_SUITE names the target, so each program's test has a name of its own.
TEST(FUZZ_SUITE, SeedsAndFoundInputsPass)
{
    if (LLVMFuzzerInitialize)
    {
        int argc = 1;
        char name[] = "fuzz_replay";
        char* args[] = {name, nullptr};
        char** argv = args;
        LLVMFuzzerInitialize(&argc, &argv);
    }

    // FUZZ_INPUT_DIRS: directories separated by '|'; relative ones are
    // relative to the source tree.
    std::vector<std::string> files;
    std::string dirs = FUZZ_INPUT_DIRS;
    for (size_t start = 0; start <= dirs.size();)
    {
        size_t end = dirs.find('|', start);
        if (end == std::string::npos)
            end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        if (!dir.empty() && dir[0] != '/')
            dir = std::string(SPO2_TEST_SOURCE_DIR) + "/" + dir;
        for (const std::string& f : FilesIn(dir))
            files.push_back(f);
        start = end + 1;
    }
    ASSERT_FALSE(files.empty()) << "no inputs in " << FUZZ_INPUT_DIRS;

    for (const std::string& path : files)
    {
        SCOPED_TRACE(path);
        const std::string bytes = ReadFileBytes(path);
        // Printed first: an input that fails aborts the program.
        fprintf(stderr, "input %s (%zu bytes)\n", path.c_str(), bytes.size());
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
}
