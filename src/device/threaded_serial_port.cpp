#include "device/threaded_serial_port.h"

#include <chrono>
#include <cstdio>
#include <utility>

#include <wx/app.h>
#include <wx/apptrait.h>

namespace
{
thread_local const CThreadedSerialPort* t_currentPort = nullptr;

// After a failed wait the loop retries; this keeps a persistent failure from
// spinning the CPU.
constexpr auto WAIT_ERROR_BACKOFF = std::chrono::milliseconds(50);
} // namespace

CThreadedSerialPort::CThreadedSerialPort(int portNumber, int baud, int byteSize, int parity, int stopBits,
                                         Sink sink)
    : CSerialPort(portNumber, baud, byteSize, parity, stopBits), m_portNumber(portNumber), m_sink(std::move(sink))
{
    // Without a stop signal the thread could never be ended: start none, and
    // the port stays open delivering nothing.
    if (!IsOpen() || !m_stop.IsValid())
        return;
    m_running = true;
    m_thread = std::thread([this] { Run(); });
}

CThreadedSerialPort::~CThreadedSerialPort()
{
    CThreadedSerialPort::Close();
}

void CThreadedSerialPort::Close()
{
    if (m_thread.joinable())
    {
        // The sink may be waiting for buffer space; the raised stop ends that wait.
        m_stop.Raise();
        m_thread.join();
    }
    CSerialPort::Close();
}

bool CThreadedSerialPort::IsCurrentThreadStopping()
{
    return t_currentPort != nullptr && t_currentPort->IsStopping();
}

void CThreadedSerialPort::Run()
{
    t_currentPort = this;
    bool errorShown = false;
    for (;;)
    {
        const PortWait result = WaitForInput(m_stop);
        if (result == PortWait::Stopped)
            break;
        if (result == PortWait::WaitError)
        {
            // Once per port: a wait that keeps failing must not stack up message boxes.
            if (!errorShown)
                NotifySerialWaitError();
            errorShown = true;
            std::this_thread::sleep_for(WAIT_ERROR_BACKOFF);
            continue;
        }
        if (result == PortWait::Failed || !DeliverWaitingBytes())
        {
            m_failed = true;
            if (m_sink)
                m_sink(-1, nullptr);
            break;
        }
    }
    t_currentPort = nullptr;
    m_running = false;
}

bool CThreadedSerialPort::DeliverWaitingBytes()
{
    uint8_t buffer[READER_CHUNK];
    for (;;)
    {
        bool failed = false;
        const int n = ReadChecked(buffer, READER_CHUNK, &failed);
        if (failed)
            return false;
        if (m_sink)
            m_sink(n, buffer);
        if (n < READER_CHUNK || m_stop.IsRaised())
            return true;
    }
}

void NotifySerialWaitError()
{
    wxAppConsole* app = wxAppConsole::GetInstance();
    if (!app)
    {
        fputs("Error Waiting Event\n", stderr);
        return;
    }
    app->CallAfter([] {
        // A GUI application's traits open wxMessageBox (wxOK | wxCENTRE); a
        // console one prints the text.
        wxAppTraits* traits = wxAppConsole::GetTraitsIfExists();
        if (!traits || !traits->SafeMessageBox("Error Waiting Event", "Message"))
            fputs("Error Waiting Event\n", stderr);
    });
}
