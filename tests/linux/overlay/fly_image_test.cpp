// The fly drawn by the Linux program: it faces the way it walks, from an image whose head points up.
#include "fly_image.h"
#include "frame_geometry.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace {

// A 144-pixel image whose upper half (the head) is red and lower half blue, all opaque.
cairo_surface_t* two_colour_fly()
{
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 144, 144);
    cairo_t* cr = cairo_create(image);
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_rectangle(cr, 0, 0, 144, 72);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0, 0, 1);
    cairo_rectangle(cr, 0, 72, 144, 72);
    cairo_fill(cr);
    cairo_destroy(cr);
    return image;
}

// The centre of the pixels that are mostly of the channel at byte offset channel (BGRA).
void centroid(cairo_surface_t* frame, int channel, double* x, double* y)
{
    cairo_surface_flush(frame);
    const unsigned char* data = cairo_image_surface_get_data(frame);
    const int stride = cairo_image_surface_get_stride(frame);
    double sx = 0, sy = 0, n = 0;
    for (int row = 0; row < cairo_image_surface_get_height(frame); ++row)
        for (int col = 0; col < cairo_image_surface_get_width(frame); ++col) {
            const unsigned char* p = data + row * stride + 4 * col;
            if (p[channel] > 200 && p[2 - channel] < 50) {
                sx += col;
                sy += row;
                n += 1;
            }
        }
    ASSERT_GT(n, 0);
    *x = sx / n;
    *y = sy / n;
}

} // namespace

// Drawn at 0, 90 and 180 degrees (east, south, west on screen), the head leads.
TEST(FlyImage, FacesTheWayItWalks)
{
    const struct {
        float drawAngle;
        double dx, dy;
    } cases[] = {{0.0f, 1, 0}, {1.5707964f, 0, 1}, {3.1415927f, -1, 0}};
    for (const auto& c : cases) {
        cairo_surface_t* image = two_colour_fly();
        cairo_surface_t* frame = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 200, 200);
        cairo_t* cr = cairo_create(frame);
        draw_fly_image(cr, image, place_fly_image(100.0f, 100.0f, c.drawAngle, 60), 60);
        cairo_destroy(cr);
        double redX, redY, blueX, blueY;
        centroid(frame, 2, &redX, &redY);
        centroid(frame, 0, &blueX, &blueY);
        const double hx = redX - blueX, hy = redY - blueY, length = std::hypot(hx, hy);
        EXPECT_GT(length, 20) << c.drawAngle;
        EXPECT_NEAR(hx / length, c.dx, 0.05) << c.drawAngle;
        EXPECT_NEAR(hy / length, c.dy, 0.05) << c.drawAngle;
        cairo_surface_destroy(frame);
        release_fly_image(image);
    }
}
