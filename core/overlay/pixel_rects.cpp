// Rectangle passes over an ARGB frame; see pixel_rects.h.
#include "pixel_rects.h"

#include <cstddef>
#include <cstring>

void clear_pixel_rect(uint8_t* argb, int stride, PixelRect r)
{
    if (r.w <= 0 || r.h <= 0)
        return;
    // Row offsets are computed in ptrdiff_t, so y * stride cannot overflow an int; each row clears
    // 4 * w bytes starting at column x.
    for (int y = r.y; y < r.y + r.h; ++y)
        std::memset(argb + static_cast<ptrdiff_t>(y) * stride + 4 * static_cast<ptrdiff_t>(r.x), 0,
                    4 * static_cast<size_t>(r.w));
}

PixelRect ink_box(const uint8_t* argb, int stride, int w, int h)
{
    int left = w, top = h, right = -1, bottom = -1;
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = argb + static_cast<ptrdiff_t>(y) * stride;
        for (int x = 0; x < w; ++x) {
            uint32_t pixel;
            // memcpy reads the four bytes as one native-order 32-bit word, which puts alpha in the
            // top byte, and it has no alignment requirement on row.
            std::memcpy(&pixel, row + 4 * x, 4);
            if ((pixel >> 24) == 0)
                continue;
            left = x < left ? x : left;
            right = x > right ? x : right;
            top = y < top ? y : top;
            // Rows are scanned from top to bottom, so the last row with ink is the bottom.
            bottom = y;
        }
    }
    // right still at -1 means that no pixel had a nonzero alpha.
    if (right < 0)
        return PixelRect{0, 0, 0, 0};
    return PixelRect{left, top, right - left + 1, bottom - top + 1};
}
