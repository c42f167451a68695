// The overlay window on X11: the display connection, one override-redirect window over the whole
// root (every monitor), its visual, the compositing manager it finds, and keeping it on top.
#pragma once
#include <X11/Xlib.h>

#include "swarm.h"

#include <cstddef>
#include <cstdint>

extern Display* g_display; // the connection; open_display sets it, close_display clears it
extern Window g_window;    // the overlay window; 0 until create_overlay_window succeeds
extern Visual* g_visual;   // the window's visual: 32-bit ARGB when the screen offers one
extern int g_depth;        // the window's depth, 32 or the screen's default
extern bool g_composited;  // a compositing manager really composites the window, which has alpha
extern VirtualScreen g_screen; // the rectangle the window covers; create_overlay_window sets it, and
                               // follow_screen_size when the root changes size

// The display the connection goes to, as DISPLAY names it; "" when DISPLAY is unset.
const char* display_name();

// Opens the connection; false when the display cannot be reached. From then on an X error does
// not end the program: it is kept for take_x_error, and the request that caused it has no effect.
// A connection that breaks ends the run at once with an ERROR line and exit code 1.
bool open_display();

// The code of the last X error since the previous call (after an XSync), or 0 when none came.
int take_x_error();

// The extensions the overlay cannot do without; false with what is missing written into why.
bool check_extensions(char* why, size_t capacity);

// The virtual screen: the root window's rectangle.
VirtualScreen read_root_geometry();

// Creates the window over screen (the root's rectangle), empty in shape and input, above all, and
// maps it; watches the compositing manager, the stacking of other windows and the root's size.
// False when the server refuses.
bool create_overlay_window(const VirtualScreen& screen);

// With blending (a compositing manager composites the window) the server clears newly shown parts
// to transparent; without, it paints nothing there: the frame does. Does nothing when the window
// is already so; true when it changed the window (always the first time).
bool set_window_blending(bool blending);

// Once a tick: raises the window when another window may have gone over it since the last call,
// and follows the compositing manager (g_composited).
void keep_on_top();

// Once a tick: when the screen has changed size, sets g_screen and the window to the new size and
// returns true (the frame must follow).
bool follow_screen_size();

// Handles the connection's events (a compositing manager that comes or goes, a window mapped or
// restacked that may now cover the overlay, the screen changing size, the overlay unmapped by
// another client and mapped again, or destroyed: the run ends with an ERROR line), waiting at
// most timeoutNs for them or for a stop signal on stopFd; false when a stop signal came. A
// connection that breaks ends the run through Xlib's handler.
bool wait_x11_events(int stopFd, int64_t timeoutNs);

// Destroys the window (the flies vanish at once) and closes the connection.
void close_display();
