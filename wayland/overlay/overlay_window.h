// The overlay on Wayland: the compositor connection and its globals, one layer surface per output
// on the overlay layer (all edges, no keyboard, no input region), following outputs that come and
// go, and the virtual screen as the bounding box of the outputs' logical rectangles.
#pragma once
#include "frame.h"
#include "wayland_path.h"

#include <wayland-client.h>

#include <cstdint>
#include <vector>

struct zwlr_layer_surface_v1;
struct zxdg_output_v1;
struct wp_viewport;
struct wp_fractional_scale_v1;

// One output and the overlay's surface on it.
struct WaylandOutput {
    uint32_t name;                 // the registry's name of the wl_output global
    wl_output* output;
    zxdg_output_v1* xdgOutput;     // logical position and size; null without xdg-output
    int x, y, width, height;       // logical rectangle; width 0 until known
    int pendingX, pendingY, pendingWidth, pendingHeight; // as sent, applied at done
    int modeWidth, modeHeight;     // current mode in pixels, for compositors without xdg-output
    int scale;                     // integer scale of the output, 1 until told
    wl_surface* surface;           // null until the layer surface is made, and after closed
    zwlr_layer_surface_v1* layerSurface;
    wp_viewport* viewport;                // with fractional scale: buffer pixels onto logical size
    wp_fractional_scale_v1* fractional;   // preferred scale in 120ths, where offered
    uint32_t scale120;             // the preferred fractional scale, 0 until told
    int surfaceWidth, surfaceHeight; // the size the compositor configured, logical
    bool configured;               // a configure was acknowledged: buffers may be attached
    SurfaceFrame frame;            // the surface's buffers and what they show
};

extern wl_display* g_wlDisplay;            // the connection; wayland_connect sets it
extern wl_compositor* g_compositor;        // surfaces and regions
extern wl_shm* g_shm;                      // shared-memory buffers
extern std::vector<WaylandOutput*> g_outputs; // every output the compositor announced, in order
extern VirtualScreen g_outputBounds;           // the outputs' bounding box, as last read

// Handles the compositor's events, waiting at most timeoutNs for them or for a stop signal on
// stopFd; false when a stop signal came. A compositor that goes away ends the run at once with
// an ERROR line and exit code 1.
bool wait_wayland_events(int stopFd, int64_t timeoutNs);
