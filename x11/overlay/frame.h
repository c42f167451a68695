// One client-side ARGB frame the size of the root, kept between ticks: each tick clears where the
// flies were, draws them where they are, reshapes the window to them and sends the server only
// the rectangles that changed, through shared memory when the server is on this machine. A fly
// that sits still with no other near it is left alone.
#pragma once
#include <cairo.h>

#include "frame_loop.h"
#include "swarm.h"

// Creates the frame for the overlay window and everything a tick needs for flyCount flies, so no
// tick allocates; null on success, else what failed.
const char* frame_create(int flyCount);

// Makes the frame g_screen's size again after the screen changed size; the flies' last
// boxes are forgotten (the window is cleared with it). False when there is no memory for it.
bool frame_resize();

// Draws count flies of swarm from image, reshapes the window and presents what changed.
void frame_update(const Fly* swarm, int count, cairo_surface_t* image);

// Releases the frame (before the display is closed).
void frame_destroy();

// The X11 path's part of the frame loop: its events, a raise when another window may have covered
// the overlay, the root's rectangle (the frame following its size), and the frame.
extern const FrameLoopShell X11_FRAME_LOOP;
