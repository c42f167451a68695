// The choice between the display paths, made once at start-up from the environment and from
// what the Wayland compositor offers.
#include "display_path.h"

#include "wayland/overlay/wayland_path.h"
#include "x11_path.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// A compositor the overlay can use, connected; otherwise nothing is left open.
static bool connect_usable_compositor()
{
    if (!wayland_connect())
        return false;
    if (wayland_usable())
        return true;
    wayland_disconnect();
    return false;
}

// The Wayland path, asked for by name: a clear reason when it cannot be taken.
static const DisplayPathShell* forced_wayland(char* why, size_t capacity)
{
    // Without WAYLAND_DISPLAY the client library tries wayland-0.
    const char* name = wayland_display_name()[0] != '\0' ? wayland_display_name() : "wayland-0";
    if (!wayland_connect()) {
        std::snprintf(why, capacity, "cannot connect to the Wayland display \"%s\"", name);
        return nullptr;
    }
    if (!wayland_usable()) {
        wayland_disconnect();
        std::snprintf(why, capacity, "the Wayland compositor at \"%s\" offers no layer shell", name);
        return nullptr;
    }
    return &WAYLAND_PATH;
}

const DisplayPathShell* choose_display_path(char* why, size_t capacity)
{
    const char* backend = std::getenv("BUZZEL_BACKEND");
    if (backend != nullptr && backend[0] != '\0') {
        if (std::strcmp(backend, "x11") == 0)
            return &X11_PATH;
        if (std::strcmp(backend, "wayland") == 0)
            return forced_wayland(why, capacity);
        std::snprintf(why, capacity, "BUZZEL_BACKEND is \"%.200s\": use wayland or x11", backend);
        return nullptr;
    }
    if (wayland_display_name()[0] != '\0' && connect_usable_compositor())
        return &WAYLAND_PATH;
    return &X11_PATH;
}
