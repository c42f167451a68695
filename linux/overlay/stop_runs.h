// "buzzel --stop": ends every registered run of buzzel of this user on this machine with SIGTERM,
// which each takes as the end of its run (SHUTDOWN in its log, exit code 0).
#pragma once

// Stops the runs, waits for them to end and prints how many ended. Returns the exit code:
// 0 when every run found has ended (none found included), 1 otherwise.
int stop_runs();
