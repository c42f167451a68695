// The overlay window's bounding shape as the X server gets it: made each frame by the core
// (window_shape.h) from the frame and the flies' boxes, and sent only when it changed.
#pragma once
#include "frame_geometry.h"

#include <cstdint>

// Allocates what the shape needs for up to flyCount flies; false when out of memory.
bool shape_create(int flyCount);

// Frees it; does nothing when never created.
void shape_destroy();

// Shapes the window to this frame's flies: without blending to their outline (the pixels at least
// half covered), with it to the grid cells around their boxes. The w x h BGRA frame (stride bytes a
// row) is transparent outside the boxes; oldBoxes are the flies' boxes of the last frame, inside
// which alone the outline can have shrunk; flies marked in still were left as they were. whole:
// the last shape was not an outline of these flies (the first frame, blending changed, the screen
// changed size).
void shape_to_flies(bool blended, bool whole, const uint8_t* bgra, int stride, int w, int h,
                    const PixelRect* oldBoxes, const PixelRect* boxes, int boxCount, const uint8_t* still);

// True when the last outline took rows several at a time: the flies' exact outline would pass the
// rectangle budget.
bool outline_past_budget();

// Shapes the window (a new one too) to nothing: it shows nothing and the screen beneath shows whole.
void shape_empty();
