/*
 * Runs mosquitto as a child process on a loopback port. A private directory is made once; then
 * each launch picks a free port, writes the configuration there, forks and execs, and polls until
 * the port accepts a connection or the child ends. A failed launch is retried with a new port, up
 * to five times. EndProcess sends SIGTERM and then SIGKILL, and Stop, which the destructor calls,
 * also removes the configuration file and the directory.
 */
#include "app/local_site_broker.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// Each attempt takes a fresh port, so a port lost to another program between the probe and the
// broker's bind costs one attempt.
constexpr int LAUNCH_ATTEMPTS = 5;
constexpr std::chrono::seconds LISTEN_WITHIN{10};
constexpr std::chrono::seconds STOP_WITHIN{3};

// A port on 127.0.0.1 nothing listens on now (another program may take it
// before the broker does: the launch is tried again then).
int FreeLoopbackPort()
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    // Port 0 in the zeroed address lets the kernel pick a port, and getsockname reads its choice
    // back; the result stays 0 when either call fails.
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    // The socket is closed before mosquitto binds, which leaves the port open to others for a
    // moment.
    close(fd);
    return port;
}

bool Listens(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return ok;
}

std::string RuntimeBase()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat st{};
    // The runtime directory is taken only when it is absolute, is a directory and is owned by the
    // effective user; otherwise /tmp is used.
    if (runtime != nullptr && runtime[0] == '/' && stat(runtime, &st) == 0 && S_ISDIR(st.st_mode) &&
        st.st_uid == geteuid())
        return runtime;
    return "/tmp";
}
} // namespace

LocalSiteBroker::~LocalSiteBroker() { Stop(); }

bool LocalSiteBroker::Start(std::string* error)
{
    std::string pattern = RuntimeBase() + "/spo2-central-XXXXXX";
    // mkdtemp rewrites the XXXXXX in place and makes the directory with mode 0700, so it needs a
    // writable buffer.
    std::vector<char> path(pattern.begin(), pattern.end());
    path.push_back('\0');
    if (mkdtemp(path.data()) == nullptr)
    {
        *error = "cannot make a directory for the broker: " + std::string(std::strerror(errno));
        return false;
    }
    m_dir = path.data();
    for (int attempt = 0; attempt < LAUNCH_ATTEMPTS; ++attempt)
        if (Launch(error))
            return true;
    // After the last failed attempt, the directory is removed too.
    Stop();
    return false;
}

bool LocalSiteBroker::Launch(std::string* error)
{
    m_port = FreeLoopbackPort();
    const std::string conf = m_dir + "/mosquitto.conf";
    {
        std::ofstream out(conf, std::ios::trunc);
        out << "listener " << m_port << " 127.0.0.1\n"
            << "allow_anonymous true\n"
            << "persistence false\n"
            << "set_tcp_nodelay true\n"
            << "log_dest none\n";
        // Started by root, mosquitto would drop to an account of its own.
        if (const passwd* me = getpwuid(geteuid()))
            out << "user " << me->pw_name << "\n";
        if (!out)
        {
            *error = "cannot write " + conf;
            return false;
        }
    }
    // The parent's pid is read before fork, so the child can tell whether it has already lost its
    // parent.
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0)
    {
        *error = "cannot start mosquitto: " + std::string(std::strerror(errno));
        return false;
    }
    if (pid == 0)
    {
        // The broker must not outlive a central that dies unasked.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // A parent gone before prctl would never send the death signal, so the child exits
        // instead.
        if (getppid() != parent)
            _exit(1);
        const int null = open("/dev/null", O_RDWR);
        if (null >= 0)
        {
            dup2(null, STDIN_FILENO);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
        }
        execlp("mosquitto", "mosquitto", "-c", conf.c_str(), static_cast<char*>(nullptr));
        // This line is reached only when exec fails; Launch reports exit code 127 as a missing
        // mosquitto.
        _exit(127);
    }
    m_pid = pid;
    const auto deadline = std::chrono::steady_clock::now() + LISTEN_WITHIN;
    // The port is polled every 20 ms for up to 10 s, about 500 tries.
    while (std::chrono::steady_clock::now() < deadline)
    {
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid)
        {
            // The child has ended and is reaped, so nothing is left to stop.
            m_pid = -1;
            *error = WIFEXITED(status) && WEXITSTATUS(status) == 127 ? "mosquitto is not installed"
                                                                      : "mosquitto ended at its start";
            return false;
        }
        if (Listens(m_port))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    *error = "mosquitto does not listen";
    EndProcess();
    return false;
}

void LocalSiteBroker::EndProcess()
{
    if (m_pid > 0)
    {
        kill(m_pid, SIGTERM);
        const auto deadline = std::chrono::steady_clock::now() + STOP_WITHIN;
        int status = 0;
        // The child is polled every 10 ms for up to 3 s; a waitpid error also ends the loop.
        while (waitpid(m_pid, &status, WNOHANG) == 0)
        {
            if (std::chrono::steady_clock::now() >= deadline)
            {
                kill(m_pid, SIGKILL);
                waitpid(m_pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        m_pid = -1;
    }
}

void LocalSiteBroker::Stop()
{
    EndProcess();
    if (!m_dir.empty())
    {
        // The configuration is the only file Launch writes there; rmdir then removes the emptied
        // directory.
        unlink((m_dir + "/mosquitto.conf").c_str());
        rmdir(m_dir.c_str());
        m_dir.clear();
    }
}
