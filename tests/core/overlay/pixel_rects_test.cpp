// Rectangles of an ARGB frame: clearing exactly the rectangle, and the box of the pixels that show.
#include "pixel_rects.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A w x h frame with rows stride bytes apart (padding included), every byte fill.
struct Frame {
    int w, h, stride;
    std::vector<uint8_t> bytes;
    Frame(int w_, int h_, int stride_, uint8_t fill) : w(w_), h(h_), stride(stride_), bytes(static_cast<size_t>(stride_) * h_, fill) {}
    uint32_t pixel(int x, int y) const
    {
        uint32_t p;
        std::memcpy(&p, bytes.data() + y * stride + 4 * x, 4);
        return p;
    }
    void set(int x, int y, uint32_t p) { std::memcpy(bytes.data() + y * stride + 4 * x, &p, 4); }
};

} // namespace

TEST(PixelRects, ClearsTheRectangleAndNothingElse)
{
    const PixelRect cases[] = {
        {2, 1, 3, 2},  // inside
        {0, 0, 7, 5},  // the whole frame
        {6, 4, 1, 1},  // the last pixel
        {0, 2, 7, 1},  // a full row
        {3, 3, 0, 2},  // empty: nothing
        {3, 3, 2, -1}, // empty: nothing
    };
    for (const PixelRect& r : cases) {
        Frame frame(7, 5, 32, 0xAB); // 4 bytes of padding a row, which must survive
        clear_pixel_rect(frame.bytes.data(), frame.stride, r);
        for (int y = 0; y < frame.h; ++y)
            for (int x = 0; x < frame.w; ++x) {
                const bool inside = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
                EXPECT_EQ(frame.pixel(x, y), inside ? 0u : 0xABABABABu) << x << "," << y;
            }
        for (int y = 0; y < frame.h; ++y)
            for (int i = 28; i < 32; ++i)
                EXPECT_EQ(frame.bytes[static_cast<size_t>(y * frame.stride + i)], 0xAB);
    }
}

TEST(PixelRects, InkBoxHoldsEveryPixelWithAlpha)
{
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> inked; // pixels given alpha
        uint32_t pixel;
        PixelRect box;
    };
    const Case cases[] = {
        {"nothing inked", {}, 0, {0, 0, 0, 0}},
        {"colour without alpha does not show", {{3, 2}}, 0x00FFFFFFu, {0, 0, 0, 0}},
        {"one pixel, alpha 1", {{3, 2}}, 0x01000000u, {3, 2, 1, 1}},
        {"the corners", {{0, 0}, {8, 5}}, 0xFF000000u, {0, 0, 9, 6}},
        {"scattered", {{5, 1}, {2, 4}, {6, 3}}, 0x80402010u, {2, 1, 5, 4}},
        {"a column", {{4, 0}, {4, 5}}, 0xFF000000u, {4, 0, 1, 6}},
    };
    for (const Case& c : cases) {
        Frame frame(9, 6, 40, 0);
        for (const auto& xy : c.inked)
            frame.set(xy.first, xy.second, c.pixel);
        // Padding past the last column is not a pixel, whatever it holds.
        for (int y = 0; y < frame.h; ++y)
            std::memset(frame.bytes.data() + y * frame.stride + 36, 0xFF, 4);
        const PixelRect box = ink_box(frame.bytes.data(), frame.stride, frame.w, frame.h);
        EXPECT_EQ(box.x, c.box.x) << c.what;
        EXPECT_EQ(box.y, c.box.y) << c.what;
        EXPECT_EQ(box.w, c.box.w) << c.what;
        EXPECT_EQ(box.h, c.box.h) << c.what;
    }
}
