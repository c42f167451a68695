// Each layer surface's frames: wl_shm ARGB8888 buffers (premultiplied, the same pixels as the X11
// frame) drawn with cairo at the output's scale. A buffer is drawn into only once the compositor
// has released it; only the flies' old and new boxes are damaged; a surface gets a new frame only
// after the compositor asked for one with a frame callback.
#pragma once
#include <cairo.h>

#include "frame_geometry.h"
#include "swarm.h"

#include <vector>

struct wl_buffer;
struct wl_callback;
struct WaylandOutput;

// One shared-memory buffer and the flies' boxes drawn into it, in its pixels.
struct ShmBuffer {
    wl_buffer* buffer;
    unsigned char* pixels; // mapped shared memory
    int width, height, stride;
    bool busy;                    // attached and not yet released by the compositor
    cairo_surface_t* cairo;       // cairo's view of the pixels
    std::vector<PixelRect> drawn; // each fly's box in it, empty where none; transparent elsewhere
};

// A surface's buffers and what its last committed frame showed.
struct SurfaceFrame {
    std::vector<ShmBuffer*> buffers; // two, or three while the compositor holds two
    std::vector<PixelRect> shown;    // each fly's box in the buffer last committed
    wl_callback* callback;           // the frame callback asked for; null once it came
    bool fresh;                      // nothing committed at this size yet: damage everything
};

// Draws count flies of swarm from image on every output that is ready for a frame and commits.
void wayland_frame_update(const Fly* swarm, int count, cairo_surface_t* image);

// Releases a surface's buffers and frame callback (before its surface is destroyed).
void release_surface_frame(SurfaceFrame* frame);
