#pragma once

#include <cstddef>
#include <cstdint>

#include "device/oxi_packet.h"
#include "session/person_info.h"

// How long one session may be, for everything that writes or reads one: the
// save refuses more records, the reader refuses a longer file, and a journal
// or left save file with more is taken as damaged and not offered. So every
// session the monitor saves it can open again.
//
// At one record a second SESSION_MAX_RECORDS is some 155 days, far beyond
// any real session: only a damaged or forged file gets there. A whole file
// is small enough to be read into memory at once.
constexpr std::size_t SESSION_FILE_MAX_BYTES = 64u * 1024u * 1024u;
constexpr uint32_t SESSION_MAX_RECORDS =
    static_cast<uint32_t>((SESSION_FILE_MAX_BYTES - PERSON_INFO_SIZE) / FRAME_SIZE);

static_assert(PERSON_INFO_SIZE + static_cast<std::size_t>(SESSION_MAX_RECORDS) * FRAME_SIZE <=
                  SESSION_FILE_MAX_BYTES,
              "a session of the most records is a file the reader takes");
