#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <sys/types.h>

#include "test_support.h"

// A PulseAudio server of the test's own: its runtime, state and home
// directories and its socket in a temporary directory, one null sink
// ("alarm_test") and no system service. What is played to it can be
// recorded from the sink's monitor with parec.
class PrivateSoundServer
{
public:
    static constexpr int RECORD_RATE = 44100;

    PrivateSoundServer() = default;
    ~PrivateSoundServer();
    PrivateSoundServer(const PrivateSoundServer&) = delete;
    PrivateSoundServer& operator=(const PrivateSoundServer&) = delete;

    // Starts the server and waits until it accepts clients.
    bool Start(int timeoutMs = 10000);
    // For PULSE_SERVER: "unix:<socket>".
    std::string Address() const;

    // Records the sink's monitor (16-bit mono at RECORD_RATE) into a file,
    // and waits until the first samples have arrived.
    bool StartRecording(int timeoutMs = 10000);
    // Samples recorded so far.
    size_t RecordedSamples() const;
    // The samples recorded so far, while the recording goes on.
    std::vector<int16_t> RecordingSoFar() const;
    // Ends the recording; its samples.
    std::vector<int16_t> StopRecording();

    // A server's log, for failure messages.
    std::string Log() const;

private:
    pid_t Spawn(const std::vector<std::string>& args, const std::string& outputPath, bool withServer);
    std::string RecordingPath() const { return m_dir.File("recording.raw"); }

    TempDir m_dir;
    pid_t m_server = -1;
    pid_t m_recorder = -1;
};

// Ends a child process: SIGTERM, SIGKILL after a grace time, reaped.
void EndChildProcess(pid_t pid);
