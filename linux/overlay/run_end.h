// How a run of the Linux program ends when it does not end by its time limit: SIGINT, SIGTERM and
// SIGHUP, wherever the program waits, and failures met after the start.
#pragma once

// Exit code of a run that failed, at its start or later.
constexpr int EXIT_RUN_FAILED = 1;

// Blocks the stop signals in every thread and starts a thread that takes them. A stop signal
// makes stop_signal_fd readable; when the run has not called claim_shutdown within 750 ms
// (it waits on a display that does not answer), that thread writes an ERROR line and ends the
// process by the signal itself, as a shell expects. False when this cannot be set up. Must run
// before any other thread exists.
bool catch_stop_signals();

// Readable once a stop signal has come; -1 before catch_stop_signals.
int stop_signal_fd();

// The run ends by itself from here (its last log line follows): a stop signal no longer ends it.
// Never returns when a stop signal is already ending the process.
void claim_shutdown();

// Ends a run that cannot go on (the X server gone, the window destroyed): tells it on stderr
// ("buzzel: message") and in the start log ("ERROR: message"), then exits at once with
// EXIT_RUN_FAILED, without waiting on anything.
[[noreturn]] void end_run_failed(const char* message);
