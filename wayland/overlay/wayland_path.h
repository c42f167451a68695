// The Wayland path of the Linux program as its entry sees it: the connection, the virtual screen,
// the layer surfaces and the path's part of the frame loop.
#pragma once
#include "frame_loop.h"
#include "path_shell.h"
#include "swarm.h"

// The display the connection goes to, as WAYLAND_DISPLAY names it; "" when it is unset.
const char* wayland_display_name();

// Connects to the compositor and reads its globals and outputs. False when there is no
// compositor to reach; then nothing is left open.
bool wayland_connect();

// Whether the compositor offers all the overlay needs: wlr-layer-shell, wl_shm and a
// wl_compositor with buffer damage.
bool wayland_usable();

// The bounding box of the outputs' logical rectangles, which the flies walk over. It follows
// outputs that come and go; with none left it stays as it was.
VirtualScreen read_wayland_geometry();

// Gives every output its layer surface, and every output announced later one as well. False
// when the compositor ended the connection.
bool create_wayland_surfaces();

// Destroys every surface (the flies vanish at once) and closes the connection.
void wayland_disconnect();

// The Wayland path's part of the frame loop: the compositor's events, the outputs' bounding box
// and a frame on every surface the compositor asked for one.
extern const FrameLoopShell WAYLAND_FRAME_LOOP;

// The Wayland path's steps for the run, once choose_display_path has connected it.
extern const DisplayPathShell WAYLAND_PATH;
