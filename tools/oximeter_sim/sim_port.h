#pragma once

#include <cstdint>
#include <string>

// The simulator's end of a pseudo-terminal, optionally linked as DIR/COMn.
class CSimPort
{
public:
    CSimPort() = default;
    ~CSimPort();
    CSimPort(const CSimPort&) = delete;
    CSimPort& operator=(const CSimPort&) = delete;

    // Creates the pseudo-terminal (raw, so nothing is echoed or translated).
    bool Create(std::string* error);
    // Links it as dir/COMn; replaces an old link but never a real file.
    bool Link(const std::string& dir, int port, std::string* error);

    const std::string& TerminalPath() const { return m_terminal; }
    const std::string& LinkPath() const { return m_link; }

    // True while some program has the port open; discards anything it wrote.
    bool IsReaderPresent();
    // Writes without waiting; bytes that do not fit are dropped.
    void Send(const uint8_t* bytes, int count);
    // Removes the link (if it is still ours) and closes the pseudo-terminal,
    // which hangs up every reader.
    void Unplug();

private:
    int m_master = -1;
    std::string m_terminal;
    std::string m_link;
};
