// The outputs of a display that gives each its own rectangle and scale: the virtual screen as
// their bounding box, and the buffer pixels a logical length takes at an output's scale.
#pragma once
#include "swarm.h"

#include <cstdint>

// The bounding box of the outputs whose width and height are above 0, in bounds; false (bounds
// untouched) when there is none, or when the box would be wider or taller than an int holds.
bool outputs_bounds(const VirtualScreen* outputs, int count, VirtualScreen* bounds);

// A logical length in buffer pixels at a scale of scale120 / 120, rounded half up as compositors
// round it; an integer scale s is scale120 = 120 * s and gives logical * s exactly.
// No length (0 or less) gives 0; lengths beyond an int come back as INT_MAX, which no buffer can be.
int buffer_length(int logical, uint32_t scale120);
