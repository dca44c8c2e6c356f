/*
 * Tests how network settings are read from a key lookup, and the checks made on a password file.
 * Read feeds ReadNetworkSettings from a map, so each case lists only the keys it sets.
 * ReadSecretFile is run on real files in a temporary directory with chosen permissions and file
 * types.
 */
#include <gtest/gtest.h>

#include <map>

#include <sys/stat.h>
#include <unistd.h>

#include "network/network_settings.h"
#include "network/secret_file.h"
#include "test_support.h"

namespace
{
// An absent key makes the lookup return false and leaves value untouched.
NetworkSettingsResult Read(const std::map<std::string, std::string>& keys)
{
    return ReadNetworkSettings([&](const wxString& key, wxString& value) {
        const auto it = keys.find(key.ToStdString());
        if (it == keys.end())
            return false;
        value = wxString::FromUTF8(it->second);
        return true;
    });
}
} // namespace

TEST(NetworkSettings, ReadFromTheNetworkSection)
{
    // Without a broker key the network is not configured, even when site and name are set.
    EXPECT_FALSE(Read({}).configured);
    EXPECT_FALSE(Read({{"site", "a"}, {"name", "b"}}).configured);

    const NetworkSettingsResult ok =
        Read({{"broker", "central.example:1999"}, {"site", "ward"}, {"name", "bed-1"}, {"user", "bed-1"},
              {"password_file", "/etc/spo2/bed-1.pw"}, {"tls", "1"}});
    EXPECT_TRUE(ok.configured);
    EXPECT_EQ(ok.error, "");
    EXPECT_EQ(ok.settings.host, "central.example");
    EXPECT_EQ(ok.settings.port, 1999);
    EXPECT_TRUE(ok.settings.tls);
    // With TLS and no port, the port defaults to 8883; an address given in brackets loses the
    // brackets in host.
    EXPECT_EQ(Read({{"broker", "h"}, {"site", "s"}, {"name", "n"}, {"tls", "1"}}).settings.port, 8883);
    EXPECT_EQ(Read({{"broker", "[::1]:1884"}, {"site", "s"}, {"name", "n"}}).settings.host, "::1");

    const struct
    {
        std::map<std::string, std::string> keys;
        const char* error;
    } wrong[] = {
        {{{"broker", "h:0"}, {"site", "s"}, {"name", "n"}}, "broker"},
        {{{"broker", "h:99999"}, {"site", "s"}, {"name", "n"}}, "broker"},
        {{{"broker", "h"}, {"site", "s/+"}, {"name", "n"}}, "site"},
        {{{"broker", "h"}, {"site", "s"}, {"name", "#"}}, "name"},
        {{{"broker", "h"}, {"site", "s"}, {"name", "n"}, {"tls", "yes"}}, "tls"},
        {{{"broker", "h"}, {"site", "s"}, {"name", "n"}, {"user", "u"}}, "password_file"},
        {{{"broker", "h"}, {"site", "s"}, {"name", "n"}, {"user", "u"}, {"password_file", "/p"}, {"password", "x"}},
         "password must not stand"},
    };
    // Each bad value still counts as configured but sets an error naming the key at fault; a user
    // without password_file, and a password next to password_file, are errors too.
    for (const auto& c : wrong)
    {
        const NetworkSettingsResult r = Read(c.keys);
        EXPECT_TRUE(r.configured);
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
    }
}

TEST(NetworkSettings, PasswordFileOnlyItsOwnerMayRead)
{
    TempDir tmp;
    const std::string path = tmp.File("pw");
    ASSERT_TRUE(WriteFileBytes(path, "s3cret\n"));
    std::string secret;
    std::string error;
    // A file others may read (0644) is refused; at 0600 it is read, with the trailing newline
    // removed.
    ASSERT_EQ(chmod(path.c_str(), 0644), 0);
    EXPECT_FALSE(ReadSecretFile(path, &secret, &error));
    EXPECT_NE(error.find("read by others"), std::string::npos) << error;
    ASSERT_EQ(chmod(path.c_str(), 0600), 0);
    ASSERT_TRUE(ReadSecretFile(path, &secret, &error)) << error;
    EXPECT_EQ(secret, "s3cret");

    const std::string link = tmp.File("link");
    ASSERT_EQ(symlink(path.c_str(), link.c_str()), 0);
    // A symbolic link is refused even though it points at the accepted 0600 file.
    EXPECT_FALSE(ReadSecretFile(link, &secret, &error));
    const std::string fifo = tmp.File("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(ReadSecretFile(fifo, &secret, &error));
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    const std::string empty = tmp.File("empty");
    // A file holding only a newline gives an empty secret and is refused, as is a file that does
    // not exist.
    ASSERT_TRUE(WriteFileBytes(empty, "\n"));
    ASSERT_EQ(chmod(empty.c_str(), 0600), 0);
    EXPECT_FALSE(ReadSecretFile(empty, &secret, &error));
    EXPECT_FALSE(ReadSecretFile(tmp.File("missing"), &secret, &error));
}
