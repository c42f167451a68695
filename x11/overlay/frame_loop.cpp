// Each tick is the run's (overlay_tick) on the monotonic clock; a tick that goes on follows the
// screen's size and presents the frame.
#include "frame_loop.h"

#include "frame.h"
#include "overlay_run.h"
#include "overlay_window.h"
#include "run_end.h"
#include "settings.h"
#include "swarm.h"

#include <poll.h>
#include <time.h>
#include <unistd.h>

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

static void drain_events()
{
    while (XPending(g_display) > 0) {
        XEvent event;
        XNextEvent(g_display, &event);
        handle_event(&event);
    }
}

// Waits for X events, a stop signal or the deadline; true when a stop signal came.
static bool wait_until(int64_t deadline)
{
    for (;;) {
        drain_events(); // events already read into Xlib's queue would not wake poll
        const int64_t left = deadline - now_ns();
        if (left <= 0)
            return false;
        pollfd fds[2] = {{ConnectionNumber(g_display), POLLIN, 0}, {stop_signal_fd(), POLLIN, 0}};
        const timespec timeout{static_cast<time_t>(left / NS_PER_SECOND), static_cast<long>(left % NS_PER_SECOND)};
        if (ppoll(fds, 2, &timeout, nullptr) < 0)
            continue;
        if (fds[1].revents & POLLIN)
            return true;
        // A connection that broke or closed is left to Xlib: the next read reports it, and the
        // connection-lost handler ends the run.
    }
}

void run_frame_loop(cairo_surface_t* image)
{
    const int64_t start = now_ns();
    start_frame_clock(start);
    int64_t deadline = start + FRAME_NS;
    for (;;) {
        if (wait_until(deadline))
            return;
        keep_on_top();
        // The flies of this tick already walk the new screen; those left outside bounce back in.
        if (follow_screen_size() && !frame_resize())
            end_run_failed("cannot allocate the frame for the new screen size");
        const int64_t now = now_ns();
        if (!overlay_tick(now, g_screen))
            return;
        frame_update(flies, g_flyCount, image);
        // The next tick comes a frame after this one started, or a frame from now when late.
        deadline += FRAME_NS;
        if (deadline < now)
            deadline = now + FRAME_NS;
    }
}
