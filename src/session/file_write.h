#pragma once

#include <cstddef>

// Writes size bytes to the open file descriptor fd at its current offset,
// going on after short and interrupted writes. False when a write fails,
// with the system error code in *error (ENOSPC when a write stored nothing
// and named no error, which only a full disk does).
//
// Thread rules: any thread; blocks until the bytes are written. It makes no
// wxWidgets call, so the journal's thread can use it without the toolkit
// building its per-thread state there.
bool WriteAll(int fd, const void* data, size_t size, int* error);
