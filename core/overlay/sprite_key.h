// Which turned copy of the fly the sprite cache draws a fly from: its size and its angle in
// half-degree steps, which look the same as exact angles at any size the cache holds.
#pragma once

constexpr int ANGLE_STEPS = 720;

// The step of a clockwise rotation of degrees (any value, negative too), rounded to the nearest:
// 0 to ANGLE_STEPS - 1, a full turn coming back to 0;
// 0 for an angle that is not finite.
int angle_step(float degrees);

// The cache's key of a fly size size (>= 0) at angle step step.
long long sprite_key(int size, int step);
