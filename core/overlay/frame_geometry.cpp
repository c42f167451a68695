// Frame placement of the fly image; see frame_geometry.h.
#include "frame_geometry.h"

#include <cmath>

// Subtracts the frame's origin: a fly at screen x 50 on a screen whose left edge ox is -1920 lands
// at frame x 1970.
FramePointF to_frame(float x, float y, int ox, int oy)
{
    return FramePointF{x - static_cast<float>(ox), y - static_cast<float>(oy)};
}

FlyPlacement place_fly_image(float fx, float fy, float drawAngle, int size)
{
    FlyPlacement p;
    // For an odd size the square reaches one pixel further right and down than left and up: size
    // 21 gives half 10, so columns left to left + 20 with the pivot at left + 10.
    p.half = size / 2;
    // Truncation, not flooring: a fly just left of the frame still starts at column 0.
    p.left = static_cast<int>(fx - static_cast<float>(p.half));
    p.top = static_cast<int>(fy - static_cast<float>(p.half));
    p.pivotX = p.left + p.half;
    p.pivotY = p.top + p.half;
    // Radians to degrees plus a quarter turn: drawAngle 0 gives 90, drawAngle pi/2 gives 180.
    p.degrees = static_cast<float>(90.0 + (180.0 * static_cast<double>(drawAngle)) / 3.141592653589793);
    return p;
}

FlyPlacement place_fly(const Fly& fly, int ox, int oy)
{
    const FramePointF centre = to_frame(fly.x, fly.y, ox, oy);
    return place_fly_image(centre.x, centre.y, fly.drawAngle, fly.size);
}

ScaledFly place_fly_scaled(const Fly& fly, int ox, int oy, double scale)
{
    // The side is rounded to whole pixels, and the centre is scaled only after the origin is taken
    // off: size 20 at scale 1.25 gives a 25-pixel side and half 12.
    const int size = static_cast<int>(std::lround(fly.size * scale));
    const FramePointF logical = to_frame(fly.x, fly.y, ox, oy);
    return ScaledFly{place_fly_image(static_cast<float>(logical.x * scale), static_cast<float>(logical.y * scale),
                                     fly.drawAngle, size),
                     size};
}

PixelRect fly_bounds(const FlyPlacement& place, int size)
{
    // The square reaches size - half past the pivot on its far sides; turned, its corners lie
    // at most that times sqrt(2) away.
    const long long reach = static_cast<long long>(size) - place.half;
    // Rounds reach times 1.4143 up, then adds one pixel for filtering: size 20 with half 10 gives
    // (141430 + 9999) / 10000 = 15, so r is 16 and the box is 33 pixels wide.
    const int r = static_cast<int>((reach * 14143 + 9999) / 10000) + 1;
    return PixelRect{place.pivotX - r, place.pivotY - r, 2 * r + 1, 2 * r + 1};
}

PixelRect clip_rect(PixelRect r, int w, int h)
{
    // The edges are summed in 64 bits, so x + w cannot overflow; {-5, 10, 20, 8} in a 100 x 100
    // frame gives {0, 10, 15, 8}.
    const long long left = r.x > 0 ? r.x : 0;
    const long long top = r.y > 0 ? r.y : 0;
    long long right = static_cast<long long>(r.x) + r.w;
    long long bottom = static_cast<long long>(r.y) + r.h;
    if (right > w)
        right = w;
    if (bottom > h)
        bottom = h;
    if (r.w <= 0 || r.h <= 0 || right <= left || bottom <= top)
        return PixelRect{0, 0, 0, 0};
    return PixelRect{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                     static_cast<int>(bottom - top)};
}

PixelRect union_rect(PixelRect a, PixelRect b)
{
    // When both inputs are empty, b comes back, so the result is empty too.
    if (a.w <= 0 || a.h <= 0)
        return b;
    if (b.w <= 0 || b.h <= 0)
        return a;
    const int left = a.x < b.x ? a.x : b.x;
    const int top = a.y < b.y ? a.y : b.y;
    const int right = a.x + a.w > b.x + b.w ? a.x + a.w : b.x + b.w;
    const int bottom = a.y + a.h > b.y + b.h ? a.y + a.h : b.y + b.h;
    return PixelRect{left, top, right - left, bottom - top};
}
