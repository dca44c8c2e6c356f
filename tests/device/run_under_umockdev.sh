#!/bin/sh
# Runs a test program under umockdev's preload library. AddressSanitizer
# insists on coming first in the library list, which a preloaded library
# takes; only that start-up check is turned off, the checking itself stays.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
export ASAN_OPTIONS
exec umockdev-wrapper "$@"
