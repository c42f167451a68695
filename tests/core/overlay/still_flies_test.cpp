// Which flies a frame leaves alone: placed as last drawn, and out of every other fly's reach.
#include "still_flies.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

ScaledFly at(int x, int y, float degrees = 0.0f, int size = 20)
{
    return ScaledFly{FlyPlacement{size / 2, x - size / 2, y - size / 2, x, y, degrees}, size};
}

PixelRect box_of(const ScaledFly& f)
{
    return clip_rect(fly_bounds(f.place, f.size), 1000, 1000);
}

// Fly 0 is the one looked at, sitting at (500, 500); fly 1 is another; expected: whether fly 0 is
// still.
struct Case {
    const char* name;
    ScaledFly last0, now0;
    PixelRect drawn0;
    ScaledFly last1, now1;
    bool sameOther; // fly 1 drawn where it was placed last (else it was off the frame)
    bool still;
};

} // namespace

TEST(StillFlies, AFlyIsLeftAloneOnlyWhenNothingOfItOrNearItChanges)
{
    const ScaledFly home = at(500, 500), far = at(100, 100), farther = at(104, 100);
    const Case cases[] = {
        {"paused, alone", home, home, box_of(home), far, farther, true, true},
        {"moved a pixel", home, at(501, 500), box_of(home), far, farther, true, false},
        {"turned", home, at(500, 500, 1.0f), box_of(home), far, farther, true, false},
        {"other size", home, at(500, 500, 0.0f, 22), box_of(home), far, farther, true, false},
        {"never drawn", home, home, PixelRect{0, 0, 0, 0}, far, farther, true, false},
        {"another walks into its box", home, home, box_of(home), far, at(530, 500), true, false},
        {"another leaves its box", home, home, box_of(home), at(530, 500), far, true, false},
        {"another sits in its box too", home, home, box_of(home), at(530, 500), at(530, 500), true, false},
        {"another passes just clear of it", home, home, box_of(home), at(545, 500), at(546, 500), true, true},
        {"another appears on the frame near it", home, home, box_of(home), at(530, 500), at(530, 500), false, false},
    };
    for (const Case& c : cases) {
        StillFlies finder{};
        ASSERT_TRUE(still_flies_create(&finder, 2));
        const ScaledFly last[] = {c.last0, c.last1}, now[] = {c.now0, c.now1};
        const PixelRect drawn[] = {c.drawn0, c.sameOther ? box_of(c.last1) : PixelRect{0, 0, 0, 0}};
        uint8_t still[2] = {9, 9};
        find_still_flies(&finder, last, now, drawn, 2, 1000, 1000, still);
        EXPECT_EQ(still[0] != 0, c.still) << c.name;
        still_flies_destroy(&finder);
    }
}

// Among many flies spread over the frame (the search sorts them by their left edge), exactly the
// paused ones with no neighbour in reach are found.
TEST(StillFlies, ManyFliesEachJudgedByItsOwnNeighbours)
{
    const int n = 40;
    std::vector<ScaledFly> last, now;
    std::vector<PixelRect> drawn;
    std::vector<bool> expected;
    for (int i = 0; i < n; ++i) {
        // Rows of flies 100 pixels apart, out of each other's reach; every third one walks, and
        // fly 20 walks onto fly 21.
        const ScaledFly f = at(50 + (i % 8) * 100, 50 + (i / 8) * 100);
        last.push_back(f);
        now.push_back(i % 3 == 0 ? at(f.place.pivotX + 2, f.place.pivotY) : f);
        drawn.push_back(box_of(f));
        expected.push_back(i % 3 != 0);
    }
    now[20] = at(last[21].place.pivotX - 10, last[21].place.pivotY);
    expected[20] = false;
    expected[21] = false;
    StillFlies finder{};
    ASSERT_TRUE(still_flies_create(&finder, n));
    std::vector<uint8_t> still(n, 9);
    find_still_flies(&finder, last.data(), now.data(), drawn.data(), n, 1000, 1000, still.data());
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(still[i] != 0, expected[i]) << "fly " << i;
    still_flies_destroy(&finder);
}
