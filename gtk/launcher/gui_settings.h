// The launcher's remembered slider positions: "buzzel/launcher.conf" under the user's
// configuration folder ($XDG_CONFIG_HOME, else ~/.config).
#pragma once
#include "launcher_settings.h"

// The positions of the last run, or every start when there is no file. A file that cannot be
// read or is broken also gives every start, with a line on stderr; it is set aside, never
// overwritten, when the positions are next saved.
LauncherPositions load_settings();

// Writes the positions (atomically: a crash leaves the old file or the new one). A broken file
// first goes to "launcher.conf.broken"; if it cannot be moved, nothing is written. Failures are
// told on stderr and change nothing else.
void save_settings(const LauncherPositions& positions);
