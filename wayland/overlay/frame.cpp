// The layer surfaces' frames: shared-memory buffers, the flies drawn in buffer pixels at the
// output's scale (sharp, not a scaled-up picture), damage of the old and new boxes only, and one
// commit per frame callback.
#include "frame.h"

#include "output_layout.h"
#include "overlay_window.h"
#include "settings.h"
#include "swarm_drawing.h"
#include "viewporter-client-protocol.h"

#include <sys/mman.h>
#include <unistd.h>

#include <climits>

// Two let the compositor show one while the other is drawn; a third only while it holds two.
static const size_t MAX_BUFFERS = 3;

// The flies placed on the output being drawn; sized at the first frame, as the fly count never
// changes.
static std::vector<ScaledFly> g_placed;

static void on_release(void* data, wl_buffer*)
{
    static_cast<ShmBuffer*>(data)->busy = false;
}

static const wl_buffer_listener BUFFER_LISTENER = {on_release};

static void destroy_buffer(ShmBuffer* b)
{
    if (b->cairo != nullptr)
        cairo_surface_destroy(b->cairo);
    if (b->buffer != nullptr)
        wl_buffer_destroy(b->buffer);
    if (b->pixels != nullptr)
        munmap(b->pixels, static_cast<size_t>(b->stride) * static_cast<size_t>(b->height));
    delete b;
}

// A transparent buffer of width x height pixels; null when memory or the compositor refuses.
static ShmBuffer* create_buffer(int width, int height)
{
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
    if (stride <= 0 || static_cast<long long>(stride) * height > INT_MAX)
        return nullptr;
    const size_t bytes = static_cast<size_t>(stride) * static_cast<size_t>(height);
    const int fd = memfd_create("buzzel-frame", MFD_CLOEXEC);
    if (fd < 0)
        return nullptr;
    if (ftruncate(fd, static_cast<off_t>(bytes)) != 0) {
        close(fd);
        return nullptr;
    }
    void* pixels = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels == MAP_FAILED) {
        close(fd);
        return nullptr;
    }
    ShmBuffer* b = new ShmBuffer{};
    b->pixels = static_cast<unsigned char*>(pixels);
    b->width = width;
    b->height = height;
    b->stride = stride;
    // The pool is needed only to make the buffer, which keeps the memory.
    wl_shm_pool* pool = wl_shm_create_pool(g_shm, fd, static_cast<int32_t>(bytes));
    b->buffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_ARGB8888);
    wl_shm_pool_destroy(pool);
    close(fd);
    wl_buffer_add_listener(b->buffer, &BUFFER_LISTENER, b);
    b->cairo = cairo_image_surface_create_for_data(b->pixels, CAIRO_FORMAT_ARGB32, width, height, stride);
    if (cairo_surface_status(b->cairo) != CAIRO_STATUS_SUCCESS) {
        destroy_buffer(b);
        return nullptr;
    }
    return b;
}

void release_surface_frame(SurfaceFrame* frame)
{
    for (ShmBuffer* b : frame->buffers)
        destroy_buffer(b);
    frame->buffers.clear();
    frame->shown.clear();
    if (frame->callback != nullptr)
        wl_callback_destroy(frame->callback);
    frame->callback = nullptr;
}

static void on_frame_done(void* data, wl_callback* callback, uint32_t)
{
    SurfaceFrame* frame = static_cast<SurfaceFrame*>(data);
    wl_callback_destroy(callback);
    frame->callback = nullptr;
}

static const wl_callback_listener FRAME_LISTENER = {on_frame_done};

// The output's scale in 120ths: the preferred fractional scale where the surface has a viewport
// for it, else the output's integer scale.
static uint32_t surface_scale120(const WaylandOutput* out)
{
    if (out->viewport != nullptr && out->scale120 > 0)
        return out->scale120;
    return static_cast<uint32_t>(out->scale) * 120;
}

// A buffer released by the compositor, of the surface's current size; the buffers are made
// again, and everything damaged, when the size or the scale changed.
static ShmBuffer* free_buffer(WaylandOutput* out, int width, int height)
{
    SurfaceFrame* frame = &out->frame;
    if (!frame->buffers.empty() && (frame->buffers[0]->width != width || frame->buffers[0]->height != height)) {
        for (ShmBuffer* b : frame->buffers)
            destroy_buffer(b);
        frame->buffers.clear();
        frame->shown.clear();
        frame->fresh = true;
    }
    for (ShmBuffer* b : frame->buffers)
        if (!b->busy)
            return b;
    if (frame->buffers.size() >= MAX_BUFFERS)
        return nullptr;
    ShmBuffer* b = create_buffer(width, height);
    if (b != nullptr)
        frame->buffers.push_back(b);
    return b;
}

// Draws the flies into b as the output shows them, in buffer pixels at the output's scale so
// each sprite is made at that size rather than magnified; b->drawn gets each fly's box, empty for
// a fly not on this output.
static void draw_flies(ShmBuffer* b, const WaylandOutput* out, const Fly* swarm, int count,
                       cairo_surface_t* image)
{
    // The run's fly count never changes: this only gives a new buffer its empty boxes.
    b->drawn.resize(static_cast<size_t>(count), PixelRect{0, 0, 0, 0});
    const FlyCanvas canvas = {b->cairo, b->pixels, b->stride, b->width, b->height, out->x, out->y,
                              surface_scale120(out) / 120.0};
    g_placed.resize(static_cast<size_t>(count));
    place_swarm(canvas, swarm, count, g_placed.data());
    draw_swarm(canvas, g_placed.data(), count, image, b->drawn.data(), b->drawn.data(), nullptr);
}

static void present_output(WaylandOutput* out, const Fly* swarm, int count, cairo_surface_t* image)
{
    SurfaceFrame* frame = &out->frame;
    if (out->surface == nullptr || !out->configured || frame->callback != nullptr)
        return;
    const uint32_t scale120 = surface_scale120(out);
    const int width = buffer_length(out->surfaceWidth, scale120), height = buffer_length(out->surfaceHeight, scale120);
    if (width <= 0 || height <= 0)
        return;
    ShmBuffer* b = free_buffer(out, width, height);
    if (b == nullptr)
        return; // the compositor still holds every buffer: this surface skips a frame
    draw_flies(b, out, swarm, count, image);
    frame->shown.resize(b->drawn.size(), PixelRect{0, 0, 0, 0});
    // Each fly's old and new boxes overlap mostly: their union is one rectangle to damage, and
    // the compositor repaints fewer, larger pieces than it would for both.
    bool changed = frame->fresh;
    if (frame->fresh)
        wl_surface_damage_buffer(out->surface, 0, 0, width, height);
    for (size_t i = 0; i < b->drawn.size() && !frame->fresh; ++i) {
        const PixelRect r = union_rect(frame->shown[i], b->drawn[i]);
        if (r.w <= 0)
            continue;
        wl_surface_damage_buffer(out->surface, r.x, r.y, r.w, r.h);
        changed = true;
    }
    if (!changed)
        return; // no fly on this output, before or now: nothing to commit
    if (out->viewport == nullptr)
        wl_surface_set_buffer_scale(out->surface, out->scale);
    wl_surface_attach(out->surface, b->buffer, 0, 0);
    frame->callback = wl_surface_frame(out->surface);
    wl_callback_add_listener(frame->callback, &FRAME_LISTENER, frame);
    wl_surface_commit(out->surface);
    b->busy = true;
    frame->shown = b->drawn;
    frame->fresh = false;
}

void wayland_frame_update(const Fly* swarm, int count, cairo_surface_t* image)
{
    for (WaylandOutput* out : g_outputs)
        present_output(out, swarm, count, image);
    wl_display_flush(g_wlDisplay);
}

static VirtualScreen wayland_screen()
{
    return g_outputBounds;
}

static void wayland_present(cairo_surface_t* image)
{
    wayland_frame_update(flies, g_flyCount, image);
}

const FrameLoopShell WAYLAND_FRAME_LOOP = {wait_wayland_events, wayland_screen, wayland_present};
