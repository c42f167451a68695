// The sprite cache's key: the nearest half-degree step of any angle, and one key per size and step.
#include "sprite_key.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

TEST(SpriteKey, AngleStepIsTheNearestHalfDegree)
{
    struct Case {
        float degrees;
        int step;
    };
    const Case cases[] = {
        {0.0f, 0},
        {0.5f, 1},
        {0.24f, 0},
        {0.26f, 1},
        {90.0f, 180},
        {359.5f, 719},
        {359.8f, 0}, // rounds up to a full turn: back to 0
        {360.0f, 0},
        {-0.5f, 719}, // negative angles turn the other way round
        {-90.0f, 540},
        {450.0f, 180}, // 90 more than a full turn
        {-720.0f, 0},
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {std::numeric_limits<float>::infinity(), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(angle_step(c.degrees), c.step) << c.degrees;
}

TEST(SpriteKey, EachSizeAndStepHasItsOwnKey)
{
    std::set<long long> keys;
    for (int size : {0, 1, 36, 255, 256, 100000})
        for (int step : {0, 1, ANGLE_STEPS / 2, ANGLE_STEPS - 1})
            EXPECT_TRUE(keys.insert(sprite_key(size, step)).second) << size << " " << step;
}
