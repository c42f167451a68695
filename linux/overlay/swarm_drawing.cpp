// The flies drawn into a frame; see swarm_drawing.h.
#include "swarm_drawing.h"

#include "fly_image.h"
#include "pixel_rects.h"

void place_swarm(const FlyCanvas& canvas, const Fly* swarm, int count, ScaledFly* placed)
{
    for (int i = 0; i < count; ++i)
        placed[i] = place_fly_scaled(swarm[i], canvas.originX, canvas.originY, canvas.scale);
}

void draw_swarm(const FlyCanvas& canvas, const ScaledFly* placed, int count, cairo_surface_t* image,
                const PixelRect* drawn, PixelRect* boxes, const uint8_t* still)
{
    // Every old box goes before any fly is drawn: a fly may now stand where another was.
    for (int i = 0; i < count; ++i) {
        if (still == nullptr || still[i] == 0)
            clear_pixel_rect(canvas.pixels, canvas.stride, drawn[i]);
    }
    cairo_t* cr = cairo_create(canvas.surface);
    for (int i = 0; i < count; ++i) {
        if (still != nullptr && still[i] != 0) {
            boxes[i] = drawn[i];
            continue;
        }
        const ScaledFly& fly = placed[i];
        // A fly wholly off the frame costs no drawing.
        boxes[i] = PixelRect{0, 0, 0, 0};
        if (clip_rect(fly_bounds(fly.place, fly.size), canvas.width, canvas.height).w > 0)
            boxes[i] = clip_rect(draw_fly_image(cr, image, fly.place, fly.size), canvas.width, canvas.height);
    }
    cairo_destroy(cr);
    cairo_surface_flush(canvas.surface);
}
