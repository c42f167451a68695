// The X11 path's steps for the run; see x11_path.h.
#include "x11_path.h"

#include "frame.h"
#include "overlay_window.h"

#include <cstdio>

static bool open_x11(char* why, size_t capacity)
{
    if (!open_display()) {
        const char* name = display_name();
        if (name[0] == '\0')
            std::snprintf(why, capacity, "cannot open display: DISPLAY is not set");
        else
            std::snprintf(why, capacity, "cannot open display \"%s\"", name);
        return false;
    }
    if (!check_extensions(why, capacity)) {
        close_display();
        return false;
    }
    return true;
}

// The frame holds what each tick needs for every fly, allocated here once the count is known.
static const char* create_x11_window(const VirtualScreen& screen, int flyCount)
{
    if (!create_overlay_window(screen))
        return "cannot create the overlay window";
    return frame_create(flyCount);
}

// The frame goes before the display it was made on.
static void close_x11()
{
    frame_destroy();
    close_display();
}

const DisplayPathShell X11_PATH = {open_x11, read_root_geometry, create_x11_window, &X11_FRAME_LOOP, close_x11};
