// The X11 path of the Linux program as its entry sees it: the display, the overlay window and its
// frame, and the path's part of the frame loop.
#pragma once
#include "path_shell.h"

extern const DisplayPathShell X11_PATH;
