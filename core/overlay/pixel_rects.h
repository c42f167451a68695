// Rectangles of a 32-bit premultiplied ARGB frame (cairo's image layout, and the compositors':
// four bytes a pixel, alpha in the top byte, rows stride bytes apart): clearing one, and the box
// of the pixels that show.
#pragma once
#include "frame_geometry.h"

#include <cstdint>

// Makes the pixels of r fully transparent; r lies inside the frame (clip it first), and an empty
// r clears nothing.
void clear_pixel_rect(uint8_t* argb, int stride, PixelRect r);

// The tight box of the pixels whose alpha is not 0 in a w x h frame; empty (all 0) when there is none.
PixelRect ink_box(const uint8_t* argb, int stride, int w, int h);
