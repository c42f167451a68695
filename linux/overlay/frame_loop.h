// The Linux program's frame clock and event loop, for either display path: a tick about every
// 16 ms, the display's events as they come, and SIGINT or SIGTERM ending the run as cleanly as
// the time limit does.
#pragma once
#include <cairo.h>

#include "swarm.h"

#include <cstdint>

// What a display path does in the loop.
struct FrameLoopShell {
    // Handles the display's events, waiting at most timeoutNs for them or for a stop signal on
    // stopFd; false when the run must end (a stop signal came, or the display went away).
    bool (*wait_events)(int stopFd, int64_t timeoutNs);
    // The rectangle the flies live on now.
    VirtualScreen (*screen)();
    // Draws the flies from image and presents the frame.
    void (*present)(cairo_surface_t* image);
};

// Blocks SIGINT and SIGTERM so they arrive through the loop; false when that cannot be set up.
// Must run before any other thread exists.
bool catch_stop_signals();

// The clock the ticks are measured on, the monotonic clock in nanoseconds: its ticks per second.
int64_t loop_clock_rate();

// Runs ticks over shell until the run-time limit or a stop signal; the flies are drawn from image.
void run_frame_loop(const FrameLoopShell& shell, cairo_surface_t* image);
