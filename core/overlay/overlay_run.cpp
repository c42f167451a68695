// The overlay's run over a shell: start-up in its fixed order, the tick, shut-down and the log
// lines that tell them; see overlay_run.h.
#include "overlay_run.h"

#include "fly_step.h"
#include "frame_clock.h"
#include "log_line.h"
#include "rand15.h"
#include "settings.h"
#include "start_messages.h"

#include <cstdio>
#include <ctime>

int64_t freq = 0;            // clock ticks per second, from the shell's start_clock
static int64_t lastTime = 0; // clock reading at the previous tick; start_frame_clock sets the first
double g_runTime = 0.0;      // run time counted against the limit, seconds; stays 0 without a limit

// Both START lines carry the same command line; a platform with one writer writes only the second.
static void write_start_lines(const OverlayShell* shell)
{
    StartMessages messages;
    compose_start_messages(shell->command_line(), &messages);
    if (shell->write_first_start_line != nullptr)
        shell->write_first_start_line(messages.winapi);
    shell->write_log(messages.crt);
}

// Told for whoever started the program and logged for whoever reads the log later; a step that
// had nothing to say ends the start silently.
static int fail_start(const OverlayShell* shell, const char* why)
{
    if (why[0] != '\0') {
        if (shell->tell_user != nullptr)
            shell->tell_user(why);
        char line[LOG_LINE_CAPACITY];
        std::snprintf(line, sizeof line, "ERROR: %s", why);
        shell->write_log(line);
    }
    return shell->failureExitCode;
}

static void close_after_failed_start(const OverlayShell* shell)
{
    if (shell->close_after_failed_start != nullptr)
        shell->close_after_failed_start();
}

int run_overlay(const OverlayShell* shell)
{
    srand15(static_cast<unsigned>(std::time(nullptr)));
    freq = shell->start_clock();
    write_start_lines(shell);

    char why[LOG_LINE_CAPACITY] = "";
    if (!shell->open_platform(why, sizeof why))
        return fail_start(shell, why);
    if (!shell->load_image(why, sizeof why)) {
        close_after_failed_start(shell);
        return fail_start(shell, why);
    }
    const VirtualScreen screen = shell->read_screen();
    shell->read_settings();
    if (!allocate_flies()) {
        close_after_failed_start(shell);
        return fail_start(shell, "malloc(flies) failed");
    }
    if (!shell->create_window(screen)) {
        free_flies();
        close_after_failed_start(shell);
        return fail_start(shell, shell->windowFailure);
    }
    // The window's clock may already run, but no tick is handled before the loop, so every tick
    // sees spawned flies.
    spawn_flies(screen);
    if (shell->show_window != nullptr)
        shell->show_window();

    const int exitCode = shell->run_loop();
    shell->close_platform();
    free_flies();
    shell->write_log("SHUTDOWN");
    return exitCode;
}

void start_frame_clock(int64_t now)
{
    lastTime = now;
}

bool overlay_tick(int64_t now, const VirtualScreen& screen)
{
    const FrameTick tick = frame_tick(now, freq, g_timeoutSeconds, &lastTime, &g_runTime);
    // The tick that ends the run draws nothing.
    if (tick.endRun)
        return false;
    update_swarm(flies, g_flyCount, tick.dt, screen);
    return true;
}
