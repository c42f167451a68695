// The Wayland overlay: globals bound from the registry by interface name, one WaylandOutput per
// wl_output kept in g_outputs as outputs come and go, and a layer surface on each that takes no
// input: an empty input region, no keyboard, exclusive zone -1, on the overlay layer.
#include "overlay_window.h"

#include "fractional-scale-v1-client-protocol.h"
#include "output_layout.h"
#include "run_end.h"
#include "viewporter-client-protocol.h"
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#include "xdg-output-unstable-v1-client-protocol.h"

#include <poll.h>
#include <time.h>

#include <climits>
#include <cstdlib>
#include <cstring>

wl_display* g_wlDisplay = nullptr;
wl_compositor* g_compositor = nullptr;
wl_shm* g_shm = nullptr;
std::vector<WaylandOutput*> g_outputs;
VirtualScreen g_outputBounds = {0, 0, 0, 0};

static wl_registry* g_registry = nullptr;                    // the globals' announcements
static uint32_t g_compositorVersion = 0;                     // version of wl_compositor offered
static zwlr_layer_shell_v1* g_layerShell = nullptr;          // the layer surfaces' maker
static zxdg_output_manager_v1* g_xdgOutputManager = nullptr; // logical output rectangles
static wp_viewporter* g_viewporter = nullptr;                // buffer size apart from surface size
static wp_fractional_scale_manager_v1* g_fractionalScale = nullptr; // preferred fractional scales
static bool g_surfacesWanted = false; // create_wayland_surfaces ran: new outputs get a surface too

// Damage in buffer pixels, which the frame uses, came with version 4.
static const uint32_t COMPOSITOR_VERSION = 4;
// Version 3 has the destroy request; nothing later is used.
static const uint32_t LAYER_SHELL_VERSION = 3;
// Version 4 adds name and description, which are handled; version 3 the release request.
static const uint32_t OUTPUT_VERSION = 4;
// Version 3 sends wl_output.done instead of its own done.
static const uint32_t XDG_OUTPUT_VERSION = 3;
// A name that no compositor gives a layer or a meaning of its own.
static const char LAYER_NAMESPACE[] = "buzzel";

const char* wayland_display_name()
{
    const char* name = std::getenv("WAYLAND_DISPLAY");
    return name != nullptr ? name : "";
}

static uint32_t lower(uint32_t a, uint32_t b)
{
    return a < b ? a : b;
}

// --- outputs --------------------------------------------------------------------------------------

static void make_layer_surface(WaylandOutput* out);
static void update_output_bounds();

// The rectangle as sent becomes the output's; without xdg-output it is the mode at the output's
// scale, at the position wl_output gave.
static void apply_output_geometry(WaylandOutput* out)
{
    if (out->xdgOutput == nullptr && out->modeWidth > 0) {
        out->pendingWidth = out->modeWidth / out->scale;
        out->pendingHeight = out->modeHeight / out->scale;
    }
    if (out->pendingWidth <= 0 || out->pendingHeight <= 0)
        return;
    out->x = out->pendingX;
    out->y = out->pendingY;
    out->width = out->pendingWidth;
    out->height = out->pendingHeight;
    update_output_bounds();
    if (g_surfacesWanted && out->surface == nullptr && out->layerSurface == nullptr)
        make_layer_surface(out);
}

static void on_output_geometry(void* data, wl_output*, int32_t x, int32_t y, int32_t, int32_t, int32_t,
                               const char*, const char*, int32_t)
{
    WaylandOutput* out = static_cast<WaylandOutput*>(data);
    if (out->xdgOutput != nullptr)
        return;
    out->pendingX = x;
    out->pendingY = y;
}

static void on_output_mode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t)
{
    WaylandOutput* out = static_cast<WaylandOutput*>(data);
    if (flags & WL_OUTPUT_MODE_CURRENT) {
        out->modeWidth = width;
        out->modeHeight = height;
    }
}

static void on_output_done(void* data, wl_output*)
{
    apply_output_geometry(static_cast<WaylandOutput*>(data));
}

static void on_output_scale(void* data, wl_output*, int32_t factor)
{
    static_cast<WaylandOutput*>(data)->scale = factor > 0 ? factor : 1;
}

static void on_output_name(void*, wl_output*, const char*) {}
static void on_output_description(void*, wl_output*, const char*) {}

static const wl_output_listener OUTPUT_LISTENER = {on_output_geometry, on_output_mode, on_output_done,
                                                   on_output_scale, on_output_name, on_output_description};

static void on_logical_position(void* data, zxdg_output_v1*, int32_t x, int32_t y)
{
    WaylandOutput* out = static_cast<WaylandOutput*>(data);
    out->pendingX = x;
    out->pendingY = y;
}

static void on_logical_size(void* data, zxdg_output_v1*, int32_t width, int32_t height)
{
    WaylandOutput* out = static_cast<WaylandOutput*>(data);
    out->pendingWidth = width;
    out->pendingHeight = height;
}

static void on_xdg_output_done(void* data, zxdg_output_v1*)
{
    apply_output_geometry(static_cast<WaylandOutput*>(data));
}

static void on_xdg_output_name(void*, zxdg_output_v1*, const char*) {}
static void on_xdg_output_description(void*, zxdg_output_v1*, const char*) {}

static const zxdg_output_v1_listener XDG_OUTPUT_LISTENER = {on_logical_position, on_logical_size,
                                                            on_xdg_output_done, on_xdg_output_name,
                                                            on_xdg_output_description};

static void watch_logical_geometry(WaylandOutput* out)
{
    if (g_xdgOutputManager == nullptr || out->xdgOutput != nullptr)
        return;
    out->xdgOutput = zxdg_output_manager_v1_get_xdg_output(g_xdgOutputManager, out->output);
    zxdg_output_v1_add_listener(out->xdgOutput, &XDG_OUTPUT_LISTENER, out);
}

static void add_output(uint32_t name, uint32_t version)
{
    WaylandOutput* out = new WaylandOutput{};
    out->name = name;
    out->scale = 1;
    out->output = static_cast<wl_output*>(
        wl_registry_bind(g_registry, name, &wl_output_interface, lower(version, OUTPUT_VERSION)));
    wl_output_add_listener(out->output, &OUTPUT_LISTENER, out);
    watch_logical_geometry(out);
    g_outputs.push_back(out);
}

// Destroys the output's layer surface and its buffers; the output stays without one.
static void destroy_layer_surface(WaylandOutput* out)
{
    release_surface_frame(&out->frame);
    if (out->fractional != nullptr)
        wp_fractional_scale_v1_destroy(out->fractional);
    if (out->viewport != nullptr)
        wp_viewport_destroy(out->viewport);
    if (out->layerSurface != nullptr)
        zwlr_layer_surface_v1_destroy(out->layerSurface);
    if (out->surface != nullptr)
        wl_surface_destroy(out->surface);
    out->fractional = nullptr;
    out->viewport = nullptr;
    out->layerSurface = nullptr;
    out->surface = nullptr;
    out->configured = false;
}

static void destroy_output(WaylandOutput* out)
{
    destroy_layer_surface(out);
    if (out->xdgOutput != nullptr)
        zxdg_output_v1_destroy(out->xdgOutput);
    if (wl_output_get_version(out->output) >= WL_OUTPUT_RELEASE_SINCE_VERSION)
        wl_output_release(out->output);
    else
        wl_output_destroy(out->output);
    delete out;
}

static void remove_output(uint32_t name)
{
    for (size_t i = 0; i < g_outputs.size(); ++i) {
        if (g_outputs[i]->name != name)
            continue;
        destroy_output(g_outputs[i]);
        g_outputs.erase(g_outputs.begin() + static_cast<long>(i));
        update_output_bounds();
        return;
    }
}

// --- the registry ---------------------------------------------------------------------------------

static void on_global(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t version)
{
    if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
        g_compositorVersion = version;
        g_compositor = static_cast<wl_compositor*>(
            wl_registry_bind(registry, name, &wl_compositor_interface, lower(version, COMPOSITOR_VERSION)));
    } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
        g_shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    } else if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0) {
        g_layerShell = static_cast<zwlr_layer_shell_v1*>(
            wl_registry_bind(registry, name, &zwlr_layer_shell_v1_interface, lower(version, LAYER_SHELL_VERSION)));
    } else if (std::strcmp(interface, zxdg_output_manager_v1_interface.name) == 0) {
        g_xdgOutputManager = static_cast<zxdg_output_manager_v1*>(wl_registry_bind(
            registry, name, &zxdg_output_manager_v1_interface, lower(version, XDG_OUTPUT_VERSION)));
        for (WaylandOutput* out : g_outputs)
            watch_logical_geometry(out);
    } else if (std::strcmp(interface, wp_viewporter_interface.name) == 0) {
        g_viewporter = static_cast<wp_viewporter*>(wl_registry_bind(registry, name, &wp_viewporter_interface, 1));
    } else if (std::strcmp(interface, wp_fractional_scale_manager_v1_interface.name) == 0) {
        g_fractionalScale = static_cast<wp_fractional_scale_manager_v1*>(
            wl_registry_bind(registry, name, &wp_fractional_scale_manager_v1_interface, 1));
    } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
        add_output(name, version);
    }
}

static void on_global_remove(void*, wl_registry*, uint32_t name)
{
    remove_output(name);
}

static const wl_registry_listener REGISTRY_LISTENER = {on_global, on_global_remove};

bool wayland_connect()
{
    g_wlDisplay = wl_display_connect(nullptr);
    if (g_wlDisplay == nullptr)
        return false;
    g_registry = wl_display_get_registry(g_wlDisplay);
    wl_registry_add_listener(g_registry, &REGISTRY_LISTENER, nullptr);
    // The first round trip brings the globals, the second the outputs' geometry and scale.
    if (wl_display_roundtrip(g_wlDisplay) < 0 || wl_display_roundtrip(g_wlDisplay) < 0) {
        wayland_disconnect();
        return false;
    }
    return true;
}

bool wayland_usable()
{
    return g_layerShell != nullptr && g_shm != nullptr && g_compositor != nullptr &&
           g_compositorVersion >= COMPOSITOR_VERSION;
}

VirtualScreen read_wayland_geometry()
{
    update_output_bounds();
    return g_outputBounds;
}

static void update_output_bounds()
{
    // With no output known the virtual screen stays as it was: the flies keep their places until
    // an output comes back.
    std::vector<VirtualScreen> rects;
    for (const WaylandOutput* out : g_outputs)
        rects.push_back(VirtualScreen{out->x, out->y, out->width, out->height});
    outputs_bounds(rects.data(), static_cast<int>(rects.size()), &g_outputBounds);
}

// --- layer surfaces -------------------------------------------------------------------------------

static void on_configure(void* data, zwlr_layer_surface_v1* layerSurface, uint32_t serial, uint32_t width,
                         uint32_t height)
{
    WaylandOutput* out = static_cast<WaylandOutput*>(data);
    zwlr_layer_surface_v1_ack_configure(layerSurface, serial);
    // Anchored to all edges the surface covers the output; a compositor that leaves the size to
    // the client gets the output's.
    const int w = width > 0 && width <= INT_MAX ? static_cast<int>(width) : out->width;
    const int h = height > 0 && height <= INT_MAX ? static_cast<int>(height) : out->height;
    if (w != out->surfaceWidth || h != out->surfaceHeight) {
        out->surfaceWidth = w;
        out->surfaceHeight = h;
        if (out->viewport != nullptr)
            wp_viewport_set_destination(out->viewport, w, h);
    }
    out->configured = true;
}

// The compositor will not show the surface again (its output was switched off, for one).
static void on_closed(void* data, zwlr_layer_surface_v1*)
{
    destroy_layer_surface(static_cast<WaylandOutput*>(data));
}

static const zwlr_layer_surface_v1_listener LAYER_SURFACE_LISTENER = {on_configure, on_closed};

static void on_preferred_scale(void* data, wp_fractional_scale_v1*, uint32_t scale)
{
    static_cast<WaylandOutput*>(data)->scale120 = scale;
}

static const wp_fractional_scale_v1_listener FRACTIONAL_SCALE_LISTENER = {on_preferred_scale};

static void make_layer_surface(WaylandOutput* out)
{
    out->surface = wl_compositor_create_surface(g_compositor);
    // No rectangles: no pointer or touch event ever lands on the surface, flies included.
    wl_region* empty = wl_compositor_create_region(g_compositor);
    wl_surface_set_input_region(out->surface, empty);
    wl_region_destroy(empty);
    if (g_fractionalScale != nullptr && g_viewporter != nullptr) {
        out->viewport = wp_viewporter_get_viewport(g_viewporter, out->surface);
        out->fractional = wp_fractional_scale_manager_v1_get_fractional_scale(g_fractionalScale, out->surface);
        wp_fractional_scale_v1_add_listener(out->fractional, &FRACTIONAL_SCALE_LISTENER, out);
    }
    out->layerSurface = zwlr_layer_shell_v1_get_layer_surface(g_layerShell, out->surface, out->output,
                                                               ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, LAYER_NAMESPACE);
    zwlr_layer_surface_v1_add_listener(out->layerSurface, &LAYER_SURFACE_LISTENER, out);
    zwlr_layer_surface_v1_set_size(out->layerSurface, 0, 0);
    zwlr_layer_surface_v1_set_anchor(out->layerSurface,
                                     ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                                         ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
    zwlr_layer_surface_v1_set_exclusive_zone(out->layerSurface, -1);
    zwlr_layer_surface_v1_set_keyboard_interactivity(out->layerSurface,
                                                     ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE);
    out->frame.fresh = true;
    // Committed without a buffer: the compositor answers with the first configure.
    wl_surface_commit(out->surface);
}

bool create_wayland_surfaces()
{
    g_surfacesWanted = true;
    for (WaylandOutput* out : g_outputs)
        if (out->width > 0 && out->surface == nullptr)
            make_layer_surface(out);
    return wl_display_roundtrip(g_wlDisplay) >= 0;
}

// --- events ---------------------------------------------------------------------------------------

// The compositor ended the connection or it broke: the run cannot go on.
[[noreturn]] static void compositor_gone()
{
    end_run_failed("lost the connection to the Wayland compositor");
}

bool wait_wayland_events(int stopFd, int64_t timeoutNs)
{
    // Events already queued would not wake poll: they are handled first.
    while (wl_display_prepare_read(g_wlDisplay) != 0)
        if (wl_display_dispatch_pending(g_wlDisplay) < 0)
            compositor_gone();
    // A full socket leaves the rest for later (EAGAIN); a lost connection shows in poll or the read.
    wl_display_flush(g_wlDisplay);
    pollfd fds[2] = {{wl_display_get_fd(g_wlDisplay), POLLIN, 0}, {stopFd, POLLIN, 0}};
    const timespec timeout{static_cast<time_t>(timeoutNs / 1000000000), static_cast<long>(timeoutNs % 1000000000)};
    if (ppoll(fds, 2, &timeout, nullptr) <= 0) {
        wl_display_cancel_read(g_wlDisplay);
        return true;
    }
    if (fds[1].revents & POLLIN) {
        wl_display_cancel_read(g_wlDisplay);
        return false;
    }
    if (fds[0].revents & POLLIN) {
        if (wl_display_read_events(g_wlDisplay) < 0)
            compositor_gone();
    } else {
        wl_display_cancel_read(g_wlDisplay);
    }
    if (fds[0].revents & (POLLERR | POLLHUP))
        compositor_gone();
    if (wl_display_dispatch_pending(g_wlDisplay) < 0)
        compositor_gone();
    return true;
}

void wayland_disconnect()
{
    if (g_wlDisplay == nullptr)
        return;
    for (WaylandOutput* out : g_outputs)
        destroy_output(out);
    g_outputs.clear();
    if (g_fractionalScale != nullptr)
        wp_fractional_scale_manager_v1_destroy(g_fractionalScale);
    if (g_viewporter != nullptr)
        wp_viewporter_destroy(g_viewporter);
    if (g_xdgOutputManager != nullptr)
        zxdg_output_manager_v1_destroy(g_xdgOutputManager);
    // Before version 3 the layer shell has no destroy request: only the client's object goes.
    if (g_layerShell != nullptr && zwlr_layer_shell_v1_get_version(g_layerShell) >= ZWLR_LAYER_SHELL_V1_DESTROY_SINCE_VERSION)
        zwlr_layer_shell_v1_destroy(g_layerShell);
    else if (g_layerShell != nullptr)
        wl_proxy_destroy(reinterpret_cast<wl_proxy*>(g_layerShell));
    if (g_shm != nullptr)
        wl_shm_destroy(g_shm);
    if (g_compositor != nullptr)
        wl_compositor_destroy(g_compositor);
    if (g_registry != nullptr)
        wl_registry_destroy(g_registry);
    wl_display_flush(g_wlDisplay);
    wl_display_disconnect(g_wlDisplay);
    g_wlDisplay = nullptr;
    g_registry = nullptr;
    g_compositor = nullptr;
    g_shm = nullptr;
    g_layerShell = nullptr;
    g_xdgOutputManager = nullptr;
    g_viewporter = nullptr;
    g_fractionalScale = nullptr;
    g_compositorVersion = 0;
    g_surfacesWanted = false;
}
