// Sending the window's shape: nothing when it is the same as the last one sent (flies sitting
// still); else the union of the old and the new outline, then the old one cut down to the new one
// a few flies at a time. The server repaints what one request uncovers beneath as the box around all of it
// once that has more than a few rectangles: one request for the whole screen would make every
// window beneath repaint nearly the whole screen each frame.
#include "shape.h"

#include "overlay_window.h"
#include "window_shape.h"

#include <X11/extensions/shape.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

// Frames between two trims of the cover kept while blended: about five seconds. Each reshape of a
// composited window costs the server about as much as a frame's drawing.
static const int COVER_TRIM_TICKS = 300;
// Pixels the blended cover reaches beyond each fly's box when it is sent: a fly walks that far
// before the cover has to grow again, so the window is reshaped far less often.
static const int COVER_MARGIN = 32;

static WindowShape g_shape{};           // the core's shape and its scratch memory
static XRectangle* g_rects = nullptr;   // the shape as the server takes it
static XRectangle* g_sent = nullptr;    // the last shape sent, g_sentCount rectangles; while blended,
                                        // those sent since the last trim (up to twice the budget)
static int g_sentCount = -1;            // -1 before the first shape is sent
static int g_ticksSinceTrim = 0;        // frames since the blended cover was last made to fit
static PixelRect* g_kept = nullptr;     // one fly's step: the shape inside its boxes and all outside
static XRectangle* g_keptX = nullptr;   // the same as the server takes it
static PixelRect* g_reach = nullptr;    // the flies' boxes widened by COVER_MARGIN on each side

bool shape_create(int flyCount)
{
    g_rects = static_cast<XRectangle*>(std::malloc(sizeof(XRectangle) * SHAPE_RECT_BUDGET));
    g_sent = static_cast<XRectangle*>(std::malloc(sizeof(XRectangle) * 2 * SHAPE_RECT_BUDGET));
    g_kept = static_cast<PixelRect*>(std::malloc(sizeof(PixelRect) * (SHAPE_RECT_BUDGET + 4)));
    g_keptX = static_cast<XRectangle*>(std::malloc(sizeof(XRectangle) * (SHAPE_RECT_BUDGET + 4)));
    g_reach = static_cast<PixelRect*>(std::malloc(sizeof(PixelRect) * static_cast<size_t>(std::max(flyCount, 1))));
    if (g_rects != nullptr && g_sent != nullptr && g_kept != nullptr && g_keptX != nullptr && g_reach != nullptr &&
        window_shape_create(&g_shape, flyCount))
        return true;
    shape_destroy();
    return false;
}

void shape_destroy()
{
    window_shape_destroy(&g_shape);
    std::free(g_rects);
    std::free(g_sent);
    std::free(g_kept);
    std::free(g_keptX);
    std::free(g_reach);
    g_rects = nullptr;
    g_sent = nullptr;
    g_kept = nullptr;
    g_keptX = nullptr;
    g_reach = nullptr;
    g_sentCount = -1;
}

static XRectangle to_x(const PixelRect& r)
{
    return XRectangle{static_cast<short>(r.x), static_cast<short>(r.y), static_cast<unsigned short>(r.w),
                      static_cast<unsigned short>(r.h)};
}

static bool same_as_sent(const XRectangle* rects, int count)
{
    return count == g_sentCount &&
           (count == 0 || std::memcmp(rects, g_sent, sizeof(XRectangle) * static_cast<size_t>(count)) == 0);
}

static void remember_sent(const XRectangle* rects, int count)
{
    if (count > 0)
        std::memcpy(g_sent, rects, sizeof(XRectangle) * static_cast<size_t>(count));
    g_sentCount = count;
}

static void send_whole(XRectangle* rects, int count)
{
    if (same_as_sent(rects, count))
        return;
    XShapeCombineRectangles(g_display, g_window, ShapeBounding, 0, 0, rects, count, ShapeSet, YXBanded);
    remember_sent(rects, count);
}

// The new outline in steps: it is added whole (nothing is uncovered), then cut to inside the old
// and new boxes of the flies of each grid cell, where alone it can have shrunk.
static void send_in_steps(int w, int h, const PixelRect* oldBoxes, const PixelRect* boxes, int boxCount,
                          const uint8_t* still)
{
    if (same_as_sent(g_rects, g_shape.count))
        return;
    XShapeCombineRectangles(g_display, g_window, ShapeBounding, 0, 0, g_rects, g_shape.count, ShapeUnion,
                            YXBanded);
    const int steps = step_boxes(&g_shape, oldBoxes, boxes, boxCount, still);
    for (int i = 0; i < steps; ++i) {
        const int kept = keep_outside_box(g_shape.rects, g_shape.count, g_shape.steps[i], w, h, g_kept);
        for (int k = 0; k < kept; ++k)
            g_keptX[k] = to_x(g_kept[k]);
        XShapeCombineRectangles(g_display, g_window, ShapeBounding, 0, 0, g_keptX, kept, ShapeIntersect, Unsorted);
    }
    remember_sent(g_rects, g_shape.count);
}

static bool inside_sent(const XRectangle& r)
{
    for (int i = 0; i < g_sentCount; ++i) {
        const XRectangle& s = g_sent[i];
        if (s.x <= r.x && s.y <= r.y && r.x + r.width <= s.x + s.width && r.y + r.height <= s.y + s.height)
            return true;
    }
    return false;
}

// The cover of the flies' boxes widened by COVER_MARGIN, into g_rects: what is sent while blended.
static void make_wide_cover(int w, int h, const PixelRect* boxes, int boxCount)
{
    for (int i = 0; i < boxCount; ++i) {
        const PixelRect& b = boxes[i];
        g_reach[i] = b.w > 0 && b.h > 0 ? PixelRect{b.x - COVER_MARGIN, b.y - COVER_MARGIN, b.w + 2 * COVER_MARGIN,
                                                    b.h + 2 * COVER_MARGIN}
                                        : b;
    }
    make_cover_shape(&g_shape, w, h, g_reach, boxCount);
    for (int i = 0; i < g_shape.count; ++i)
        g_rects[i] = to_x(g_shape.rects[i]);
}

// While blended, the cover only grows (when a fly reaches a cell it does not hold, by the cells
// around every fly's widened box) and is made to fit the flies again once every COVER_TRIM_TICKS.
static void send_cover(bool whole, int w, int h, const PixelRect* boxes, int boxCount)
{
    bool grows = false;
    for (int i = 0; i < g_shape.count && !grows; ++i)
        grows = !inside_sent(g_rects[i]);
    if (whole || ++g_ticksSinceTrim >= COVER_TRIM_TICKS) {
        g_ticksSinceTrim = 0;
        make_wide_cover(w, h, boxes, boxCount);
        send_whole(g_rects, g_shape.count);
        return;
    }
    if (!grows)
        return;
    make_wide_cover(w, h, boxes, boxCount);
    if (g_sentCount + g_shape.count > 2 * SHAPE_RECT_BUDGET) {
        g_ticksSinceTrim = 0;
        send_whole(g_rects, g_shape.count);
        return;
    }
    // The window's shape is the union of the rectangles sent since the last trim.
    XShapeCombineRectangles(g_display, g_window, ShapeBounding, 0, 0, g_rects, g_shape.count, ShapeUnion, YXBanded);
    std::memcpy(g_sent + g_sentCount, g_rects, sizeof(XRectangle) * static_cast<size_t>(g_shape.count));
    g_sentCount += g_shape.count;
}

void shape_to_flies(bool blended, bool whole, const uint8_t* bgra, int stride, int w, int h,
                    const PixelRect* oldBoxes, const PixelRect* boxes, int boxCount, const uint8_t* still)
{
    if (blended)
        make_cover_shape(&g_shape, w, h, boxes, boxCount);
    else
        make_outline_shape(&g_shape, bgra, stride, w, h, boxes, boxCount);
    for (int i = 0; i < g_shape.count; ++i)
        g_rects[i] = to_x(g_shape.rects[i]);
    if (blended)
        send_cover(whole, w, h, boxes, boxCount);
    else if (whole)
        send_whole(g_rects, g_shape.count);
    else
        send_in_steps(w, h, oldBoxes, boxes, boxCount, still);
}

bool outline_past_budget()
{
    return g_shape.rowsPerBand > 1;
}

void shape_empty()
{
    XShapeCombineRectangles(g_display, g_window, ShapeBounding, 0, 0, nullptr, 0, ShapeSet, YXBanded);
    g_sentCount = 0;
}
