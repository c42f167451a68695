// The flies drawn with cairo into a premultiplied ARGB frame, for either display path: where they
// were is cleared, they are drawn where they are, and each fly's box is kept for the next frame.
#pragma once
#include <cairo.h>

#include "frame_geometry.h"
#include "swarm.h"

#include <cstdint>

// A frame the flies are drawn in: its pixels, cairo's view of them, and where it lies on the
// virtual screen at what scale.
struct FlyCanvas {
    cairo_surface_t* surface; // cairo's view of pixels
    uint8_t* pixels;          // ARGB32, premultiplied
    int stride, width, height;
    int originX, originY; // the screen point at frame pixel (0, 0)
    double scale;         // frame pixels a screen pixel
};

// Places each of the count flies of swarm in the canvas, into placed.
void place_swarm(const FlyCanvas& canvas, const Fly* swarm, int count, ScaledFly* placed);

// Clears drawn[0..count) (each fly's box as last drawn in this frame), draws the count flies
// placed (place_swarm) from image and writes each fly's new box, clipped, into boxes: empty for a
// fly off the frame. A fly marked in still (null: none is) is left as it was drawn, its box kept.
// drawn and boxes may be the same array.
void draw_swarm(const FlyCanvas& canvas, const ScaledFly* placed, int count, cairo_surface_t* image,
                const PixelRect* drawn, PixelRect* boxes, const uint8_t* still);
