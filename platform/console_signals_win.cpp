#include <windows.h>

#include <csignal>

#include "platform/console_signals.h"

namespace quill {

namespace {

volatile std::sig_atomic_t pending = 0;
volatile std::sig_atomic_t caught = 0;
HANDLE mainThread = nullptr;

// Runs on a thread of its own that the system starts for the event.
BOOL WINAPI OnConsoleEvent(DWORD event) {
  int signal;
  switch (event) {
    case CTRL_C_EVENT:
      signal = SIGINT;
      break;
    case CTRL_BREAK_EVENT:
      signal = SIGBREAK;
      break;
    default:  // the console window closed, logoff, shutdown
      signal = SIGTERM;
      break;
  }
  if (caught == 0) caught = signal;
  pending = 1;
  // A read waiting for a pipe or the console gives up, as a signal ends it
  // elsewhere.
  if (mainThread != nullptr) CancelSynchronousIo(mainThread);
  // Returning from these ends the process at once: give the run the time
  // the system allows to write its lines and close its files.
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) Sleep(INFINITE);
  return TRUE;
}

}  // namespace

void CatchStopSignals() {
  if (mainThread == nullptr) {
    DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &mainThread, 0,
                    FALSE, DUPLICATE_SAME_ACCESS);
  }
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

const volatile std::sig_atomic_t* PendingStopFlag() { return &pending; }

void ClearPendingStop() { pending = 0; }

const volatile std::sig_atomic_t* StopSignalFlag() { return &caught; }

int CaughtStopSignal() { return caught; }

void EndBySignal(int) {
  // What a console program stopped by Ctrl-C ends with, which cmd and
  // PowerShell know.
  ExitProcess(static_cast<UINT>(STATUS_CONTROL_C_EXIT));
}

// A write to a pipe whose reader has gone fails with ERROR_NO_DATA; the
// standard output's sink ends the program then.
void EndQuietlyWhenReaderGoes() {}

}  // namespace quill
