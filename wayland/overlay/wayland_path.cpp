// The Wayland path's steps for the run; see wayland_path.h.
#include "wayland_path.h"

static const char* create_wayland_window(const VirtualScreen&, int)
{
    return create_wayland_surfaces() ? nullptr : "cannot create the overlay window";
}

const DisplayPathShell WAYLAND_PATH = {nullptr, read_wayland_geometry, create_wayland_window, &WAYLAND_FRAME_LOOP,
                                       wayland_disconnect};
