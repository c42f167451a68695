// The outputs' bounding box and the buffer lengths at an output's scale.
#include "output_layout.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

// outputs_bounds gives the box that holds every output with a non-zero width and height. When no
// output has a size, or the box would be wider than an int holds, it returns false. Side by side,
// x runs from 0 to 1920 + 1280 = 3200 and the height is the larger one, 1080. Left of and above, x
// runs from -1280 to 1920 and y from -200 to 1080, giving 3200 by 1280.
TEST(OutputLayout, BoundsHoldEveryOutputThatHasASize)
{
    struct Case {
        const char* what;
        std::vector<VirtualScreen> outputs;
        bool found;
        VirtualScreen bounds;
    };
    const Case cases[] = {
        {"one output", {{0, 0, 1920, 1080}}, true, {0, 0, 1920, 1080}},
        {"side by side", {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}}, true, {0, 0, 3200, 1080}},
        {"left of and above the first", {{0, 0, 1920, 1080}, {-1280, -200, 1280, 1024}}, true, {-1280, -200, 3200, 1280}},
        {"with a gap between", {{0, 0, 100, 100}, {500, 300, 100, 100}}, true, {0, 0, 600, 400}},
        {"one inside another", {{0, 0, 1920, 1080}, {100, 100, 640, 480}}, true, {0, 0, 1920, 1080}},
        {"an output not sized yet is left out", {{0, 0, 0, 0}, {50, 60, 800, 600}}, true, {50, 60, 800, 600}},
        {"a zero height too", {{-5000, 0, 100, 0}, {0, 0, 10, 10}}, true, {0, 0, 10, 10}},
        {"no output", {}, false, {7, 7, 7, 7}},
        {"none with a size", {{0, 0, 0, 0}}, false, {7, 7, 7, 7}},
        {"wider than an int", {{INT_MIN, 0, 100, 100}, {INT_MAX - 100, 0, 100, 100}}, false, {7, 7, 7, 7}},
        {"as wide as an int holds", {{0, 0, INT_MAX, 10}}, true, {0, 0, INT_MAX, 10}},
    };
    for (const Case& c : cases) {
        // Starting at 7s lets a false result be checked as leaving the box untouched.
        VirtualScreen bounds{7, 7, 7, 7};
        EXPECT_EQ(outputs_bounds(c.outputs.data(), static_cast<int>(c.outputs.size()), &bounds), c.found) << c.what;
        EXPECT_EQ(bounds.x, c.bounds.x) << c.what;
        EXPECT_EQ(bounds.y, c.bounds.y) << c.what;
        EXPECT_EQ(bounds.width, c.bounds.width) << c.what;
        EXPECT_EQ(bounds.height, c.bounds.height) << c.what;
    }
}

// buffer_length scales a logical length by scale120/120, rounds half up and keeps the result in
// [0, INT_MAX]. For example, 1707 * 360 / 120 = 5121 and 1366 * 126 / 120 = 1434.3, which gives
// 1434. Lengths of zero or below give 0.
TEST(OutputLayout, BufferLengthAtIntegerAndFractionalScales)
{
    struct Case {
        int logical;
        uint32_t scale120;
        int length;
    };
    const Case cases[] = {
        {1920, 120, 1920},
        {1920, 240, 3840},  // integer scale 2: exactly twice
        {1707, 360, 5121},
        {1280, 180, 1920},  // 1.5
        {1281, 180, 1922},  // 1921.5 rounds half up
        {1, 150, 1},        // 1.25
        {2, 150, 3},        // 2.5 rounds up
        {1366, 126, 1434},  // 1.05: 1434.3
        {0, 240, 0},
        {-10, 240, 0},
        {INT_MAX, 240, INT_MAX},         // beyond an int
        {INT_MAX, 0xFFFFFFFFu, INT_MAX}, // the largest scale a compositor can send
    };
    for (const Case& c : cases)
        EXPECT_EQ(buffer_length(c.logical, c.scale120), c.length) << c.logical << " at " << c.scale120 << "/120";
}
