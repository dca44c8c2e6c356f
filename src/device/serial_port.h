#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include <wx/string.h>

#include "device/port_users.h"
#include "device/uucp_lock.h"

struct termios;

// Line setting codes, numbered as the rest of the program passes them.
constexpr int NOPARITY = 0;
constexpr int ODDPARITY = 1;
constexpr int EVENPARITY = 2;
constexpr int ONESTOPBIT = 0;
constexpr int TWOSTOPBITS = 2;

// A serial port opened with fixed line settings, read without waiting.
//
// A port that another program uses is not touched at all: a live UUCP lock
// file or another process's open descriptor of the device keeps Open from
// even opening the node (see port_users.h). Opening is exclusive against
// this and every other process (an advisory lock that also binds root, the
// tty's exclusive mode, and our own UUCP lock file where the lock directory
// is writable). Only the given line settings are changed, input is raw, and
// modem status lines are ignored; everything else stays as the system had
// it. Input and output are flushed on open. Close puts the line settings
// back exactly as they were before Open.
//
// Thread rules: Open and Close belong to the owner and must not run while
// another thread uses the port. Read may be called from any thread; calls
// are serialised by the port's lock.
class CSerialPort
{
public:
    CSerialPort() = default;
    // Opens MakePortName(portNumber); ask IsOpen whether it worked.
    CSerialPort(int portNumber, int baud, int byteSize, int parity, int stopBits);
    virtual ~CSerialPort();
    CSerialPort(const CSerialPort&) = delete;
    CSerialPort& operator=(const CSerialPort&) = delete;

    // name is a device path. False when it does not exist, is no tty, is
    // held by someone else or refuses the settings; Refusal then says why.
    bool Open(const wxString& name, int baud, int byteSize, int parity, int stopBits);
    // Why the last Open failed: Missing, NoAccess (permission denied),
    // OtherProgram (with the holder when known), or Free for any other reason.
    const PortUser& Refusal() const { return m_refusal; }
    bool IsOpen() const { return m_open.load(); }
    // The file descriptor, -1 while not open.
    int GetHandle() const { return m_fd; }
    // Copies up to maxBytes of the bytes already received; 0 when nothing is
    // waiting, on a read error, or when the port is not open. Never waits.
    int Read(uint8_t* buffer, int maxBytes);
    virtual void Close();

    // Read that also tells whether the port has failed (device gone).
    int ReadChecked(uint8_t* buffer, int maxBytes, bool* failed);

private:
    bool Refuse(PortUse use, int fd);

    int m_fd = -1;
    PortUser m_refusal;
    UucpPortLock m_uucpLock;
    std::unique_ptr<termios> m_savedSettings;
    std::atomic<bool> m_open{false};
    std::mutex m_readLock;
};
