/*
 * Runs a private mosquitto broker for tests. Start runs mosquitto_passwd once per account to build
 * the password file and writes an access list giving each account its read and write topic
 * filters. It then makes up to five attempts, each picking a free loopback port, writing a
 * configuration that points at these files and launching the broker. Launch spawns mosquitto with
 * output appended to broker.log and polls until the port accepts a connection, the process exits,
 * or time runs out. Kill and Restart reuse the port and configuration, and the state persisted in
 * the temporary directory carries across them.
 */
#include "private_broker.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <thread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "private_sound_server.h"

extern char** environ;

namespace
{
// A successful connect on the loopback port counts as the broker being ready; the socket is closed
// either way.
bool CanConnect(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return ok;
}

// Looks the program up on PATH, opens stdout in append mode on outputPath and duplicates stderr
// onto it, so both streams go to one file. Returns -1 when posix_spawnp fails. argv points into
// args, which must outlive the call.
pid_t Spawn(const std::vector<std::string>& args, const std::string& outputPath)
{
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

// Blocks until the child ends and returns its exit code, or -1 when it could not start or was
// ended by a signal.
int RunToEnd(const std::vector<std::string>& args, const std::string& outputPath)
{
    const pid_t pid = Spawn(args, outputPath);
    if (pid < 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
} // namespace

// Binding to port 0 lets the system choose a free port, read back with getsockname; 0 is returned
// if either step fails. The socket is closed before returning, so the port can be taken again
// before the broker binds it, which is why Start retries.
int FreeTcpPort()
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    return port;
}

// EndChildProcess does nothing for a pid of -1, so a broker never started or already killed is
// skipped.
PrivateBroker::~PrivateBroker() { EndChildProcess(m_pid); }

bool PrivateBroker::Start(const std::vector<Account>& accounts, int timeoutMs)
{
    const std::string passwords = m_dir.File("passwords");
    std::ofstream acl(m_dir.File("acl"));
    for (const Account& a : accounts)
    {
        std::vector<std::string> args = {"mosquitto_passwd", "-b"};
        // -c makes mosquitto_passwd create a new password file, so only the first account's run
        // passes it; later runs add to that file.
        if (&a == &accounts.front())
            args.push_back("-c");
        for (const std::string& s : {passwords, a.user, a.password})
            args.push_back(s);
        // One failed mosquitto_passwd run ends Start with false; every run's output is appended to
        // passwd.log.
        if (RunToEnd(args, m_dir.File("passwd.log")) != 0)
            return false;
        // Each account gets its own user block listing its topic filters, closed by a blank line.
        acl << "user " << a.user << "\n";
        for (const std::string& t : a.read)
            acl << "topic read " << t << "\n";
        for (const std::string& t : a.write)
            acl << "topic write " << t << "\n";
        acl << "\n";
    }
    acl.close();
    // When the effective user's name can be found, it goes into the configuration as the user to
    // run as.
    const passwd* me = getpwuid(geteuid());
    for (int attempt = 0; attempt < 5; ++attempt)
    {
        // A new port and a rewritten configuration on each attempt, in case the last port was
        // taken before the broker bound it.
        m_port = FreeTcpPort();
        std::ofstream conf(m_dir.File("mosquitto.conf"));
        conf << "per_listener_settings false\n"
             << "listener " << m_port << " 127.0.0.1\n"
             << "allow_anonymous false\n"
             << "password_file " << passwords << "\n"
             << "acl_file " << m_dir.File("acl") << "\n"
             << "persistence true\n"
             << "persistence_location " << m_dir.Path() << "/\n"
             << "autosave_interval 1\n"
             << "set_tcp_nodelay true\n"
             << "log_dest stderr\n"
             << "log_type error\nlog_type warning\nlog_type notice\n";
        if (me != nullptr)
            conf << "user " << me->pw_name << "\n";
        conf.close();
        if (Launch(timeoutMs))
            return true;
    }
    return false;
}

bool PrivateBroker::Launch(int timeoutMs)
{
    m_pid = Spawn({"mosquitto", "-c", m_dir.File("mosquitto.conf")}, m_dir.File("broker.log"));
    if (m_pid < 0)
        return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline)
    {
        int status = 0;
        // The broker exiting before it accepts connections ends this attempt at once instead of
        // waiting out the timeout.
        if (waitpid(m_pid, &status, WNOHANG) == m_pid)
        {
            // Most likely the port was taken meanwhile.
            m_pid = -1;
            return false;
        }
        if (CanConnect(m_port))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // On timeout m_pid stays set, so the process is still ended later by Kill or the destructor.
    return false;
}

void PrivateBroker::Kill()
{
    if (m_pid <= 0)
        return;
    // SIGKILL gives the broker no chance to save on exit; waitpid then reaps it so no zombie is
    // left.
    kill(m_pid, SIGKILL);
    int status = 0;
    waitpid(m_pid, &status, 0);
    m_pid = -1;
}

// Start must have run first: Launch reuses the port and mosquitto.conf it left, and appends to the
// same broker.log.
bool PrivateBroker::Restart(int timeoutMs) { return Launch(timeoutMs); }

std::string PrivateBroker::Log() const { return ReadFileBytes(m_dir.File("broker.log")); }
