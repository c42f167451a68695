// The sprite cache's key; see sprite_key.h.
#include "sprite_key.h"

#include <cmath>

int angle_step(float degrees)
{
    double turns = std::fmod(static_cast<double>(degrees) / 360.0, 1.0);
    if (!std::isfinite(turns))
        return 0; // lround has no answer for it
    if (turns < 0)
        turns += 1.0;
    return static_cast<int>(std::lround(turns * ANGLE_STEPS)) % ANGLE_STEPS;
}

long long sprite_key(int size, int step)
{
    return static_cast<long long>(size) * ANGLE_STEPS + step;
}
