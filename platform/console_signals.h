// The signals that stop a console run: Ctrl-C (SIGINT), SIGTERM and SIGHUP.
// A caught one is only noted here; the run stops between lines as "Cancel"
// does, and the program then ends by the same signal, so that the shell (and
// a loop in it) sees how it ended, as it does for sed or cat.
#pragma once

#include <csignal>

namespace quill {

// Catches the three signals from now on.
void CatchStopSignals();

// Non-zero while a stop signal is waiting to be handled; the console toolkit
// polls it once per line.
const volatile std::sig_atomic_t* PendingStopFlag();
// Marks the waiting signal as handled.
void ClearPendingStop();

// Non-zero from the first stop signal on (it stays set): reads that wait for
// input give up once it is set.
const volatile std::sig_atomic_t* StopSignalFlag();

// The first stop signal caught, 0 if none.
int CaughtStopSignal();

// Ends the process by `signal`, with the signal's default action.
[[noreturn]] void EndBySignal(int signal);

// With the lines on standard output: a reader that goes away ends the
// program at once and quietly, as it ends sed, even where that was
// inherited otherwise.
void EndQuietlyWhenReaderGoes();

}  // namespace quill
