// The Linux program's frame clock and event loop: a tick about every 16 ms, X events as they come,
// and a stop signal (SIGINT, SIGTERM, SIGHUP) ending the run as cleanly as the time limit does.
#pragma once
#include <cairo.h>

#include <cstdint>

// The clock the ticks are measured on, the monotonic clock in nanoseconds: its ticks per second.
int64_t loop_clock_rate();

// Runs ticks until the run-time limit or a stop signal; the flies are drawn from image.
void run_frame_loop(cairo_surface_t* image);
