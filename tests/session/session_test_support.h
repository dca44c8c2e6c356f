#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "device/packet_ring.h"

// A ring with a hand-driven clock: every Add stores exactly one record, one
// second after the previous one.
struct TestRing
{
    int64_t now = 1700000000;
    CPacketRing ring{[this] { return now; }};

    void Add(int spo2, int pulse, int wave = 20)
    {
        const uint8_t frame[5] = {
            0x80,
            static_cast<uint8_t>(wave & 0x7F),
            static_cast<uint8_t>((pulse & 0x80) ? 0x40 : 0x00),
            static_cast<uint8_t>(pulse & 0x7F),
            static_cast<uint8_t>(spo2 & 0x7F),
        };
        ++now;
        ring.Decode(frame);
    }

    // The bytes of the held records, oldest first, as Get yields them.
    std::string HeldBytes() const
    {
        std::string out;
        for (unsigned i = 0; const OxiPacket* p = ring.Get(i); ++i)
            out.append(reinterpret_cast<const char*>(p->bytes), sizeof p->bytes);
        return out;
    }
};

// Takes away the effective rights that let root write into a read-only
// directory, so permission failures happen as they would for a user. Only
// this thread is affected; the rights come back at the end of the scope.
class WithoutFileOverrides
{
public:
    WithoutFileOverrides()
    {
        m_header.version = _LINUX_CAPABILITY_VERSION_3;
        m_header.pid = 0;
        syscall(SYS_capget, &m_header, m_saved);
        __user_cap_data_struct lowered[2] = {m_saved[0], m_saved[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) |
                                  (1u << CAP_FOWNER));
        syscall(SYS_capset, &m_header, lowered);
    }
    ~WithoutFileOverrides() { syscall(SYS_capset, &m_header, m_saved); }
    WithoutFileOverrides(const WithoutFileOverrides&) = delete;
    WithoutFileOverrides& operator=(const WithoutFileOverrides&) = delete;

private:
    __user_cap_header_struct m_header{};
    __user_cap_data_struct m_saved[2]{};
};

// The names in a directory, sorted and joined by blanks ("" when it is
// empty or missing): shows at once any stray temporary file.
inline std::string ListDirectory(const std::string& dir)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    std::string out;
    for (const auto& n : names)
        out += (out.empty() ? "" : " ") + n;
    return out;
}
