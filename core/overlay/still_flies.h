// The flies a frame need not draw again: a fly placed exactly as when it was last drawn (a paused
// one) keeps its pixels, unless another fly's clearing or drawing reaches them. Such a fly costs
// no clearing, no drawing and nothing sent. Pure code.
#pragma once
#include "frame_geometry.h"

#include <cstdint>

// Scratch memory for a number of flies, allocated once so that no frame allocates.
struct StillFlies {
    int capacity;
    PixelRect* reach; // each fly's old box and new bounds together: what its clearing and drawing touch
    int* order;       // the flies by the left edge of their reach
};

// Allocates the scratch for up to capacity flies; false (and nothing held) when out of memory.
bool still_flies_create(StillFlies* finder, int capacity);

// Frees what still_flies_create allocated; does nothing for scratch never allocated.
void still_flies_destroy(StillFlies* finder);

// Sets still[i] to 1 for each of the count flies (at most the capacity) that was drawn as last[i]
// into the box drawn[i] (not empty) and is placed the same now (now[i]), and whose box meets no
// other fly's old box or new bounds (clipped to the w x h frame); sets it to 0 for the others.
void find_still_flies(StillFlies* finder, const ScaledFly* last, const ScaledFly* now, const PixelRect* drawn,
                      int count, int w, int h, uint8_t* still);
