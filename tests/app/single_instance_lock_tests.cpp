#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/single_instance.h"
#include "test_support.h"

namespace
{
void SetOrUnset(const char* name, const std::string& value)
{
    if (value.empty())
        unsetenv(name);
    else
        setenv(name, value.c_str(), 1);
}
} // namespace

// The lock goes to the first place that can hold it: the normal directory,
// the user's runtime directory, the temporary directory (the toolkit itself
// falls back to /tmp when $TMPDIR is missing, so "nowhere" cannot be made
// here).
TEST(SingleInstanceLock, FallsBackToRuntimeThenTemporaryDirectory)
{
    TempDir normal, runtime, temp;
    const std::string missing = normal.File("missing");
    const struct
    {
        const char* what;
        std::string directory;
        std::string xdgRuntime;
        std::string tmp;
        InstanceLock result;
        std::string where;
    } cases[] = {
        {"the normal place", normal.Path(), runtime.Path(), temp.Path(), InstanceLock::Held, normal.Path()},
        {"normal place missing", missing, runtime.Path(), temp.Path(), InstanceLock::Held, runtime.Path()},
        {"no runtime directory either", missing, "", temp.Path(), InstanceLock::Held, temp.Path()},
        {"runtime directory missing too", missing, missing, temp.Path(), InstanceLock::Held, temp.Path()},
    };
    const char* savedTmp = std::getenv("TMPDIR");
    const std::string keptTmp = savedTmp ? savedTmp : "";
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        SetOrUnset("XDG_RUNTIME_DIR", c.xdgRuntime);
        SetOrUnset("TMPDIR", c.tmp);
        SingleInstance lock;
        EXPECT_EQ(c.result, lock.Acquire("spo2-lock-test", c.directory));
        EXPECT_EQ(c.where, lock.Directory().utf8_string());
    }
    SetOrUnset("TMPDIR", keptTmp);
}
