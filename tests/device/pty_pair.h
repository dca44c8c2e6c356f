#pragma once

#include <string>

#include "test_support.h"

// A pseudo-terminal whose master side the test drives; the slave side is
// what the code under test opens as a serial port.
class PtyPair
{
public:
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    bool IsOk() const { return m_master >= 0; }
    int Master() const { return m_master; }
    const std::string& SlavePath() const { return m_slavePath; }
    // Writes all bytes to the master in one call.
    bool Write(const std::string& bytes);
    // Hangs up the slave side, like a device that is unplugged.
    void CloseMaster();

private:
    int m_master = -1;
    std::string m_slavePath;
};

// A port directory set as SPO2_PORT_DIR for as long as the object lives.
class PortDir
{
public:
    PortDir();
    ~PortDir();
    const std::string& Path() const { return m_dir.Path(); }
    // Makes COMn a link to target.
    bool Link(int n, const std::string& target);

private:
    TempDir m_dir;
};
