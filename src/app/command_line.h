#pragma once

#include <ostream>

// The program's script commands, which work on saved recordings without a
// display and without the single-instance lock:
//   spo2 --summary [--json] FILE.spo   the figures as text or one JSON object
//   spo2 --export-edf FILE.spo OUT.edf [--force]
//                                      the recording as an EDF+ file; an
//                                      existing OUT.edf only with --force,
//                                      never the recording itself nor
//                                      anything but a regular file
//   spo2 --report FILE.spo OUT.pdf [--paper a4|letter] [--bw] [--force]
//                                      the report of the recording as a PDF,
//                                      with the same refusals as --export-edf
//   spo2 --help                        what the program accepts
// Anything else starts the monitor.
//
// Thread rules: called from main before any window exists; wxBase must be
// initialised (wxInitializer) by the caller.

// True when the arguments ask for a script command, not the monitor.
bool IsScriptCommand(int argc, char** argv);

// Runs the command; the result is the process's exit code: 0 on success,
// 1 for a missing or damaged file, an output it does not write or a failed
// write (one line on err),
// 2 for arguments it does not understand (with the usage on err).
int RunScriptCommand(int argc, char** argv, std::ostream& out, std::ostream& err);
