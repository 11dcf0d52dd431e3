#include <signal.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/console_signals.h"

namespace quill {

namespace {

volatile std::sig_atomic_t pending = 0;
volatile std::sig_atomic_t caught = 0;

extern "C" void OnStopSignal(int signal) {
  if (caught == 0) caught = signal;
  pending = 1;
}

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

}  // namespace

void CatchStopSignals() {
  struct sigaction action = {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a read waiting on a terminal or a pipe returns, so that
  // the run can stop without waiting for more input.
  for (int signal : kStopSignals) sigaction(signal, &action, nullptr);
}

const volatile std::sig_atomic_t* PendingStopFlag() { return &pending; }

void ClearPendingStop() { pending = 0; }

const volatile std::sig_atomic_t* StopSignalFlag() { return &caught; }

int CaughtStopSignal() { return caught; }

void EndBySignal(int signal) {
  struct sigaction action = {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(signal);
  // A signal whose default is to go on (none of the three): end anyway.
  std::_Exit(128 + signal);
}

void EndQuietlyWhenReaderGoes() { ::signal(SIGPIPE, SIG_DFL); }

}  // namespace quill
