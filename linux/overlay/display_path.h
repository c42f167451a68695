// Which display path the Linux program takes: Wayland where WAYLAND_DISPLAY names a compositor
// that offers the layer shell (which lets clicks through on every desktop that has one), else
// X11, which GNOME serves through Xwayland. BUZZEL_BACKEND=wayland or x11 forces one.
#pragma once
#include "path_shell.h"

#include <cstddef>

// Chooses the path, leaving the Wayland connection open when it is Wayland. Null, with why
// written, when BUZZEL_BACKEND is not understood or asks for a path that cannot be taken.
const DisplayPathShell* choose_display_path(char* why, size_t capacity);
