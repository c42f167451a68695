// The Linux program's frame clock and event loop, for either display path: a tick about every
// 16 ms, the display's events as they come, and a stop signal (SIGINT, SIGTERM, SIGHUP) ending the
// run as cleanly as the time limit does.
#pragma once
#include <cairo.h>

#include "swarm.h"

#include <cstdint>

// What a display path does in the loop.
struct FrameLoopShell {
    // Handles the display's events, waiting at most timeoutNs for them or for a stop signal on
    // stopFd; false when a stop signal came. A display that goes away ends the run itself
    // (end_run_failed).
    bool (*wait_events)(int stopFd, int64_t timeoutNs);
    // The rectangle the flies live on now, after the path's work of the tick (raising, resizing).
    VirtualScreen (*screen)();
    // Draws the flies from image and presents the frame.
    void (*present)(cairo_surface_t* image);
};

// The clock the ticks are measured on, the monotonic clock in nanoseconds: its ticks per second.
int64_t loop_clock_rate();

// Runs ticks over shell until the run-time limit or a stop signal; the flies are drawn from image.
void run_frame_loop(const FrameLoopShell& shell, cairo_surface_t* image);
