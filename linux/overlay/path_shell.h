// What a display path of the Linux program gives the run: its steps, chosen once at start-up so
// that the entry does not branch on the path at every step.
#pragma once
#include "frame_loop.h"
#include "swarm.h"

#include <cstddef>

struct DisplayPathShell {
    // May be null when choosing the path already connected it. Opens the display; on failure
    // writes why (capacity bytes) and leaves nothing open.
    bool (*open)(char* why, size_t capacity);
    // The rectangle the flies live on at start.
    VirtualScreen (*read_screen)();
    // Creates the overlay window, or surfaces, over screen and what the frames need for
    // flyCount flies: null on success, else why it failed.
    const char* (*create_window)(const VirtualScreen& screen, int flyCount);
    // The path's part of the frame loop.
    const FrameLoopShell* loop;
    // Closes what open (or the choice) and create_window opened; the flies vanish with it.
    void (*close)();
};
