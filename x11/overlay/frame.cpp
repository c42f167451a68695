// The frame buffer and its presentation on the overlay window, in whatever format the window has.
#include "frame.h"

#include "frame_geometry.h"
#include "overlay_window.h"
#include "run_end.h"
#include "settings.h"
#include "shape.h"
#include "still_flies.h"
#include "swarm_drawing.h"

#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/socket.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

static XImage* g_image = nullptr;        // the frame as the server takes it, in the window's format
static XShmSegmentInfo g_shm;            // the shared segment when g_useShm
static bool g_useShm = false;            // pixels go through MIT-SHM, not the connection
static GC g_gc = nullptr;                // plain copy GC for putting the image
static uint8_t* g_pixels = nullptr;      // the frame's ARGB32 pixels, drawn by cairo
static int g_stride = 0;                 // bytes a row of g_pixels
static bool g_convert = false;           // the window's format is not ARGB32: g_pixels are its own
static cairo_surface_t* g_surface = nullptr; // cairo's view of g_pixels
static PixelRect* g_drawn = nullptr;     // each fly's box in the frame as last drawn
static PixelRect* g_boxes = nullptr;     // each fly's box this tick
static ScaledFly* g_placed = nullptr;    // each fly as last drawn
static ScaledFly* g_placing = nullptr;   // each fly as placed this tick (the two swap after it)
static uint8_t* g_still = nullptr;       // the flies this tick leaves as they were drawn
static StillFlies g_stillFinder{};       // the scratch that finds them
static int g_boxCapacity = 0;            // flies the arrays hold
static bool g_reshapeWhole = true;       // the window's shape is not this frame's last outline
static bool g_halfRate = false;          // the last frame was an outline past its budget: send every second tick
static bool g_tickSkipped = false;       // the last tick sent nothing

// Shared memory only with a server on this machine (a local socket): a server elsewhere would
// attach a segment of its own that has the same id. Any failure falls back to XPutImage.
static bool server_is_local()
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    return getpeername(ConnectionNumber(g_display), reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
           address.ss_family == AF_UNIX;
}

static bool create_shm_image(int w, int h)
{
    int opcode, event, error, major, minor;
    Bool pixmaps;
    // Asked by name first: Xlib's own query prints a warning when the extension is missing.
    if (!server_is_local() || !XQueryExtension(g_display, "MIT-SHM", &opcode, &event, &error) ||
        !XShmQueryVersion(g_display, &major, &minor, &pixmaps))
        return false;
    g_image = XShmCreateImage(g_display, g_visual, static_cast<unsigned>(g_depth), ZPixmap, nullptr, &g_shm,
                              static_cast<unsigned>(w), static_cast<unsigned>(h));
    if (g_image == nullptr)
        return false;
    const size_t bytes = static_cast<size_t>(g_image->bytes_per_line) * static_cast<size_t>(h);
    g_shm.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (g_shm.shmid >= 0) {
        g_shm.shmaddr = static_cast<char*>(shmat(g_shm.shmid, nullptr, 0));
        g_shm.readOnly = False;
        if (g_shm.shmaddr != reinterpret_cast<char*>(-1)) {
            g_image->data = g_shm.shmaddr;
            XSync(g_display, False);
            take_x_error();
            XShmAttach(g_display, &g_shm);
            XSync(g_display, False);
            shmctl(g_shm.shmid, IPC_RMID, nullptr); // goes away with the last detach
            if (take_x_error() == 0)
                return true;
            shmdt(g_shm.shmaddr);
        } else {
            shmctl(g_shm.shmid, IPC_RMID, nullptr);
        }
    }
    g_image->data = nullptr;
    XDestroyImage(g_image);
    g_image = nullptr;
    return false;
}

static bool create_plain_image(int w, int h)
{
    g_image = XCreateImage(g_display, g_visual, static_cast<unsigned>(g_depth), ZPixmap, 0, nullptr,
                           static_cast<unsigned>(w), static_cast<unsigned>(h), 32, 0);
    if (g_image == nullptr)
        return false;
    g_image->data = static_cast<char*>(std::calloc(static_cast<size_t>(g_image->bytes_per_line), static_cast<size_t>(h)));
    if (g_image->data != nullptr)
        return true;
    XDestroyImage(g_image);
    g_image = nullptr;
    return false;
}

// ARGB32 as cairo draws it, in this machine's byte order: the window's pixels can be the frame's.
static bool is_argb32(const XImage* image)
{
    const uint32_t one = 1;
    const int hostOrder = *reinterpret_cast<const uint8_t*>(&one) == 1 ? LSBFirst : MSBFirst;
    return image->bits_per_pixel == 32 && image->red_mask == 0xff0000 && image->green_mask == 0xff00 &&
           image->blue_mask == 0xff && image->byte_order == hostOrder;
}

static void destroy_image()
{
    if (g_surface != nullptr)
        cairo_surface_destroy(g_surface);
    g_surface = nullptr;
    if (g_convert)
        std::free(g_pixels);
    g_pixels = nullptr;
    g_convert = false;
    if (g_image == nullptr)
        return;
    if (g_useShm) {
        XShmDetach(g_display, &g_shm);
        XSync(g_display, False);
        shmdt(g_shm.shmaddr);
        g_image->data = nullptr;
    }
    XDestroyImage(g_image); // frees the plain pixels with the image
    g_image = nullptr;
}

// The image in the window's format and, where that is not ARGB32, a frame of its own to draw in.
static bool create_image(int w, int h)
{
    g_useShm = create_shm_image(w, h);
    if (!g_useShm && !create_plain_image(w, h))
        return false;
    std::memset(g_image->data, 0, static_cast<size_t>(g_image->bytes_per_line) * h);
    g_convert = !is_argb32(g_image);
    if (g_convert) {
        g_stride = 4 * w;
        g_pixels = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(g_stride), static_cast<size_t>(h)));
        if (g_pixels == nullptr) {
            destroy_image();
            return false;
        }
    } else {
        g_stride = g_image->bytes_per_line;
        g_pixels = reinterpret_cast<uint8_t*>(g_image->data);
    }
    g_surface = cairo_image_surface_create_for_data(g_pixels, CAIRO_FORMAT_ARGB32, w, h, g_stride);
    if (cairo_surface_status(g_surface) == CAIRO_STATUS_SUCCESS)
        return true;
    destroy_image();
    return false;
}

const char* frame_create(int flyCount)
{
    const size_t boxes = static_cast<size_t>(flyCount > 0 ? flyCount : 1);
    g_drawn = static_cast<PixelRect*>(std::calloc(boxes, sizeof(PixelRect)));
    g_boxes = static_cast<PixelRect*>(std::calloc(boxes, sizeof(PixelRect)));
    g_placed = static_cast<ScaledFly*>(std::calloc(boxes, sizeof(ScaledFly)));
    g_placing = static_cast<ScaledFly*>(std::calloc(boxes, sizeof(ScaledFly)));
    g_still = static_cast<uint8_t*>(std::calloc(boxes, 1));
    if (g_drawn == nullptr || g_boxes == nullptr || g_placed == nullptr || g_placing == nullptr ||
        g_still == nullptr || !still_flies_create(&g_stillFinder, flyCount) || !shape_create(flyCount))
        return "malloc(frame boxes) failed";
    g_boxCapacity = flyCount;
    if (g_visual->c_class != TrueColor)
        return "the X screen has no TrueColor visual to draw the flies in";
    if (!create_image(g_screen.width, g_screen.height))
        return "cannot allocate the frame";
    g_gc = XCreateGC(g_display, g_window, 0, nullptr);
    return nullptr;
}

bool frame_resize()
{
    destroy_image();
    for (int i = 0; i < g_boxCapacity; ++i)
        g_drawn[i] = PixelRect{0, 0, 0, 0};
    g_reshapeWhole = true;
    g_halfRate = false; // the window has the new size now: the next tick fills it
    return create_image(g_screen.width, g_screen.height);
}

// The window's pixel for an ARGB32 pixel: its colour as it shows over black, scaled into each of
// the visual's masks.
static unsigned long visual_pixel(uint32_t argb, const XImage* image)
{
    unsigned long pixel = 0;
    const unsigned long masks[3] = {image->red_mask, image->green_mask, image->blue_mask};
    for (int c = 0; c < 3; ++c) {
        const unsigned long mask = masks[c];
        if (mask == 0)
            continue;
        int shift = 0;
        while (((mask >> shift) & 1) == 0)
            ++shift;
        const unsigned long top = mask >> shift;
        const unsigned long value = (argb >> (16 - 8 * c)) & 0xff;
        pixel |= ((value * top + 127) / 255) << shift;
    }
    return pixel;
}

// Converts a rectangle of the frame into the image where the window's format is not ARGB32.
static void convert_rect(const PixelRect& r)
{
    for (int y = r.y; y < r.y + r.h; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(g_pixels + static_cast<long>(y) * g_stride);
        for (int x = r.x; x < r.x + r.w; ++x)
            XPutPixel(g_image, x, y, visual_pixel(row[x], g_image));
    }
}

static void put_rect(const PixelRect& r)
{
    if (r.w <= 0 || r.h <= 0)
        return;
    if (g_convert)
        convert_rect(r);
    if (g_useShm)
        XShmPutImage(g_display, g_window, g_gc, g_image, r.x, r.y, r.x, r.y, static_cast<unsigned>(r.w),
                     static_cast<unsigned>(r.h), False);
    else
        XPutImage(g_display, g_window, g_gc, g_image, r.x, r.y, r.x, r.y, static_cast<unsigned>(r.w),
                  static_cast<unsigned>(r.h));
}

void frame_update(const Fly* swarm, int count, cairo_surface_t* image)
{
    const FlyCanvas canvas = {g_surface, g_pixels, g_stride, g_screen.width, g_screen.height,
                              g_screen.x, g_screen.y, 1.0};
    // A window mapped again or made anew, or blended from now on, has lost its pixels or never
    // had them: every fly is sent, the still ones too.
    const bool modeChanged = set_window_blending(g_composited);
    const bool whole = modeChanged || g_reshapeWhole;
    place_swarm(canvas, swarm, count, g_placing);
    if (whole)
        std::memset(g_still, 0, static_cast<size_t>(count));
    else
        find_still_flies(&g_stillFinder, g_placed, g_placing, g_drawn, count, g_screen.width, g_screen.height,
                         g_still);
    draw_swarm(canvas, g_placing, count, image, g_drawn, g_boxes, g_still);
    // The shape goes first: pixels put where the window does not show yet would be clipped away.
    shape_to_flies(g_composited, whole, g_pixels, g_stride, g_screen.width, g_screen.height, g_drawn, g_boxes,
                   count, g_still);
    g_reshapeWhole = false;
    g_halfRate = !g_composited && outline_past_budget();
    if (modeChanged && g_composited) {
        put_rect(PixelRect{0, 0, g_screen.width, g_screen.height}); // the window's pixels were never blended
    } else {
        for (int i = 0; i < count; ++i) {
            if (g_still[i] == 0)
                put_rect(union_rect(g_drawn[i], g_boxes[i]));
        }
    }
    for (int i = 0; i < count; ++i)
        g_drawn[i] = g_boxes[i];
    std::swap(g_placed, g_placing);
    // The server reads the shared pixels while it handles the puts: wait, so the next tick's
    // drawing cannot change them under it.
    XSync(g_display, False);
}

void frame_destroy()
{
    destroy_image();
    if (g_gc != nullptr)
        XFreeGC(g_display, g_gc);
    g_gc = nullptr;
    shape_destroy();
    still_flies_destroy(&g_stillFinder);
    std::free(g_drawn);
    std::free(g_boxes);
    std::free(g_placed);
    std::free(g_placing);
    std::free(g_still);
    g_drawn = nullptr;
    g_boxes = nullptr;
    g_placed = nullptr;
    g_placing = nullptr;
    g_still = nullptr;
    g_boxCapacity = 0;
}

// Raises the window when another may have covered it, and follows the root's size: the flies of
// this tick already walk the new screen; those left outside bounce back in.
static VirtualScreen x11_screen()
{
    keep_on_top();
    if (follow_screen_size() && !frame_resize())
        end_run_failed("cannot allocate the frame for the new screen size");
    return g_screen;
}

// Without a compositing manager, each of a frame's reshape steps costs the server work in
// proportion to the whole shape, and past its budget the shape is as large as it gets: the flies
// then move on screen every second tick (about 31 times a second), which halves that cost. A
// manager that comes or goes is followed on the next tick.
static void x11_present(cairo_surface_t* image)
{
    g_tickSkipped = g_halfRate && !g_composited && !g_tickSkipped;
    if (!g_tickSkipped)
        frame_update(flies, g_flyCount, image);
}

const FrameLoopShell X11_FRAME_LOOP = {wait_x11_events, x11_screen, x11_present};
