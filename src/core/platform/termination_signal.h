// SIGTERM (a new "quillmark /f" ending the running window, a session that logs out) as a byte on
// a pipe: the event loop watches the read end and closes the program in the ordinary way, so that
// every destructor runs (the private temporary folder among them). A signal handler itself may do
// nothing of that.
#pragma once

namespace qm {

// Installs the handler (for SIGINT as well with `alsoInterrupt`: a program run in the foreground
// of a terminal ends by Ctrl+C); returns the pipe's non-blocking read end, or -1 when it cannot
// be set up (the default action, ending at once, stays then).
int watchTerminationSignal(bool alsoInterrupt = false);

// Empties the pipe; true when a signal had arrived.
bool takeTerminationSignal(int readEnd);

}  // namespace qm
