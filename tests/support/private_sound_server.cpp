/*
 * Runs a private PulseAudio server with a null sink, and a parec recorder on that sink's monitor,
 * as child processes. Their home, runtime and state directories live in a temporary directory.
 * Start creates those directories, spawns the server on an anonymous unix socket and waits until
 * the socket accepts a connection. StartRecording must follow Start: it spawns parec against that
 * socket, writing raw 16-bit mono samples to the recording file, and waits for the first sample.
 * Recordings are read back from that file, and EndChildProcess ends each child with SIGTERM, or
 * with SIGKILL after five seconds.
 */
#include "private_sound_server.h"

#include <chrono>
#include <csignal>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
// sun_path is copied with one byte to spare so it always stays null-terminated; a longer path is
// cut short.
bool CanConnect(const std::string& socketPath)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    const bool ok = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return ok;
}

// A missing file counts as size 0, so RecordedSamples reads 0 until parec has written something.
off_t FileSize(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_size : 0;
}
} // namespace

// Does nothing for pid 0 or -1. After SIGTERM it polls every 10 ms for up to five seconds, then
// sends SIGKILL and reaps the child. A child that had already exited is simply reaped.
void EndChildProcess(pid_t pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0)
    {
        if (std::chrono::steady_clock::now() > deadline)
        {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

PrivateSoundServer::~PrivateSoundServer()
{
    // The recorder is ended before the server it records from.
    EndChildProcess(m_recorder);
    EndChildProcess(m_server);
}

pid_t PrivateSoundServer::Spawn(const std::vector<std::string>& args, const std::string& outputPath,
                                bool withServer)
{
    // The environment of the test minus anything that would lead to another
    // sound server, plus the private directories.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
    {
        const std::string entry = *e;
        // A prefix test via rfind at position 0; the replacements pushed below are then the only
        // such entries the child sees.
        if (entry.rfind("PULSE_", 0) != 0 && entry.rfind("XDG_RUNTIME_DIR=", 0) != 0 &&
            entry.rfind("HOME=", 0) != 0 && entry.rfind("DBUS_", 0) != 0)
            env.push_back(entry);
    }
    env.push_back("HOME=" + m_dir.File("home"));
    env.push_back("XDG_RUNTIME_DIR=" + m_dir.File("run"));
    env.push_back("PULSE_RUNTIME_PATH=" + m_dir.File("run"));
    env.push_back("PULSE_STATE_PATH=" + m_dir.File("state"));
    if (withServer)
        env.push_back("PULSE_SERVER=" + Address());
    std::vector<char*> envp;
    // envp points into env, which must stay alive until posix_spawnp has returned.
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // stdout is truncated on every spawn: the server's goes to /dev/null and the recorder's is the
    // recording, so each StartRecording begins a new one.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Each program's stderr is appended to log-<program name>, which Log reads back.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, m_dir.File("log-" + args[0]).c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0600);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, args[0].c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

std::string PrivateSoundServer::Address() const
{
    return "unix:" + m_dir.File("native");
}

bool PrivateSoundServer::Start(int timeoutMs)
{
    // mkdir errors, such as a directory already being there, are ignored.
    for (const char* d : {"home", "run", "state"})
        mkdir(m_dir.File(d).c_str(), 0700);
    // The null sink alarm_test runs at 44100 Hz with one channel, and the unix socket at "native"
    // lets clients in without authentication.
    m_server = Spawn({"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                      "--system=no", "--disable-shm=yes", "-F", "/dev/null", "--log-target=stderr",
                      "--load=module-null-sink sink_name=alarm_test rate=44100 channels=1",
                      "--load=module-native-protocol-unix auth-anonymous=1 socket=" + m_dir.File("native")},
                     "/dev/null", false);
    if (m_server < 0)
        return false;
    // Ready once the native socket accepts a connection.
    return WaitFor([this] { return CanConnect(m_dir.File("native")); }, timeoutMs);
}

bool PrivateSoundServer::StartRecording(int timeoutMs)
{
    m_recorder = Spawn({"parec", "--device=alarm_test.monitor", "--raw", "--format=s16le",
                        "--rate=" + std::to_string(RECORD_RATE), "--channels=1", "--latency-msec=10"},
                       RecordingPath(), true);
    if (m_recorder < 0)
        return false;
    // Ready only once parec has written at least one whole sample, that is a file of 2 bytes or
    // more.
    return WaitFor([this] { return RecordedSamples() > 0; }, timeoutMs);
}

size_t PrivateSoundServer::RecordedSamples() const
{
    // A trailing odd byte is not counted: 5 bytes give 2 samples.
    return static_cast<size_t>(FileSize(RecordingPath())) / sizeof(int16_t);
}

std::vector<int16_t> PrivateSoundServer::StopRecording()
{
    EndChildProcess(m_recorder);
    // Set to -1 so the destructor does not try to end the recorder a second time.
    m_recorder = -1;
    return RecordingSoFar();
}

std::vector<int16_t> PrivateSoundServer::RecordingSoFar() const
{
    const std::string bytes = ReadFileBytes(RecordingPath());
    std::vector<int16_t> samples(bytes.size() / sizeof(int16_t));
    // A partial sample at the end is dropped, just as RecordedSamples counts it.
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(int16_t));
    return samples;
}

std::string PrivateSoundServer::Log() const
{
    // The server's log comes first, then the recorder's.
    return ReadFileBytes(m_dir.File("log-pulseaudio")) + ReadFileBytes(m_dir.File("log-parec"));
}
