// Starting the overlay program with the sliders' settings.
#pragma once
#include "launcher_settings.h"

#include <gtk/gtk.h>

// Starts the buzzel beside the launcher, else the installed one, with the command line the core
// composes, and forgets it. On failure shows a dialog over parent saying why and returns false.
bool launch_buzzel(GtkWindow* parent, const LauncherPositions& positions);
