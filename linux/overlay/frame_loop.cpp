// Each tick is the run's (overlay_tick) on the monotonic clock; a tick that goes on presents the
// frame.
#include "frame_loop.h"

#include "overlay_run.h"
#include "run_end.h"

#include <time.h>

#include <cstdint>

static const int64_t NS_PER_SECOND = 1000000000;
static const int64_t FRAME_NS = FRAME_PERIOD_MS * (NS_PER_SECOND / 1000);

static int64_t now_ns()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * NS_PER_SECOND + t.tv_nsec;
}

int64_t loop_clock_rate()
{
    return NS_PER_SECOND;
}

// Waits until the deadline while the path handles its events; true when a stop signal came.
static bool wait_until(const FrameLoopShell& shell, int64_t deadline)
{
    for (;;) {
        const int64_t left = deadline - now_ns();
        if (left <= 0)
            return false;
        if (!shell.wait_events(stop_signal_fd(), left))
            return true;
    }
}

void run_frame_loop(const FrameLoopShell& shell, cairo_surface_t* image)
{
    const int64_t start = now_ns();
    start_frame_clock(start);
    int64_t deadline = start + FRAME_NS;
    for (;;) {
        if (wait_until(shell, deadline))
            return;
        // The path may raise, resize or reallocate here: the tick's time is taken after it.
        const VirtualScreen screen = shell.screen();
        const int64_t now = now_ns();
        if (!overlay_tick(now, screen))
            return;
        shell.present(image);
        // The next tick comes a frame after this one started, or a frame from now when late.
        deadline += FRAME_NS;
        if (deadline < now)
            deadline = now + FRAME_NS;
    }
}
