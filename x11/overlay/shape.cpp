// Sending the window's shape: one request a frame at most, none when the shape is the same as the
// last one sent (flies sitting still), since every reshape makes the server recompute and repaint
// what it uncovers beneath.
#include "shape.h"

#include "overlay_window.h"
#include "window_shape.h"

#include <X11/extensions/shape.h>

#include <cstdlib>
#include <cstring>

static WindowShape g_shape{};           // the core's shape and its scratch memory
static XRectangle* g_rects = nullptr;   // the shape as the server takes it
static XRectangle* g_sent = nullptr;    // the last shape sent, g_sentCount rectangles
static int g_sentCount = -1;            // -1 before the first shape is sent

bool shape_create(int flyCount)
{
    g_rects = static_cast<XRectangle*>(std::malloc(sizeof(XRectangle) * SHAPE_RECT_BUDGET));
    g_sent = static_cast<XRectangle*>(std::malloc(sizeof(XRectangle) * SHAPE_RECT_BUDGET));
    if (g_rects != nullptr && g_sent != nullptr && window_shape_create(&g_shape, flyCount))
        return true;
    shape_destroy();
    return false;
}

void shape_destroy()
{
    window_shape_destroy(&g_shape);
    std::free(g_rects);
    std::free(g_sent);
    g_rects = nullptr;
    g_sent = nullptr;
    g_sentCount = -1;
}

static void send(XRectangle* rects, int count)
{
    const size_t bytes = sizeof(XRectangle) * static_cast<size_t>(count);
    if (count == g_sentCount && (count == 0 || std::memcmp(rects, g_sent, bytes) == 0))
        return;
    XShapeCombineRectangles(g_display, g_window, ShapeBounding, 0, 0, rects, count, ShapeSet, YXBanded);
    if (count > 0)
        std::memcpy(g_sent, rects, bytes);
    g_sentCount = count;
}

void shape_to_flies(bool blended, const uint8_t* bgra, int stride, int w, int h, const PixelRect* boxes,
                    int boxCount)
{
    if (blended)
        make_cover_shape(&g_shape, w, h, boxes, boxCount);
    else
        make_outline_shape(&g_shape, bgra, stride, w, h, boxes, boxCount);
    for (int i = 0; i < g_shape.count; ++i) {
        const PixelRect& r = g_shape.rects[i];
        g_rects[i] = XRectangle{static_cast<short>(r.x), static_cast<short>(r.y), static_cast<unsigned short>(r.w),
                                static_cast<unsigned short>(r.h)};
    }
    send(g_rects, g_shape.count);
}

void shape_empty()
{
    send(nullptr, 0);
}
