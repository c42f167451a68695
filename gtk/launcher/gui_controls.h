// The launcher window: the header, four captioned sliders with value labels that follow them,
// and the "Let's Fly" and "Quit" buttons, all reachable with Tab and the arrow keys.
#pragma once
#include "launcher_settings.h"

#include <gtk/gtk.h>

// Builds the window for app with the sliders at positions. The buttons run the application's
// "fly" and "quit" actions; Enter runs "fly" unless a button has the focus, Escape runs "quit".
GtkWidget* create_launcher_window(GtkApplication* app, const LauncherPositions& positions);

// The sliders' positions now.
LauncherPositions slider_positions();
