#!/usr/bin/env python3
"""Records the oximeter simulator's byte stream as seeds for fuzz_frames.

Usage: record_frames.py <oximeter-sim> <corpus dir>

Each seed is one control byte (see fuzz_frames.cpp) and about a second of
what the simulator sends on its pseudo-terminal in one scenario.
"""
import os
import subprocess
import sys
import termios
import time

SCENARIOS = [
    # name, control byte, simulator arguments
    ("steady_60", 0x0F, ["--rate", "60"]),
    ("noise_349", 0x13, ["--baud", "19200", "--rate", "349", "--noise"]),
    ("mid_frame_desat", 0x27, ["--mid-frame", "--desat", "--spo2", "92"]),
    ("probe_off", 0x30, ["--probe-off"]),
    ("tachy_wrap", 0x4A, ["--tachy", "--noise", "--seed", "7"]),
    ("ramp_low_spo2", 0x80, ["--spo2", "90", "--pulse", "60"]),
]


def record(sim, args, seconds):
    proc = subprocess.Popen([sim] + args, stdout=subprocess.PIPE, text=True)
    try:
        line = proc.stdout.readline().split()
        if not line or line[0] != "ready":
            raise RuntimeError("simulator did not start: %r" % line)
        fd = os.open(line[1], os.O_RDONLY | os.O_NOCTTY)
        attrs = termios.tcgetattr(fd)
        attrs[0] = 0
        attrs[3] = 0  # raw: no echo, no line editing
        termios.tcsetattr(fd, termios.TCSANOW, attrs)
        data = b""
        end = time.time() + seconds
        os.set_blocking(fd, False)
        while time.time() < end and len(data) < 4000:
            try:
                data += os.read(fd, 4096)
            except BlockingIOError:
                time.sleep(0.01)
        os.close(fd)
        return data[:4000]
    finally:
        proc.terminate()
        proc.wait()


def main():
    sim, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    for name, control, args in SCENARIOS:
        data = record(sim, args, 1.5)
        with open(os.path.join(out, name), "wb") as f:
            f.write(bytes([control]) + data)
        print(name, len(data), "bytes")


if __name__ == "__main__":
    main()
