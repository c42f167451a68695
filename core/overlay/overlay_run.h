// The overlay program's run, the same on every platform: the start-up order, the frame tick,
// shut-down, the frame period and the run's log texts. Each shell fills an OverlayShell with its
// platform's steps and hands it to run_overlay; its entry is then a few lines.
#pragma once
#include "swarm.h"

#include <cstddef>
#include <cstdint>

// About 60 frames a second; the platform's timer may stretch it, which the measured tick absorbs.
constexpr int FRAME_PERIOD_MS = 16;

// The frame clock, owned by the run: the tick measures against lastTime and counts into g_runTime.
extern int64_t freq;     // clock ticks per second, from the shell's start_clock
extern double g_runTime; // run time counted against the limit, seconds; stays 0 without a limit

// A shell's side of the run, called on the run's one thread. Members marked "may be null" may be;
// every other one is set. A step that fails and has something to say writes it into why
// (capacity bytes, "" on entry); the run then tells the user, logs "ERROR: " + why and ends with
// failureExitCode. A step that fails with why left empty ends the run silently.
struct OverlayShell {
    // Starts the clock the ticks are measured on; returns its ticks per second (positive).
    int64_t (*start_clock)();
    // The process's command line for the START lines, or null when the platform gives none.
    const char* (*command_line)();
    // Appends one line to the start log; a line that cannot be written is lost.
    void (*write_log)(const char* message);
    // May be null. Writes the first START line, before write_log writes the second.
    void (*write_first_start_line)(const char* message);
    // May be null. Tells whoever started the program why the start failed.
    void (*tell_user)(const char* message);
    // Opens the platform (window system, drawing); on failure closes what it opened.
    bool (*open_platform)(char* why, size_t capacity);
    // Loads the fly image; a platform that can go on without one always succeeds.
    bool (*load_image)(char* why, size_t capacity);
    // Reads the rectangle the flies live on.
    VirtualScreen (*read_screen)();
    // Sets the run settings from the process's command line.
    void (*read_settings)();
    // Creates the overlay window over screen; windowFailure says why when it cannot.
    bool (*create_window)(const VirtualScreen& screen);
    const char* windowFailure;
    // May be null when creating the window already shows it.
    void (*show_window)();
    // Runs ticks (overlay_tick) until the run ends; returns the exit code of a run that started.
    int (*run_loop)();
    // Releases what open_platform, load_image and create_window acquired, at the end of the run.
    void (*close_platform)();
    // May be null. Releases the same after a later start-up step failed; null leaves it to the
    // end of the process.
    void (*close_after_failed_start)();
    // The exit code of a failed start.
    int failureExitCode;
};

// Runs the whole program over shell: seeds the random source with the calendar time, starts the
// clock, writes the START line(s), opens the platform, loads the image, reads the screen and the
// settings, allocates the flies ("ERROR: malloc(flies) failed"), creates the window, spawns the
// flies, shows the window, runs the loop, then closes, frees the flies and writes "SHUTDOWN".
// Returns the loop's exit code, or shell->failureExitCode when the start failed.
int run_overlay(const OverlayShell* shell);

// The first tick measures from now (a reading of the clock start_clock started).
void start_frame_clock(int64_t now);

// One tick at clock reading now: measures and clamps the time since the last one, counts it
// against the limit and, unless that ends the run, advances every fly on screen. True when the
// caller is to present the frame; false when the run is over (nothing advanced, nothing to draw).
bool overlay_tick(int64_t now, const VirtualScreen& screen);
