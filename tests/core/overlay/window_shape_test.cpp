// The window's shape: the exact outline at the threshold, taller bands that only ever show less,
// the budget kept frame after frame, and the cover of grid cells kept while blended.
#include "window_shape.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A frame drawn from text rows: '#' is alpha 255, '+' alpha 100, 'T' the threshold (128), 't' one
// below it (127), anything else 0.
struct TextFrame {
    int w, h;
    std::vector<uint8_t> bgra;
    explicit TextFrame(const std::vector<std::string>& rows)
        : w(static_cast<int>(rows[0].size())), h(static_cast<int>(rows.size())), bgra(rows.size() * rows[0].size() * 4)
    {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const char c = rows[y][x];
                bgra[(y * w + x) * 4 + 3] = c == '#' ? 255 : c == '+' ? 100 : c == 'T' ? 128 : c == 't' ? 127 : 0;
            }
    }
};

// A shape for a handful of boxes, freed with the fixture.
struct Shape : WindowShape {
    Shape() { EXPECT_TRUE(window_shape_create(this, 16)); }
    ~Shape() { window_shape_destroy(this); }
    std::vector<PixelRect> list(int n) const { return std::vector<PixelRect>(rects, rects + n); }
};

// The rectangles painted back into text, '#' where covered; fails on any pixel covered twice.
std::vector<std::string> paint(const std::vector<PixelRect>& rects, int w, int h)
{
    std::vector<std::string> rows(h, std::string(w, '.'));
    for (const PixelRect& r : rects)
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) {
                EXPECT_EQ(rows[y][x], '.') << "covered twice at " << x << "," << y;
                rows[y][x] = '#';
            }
    return rows;
}

// Sorted by top then left; one band's rectangles share top and height and neither overlap nor
// touch; bands do not overlap.
void expect_banded(const std::vector<PixelRect>& rects)
{
    for (size_t i = 1; i < rects.size(); ++i) {
        const PixelRect& a = rects[i - 1];
        const PixelRect& b = rects[i];
        if (a.y == b.y) {
            EXPECT_EQ(a.h, b.h) << i;
            EXPECT_LT(a.x + a.w, b.x) << i;
        } else {
            EXPECT_GE(b.y, a.y + a.h) << i;
        }
    }
}

const std::vector<std::string> FLY = {
    "..........",
    "..##..#...",
    "..##.###..",
    "..##.###..",
    "....+.....",
    "...####...",
    "..........",
};

} // namespace

TEST(WindowShape, ExactOutlineCoversThePixelsAtTheThresholdInBands)
{
    const TextFrame frame(FLY);
    const PixelRect everything{0, 0, frame.w, frame.h};
    Shape shape;
    const int n = outline_rects(&shape, frame.bgra.data(), frame.w * 4, frame.w, frame.h, &everything, 1, 128, 1);
    expect_banded(shape.list(n));
    EXPECT_EQ(paint(shape.list(n), frame.w, frame.h), (std::vector<std::string>{
                                                          "..........",
                                                          "..##..#...",
                                                          "..##.###..",
                                                          "..##.###..",
                                                          "..........",
                                                          "...####...",
                                                          "..........",
                                                      }));
    // Rows 2 and 3 are alike: one band of two rectangles.
    EXPECT_EQ(n, 5);
}

// A pixel whose alpha equals the threshold shows; one just below it does not.
TEST(WindowShape, ThresholdIsInclusive)
{
    struct Case {
        const char* row;
        const char* shown;
    };
    const Case cases[] = {
        {"..TT..", "..##.."},
        {"..tt..", "......"},
        {".tTTt.", "..##.."},
        {"T....t", "#....."},
    };
    for (const Case& c : cases) {
        const TextFrame frame({c.row});
        const PixelRect everything{0, 0, frame.w, 1};
        Shape shape;
        const int n = outline_rects(&shape, frame.bgra.data(), frame.w * 4, frame.w, 1, &everything, 1,
                                    SHAPE_THRESHOLD, 1);
        EXPECT_EQ(paint(shape.list(n), frame.w, 1)[0], c.shown) << c.row;
    }
}

// Only the boxes are read, clipped to the frame; overlapping boxes give each pixel once, and two
// boxes that touch over one run give one rectangle a row, not two.
TEST(WindowShape, BoxesAreClippedAndJoined)
{
    const TextFrame frame(FLY);
    const PixelRect boxes[] = {{-3, 1, 7, 2}, {3, 0, 5, 3}, {6, 5, 100, 100}, {20, 20, 5, 5}};
    Shape shape;
    int n = outline_rects(&shape, frame.bgra.data(), frame.w * 4, frame.w, frame.h, boxes, 4, 128, 1);
    expect_banded(shape.list(n));
    EXPECT_EQ(paint(shape.list(n), frame.w, frame.h), (std::vector<std::string>{
                                                          "..........",
                                                          "..##..#...",
                                                          "..##.###..",
                                                          "..........",
                                                          "..........",
                                                          "......#...",
                                                          "..........",
                                                      }));

    const TextFrame wedge({"##########", ".########.", "..######.."});
    const PixelRect halves[] = {{5, 0, 5, 3}, {0, 0, 5, 3}};
    n = outline_rects(&shape, wedge.bgra.data(), wedge.w * 4, wedge.w, wedge.h, halves, 2, 128, 1);
    const std::vector<PixelRect> expected = {{0, 0, 10, 1}, {1, 1, 8, 1}, {2, 2, 6, 1}};
    ASSERT_EQ(n, 3);
    for (int i = 0; i < n; ++i)
        EXPECT_TRUE(shape.rects[i].x == expected[i].x && shape.rects[i].y == expected[i].y &&
                    shape.rects[i].w == expected[i].w && shape.rects[i].h == expected[i].h)
            << i;
}

// Taller bands start at multiples of their height and show a column only where every row of the
// band reaches the threshold: never a pixel the exact outline leaves out, in fewer rectangles.
TEST(WindowShape, TallerBandsOnlyShowLess)
{
    const TextFrame frame(FLY);
    const PixelRect everything{0, 0, frame.w, frame.h};
    Shape shape;
    const int n = outline_rects(&shape, frame.bgra.data(), frame.w * 4, frame.w, frame.h, &everything, 1, 128, 2);
    expect_banded(shape.list(n));
    EXPECT_EQ(paint(shape.list(n), frame.w, frame.h), (std::vector<std::string>{
                                                          "..........",
                                                          "..........",
                                                          "..##.###..",
                                                          "..##.###..",
                                                          "..........",
                                                          "..........",
                                                          "..........",
                                                      }));
    EXPECT_EQ(n, 2);
}

namespace {

// A frame of 300 small soft discs, whose exact outline needs far more rectangles than the budget.
struct DottedFrame {
    int w = 400, h = 300;
    std::vector<uint8_t> bgra = std::vector<uint8_t>(static_cast<size_t>(400 * 300 * 4));
    DottedFrame()
    {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int dx = x % 20 - 10, dy = y % 20 - 10, d2 = dx * dx + dy * dy;
                bgra[(y * w + x) * 4 + 3] = d2 <= 36 ? 255 : d2 <= 64 ? static_cast<uint8_t>(60 + d2) : 0;
            }
    }
};

} // namespace

// Frame after frame the shape keeps within the budget and shows no pixel below the threshold; when
// the flies thin out again, it comes back to the exact outline within a few frames.
TEST(WindowShape, BudgetKeptByShowingLess)
{
    const DottedFrame busy;
    const PixelRect everything{0, 0, busy.w, busy.h};
    Shape shape;
    ASSERT_EQ(outline_rects(&shape, busy.bgra.data(), busy.w * 4, busy.w, busy.h, &everything, 1, SHAPE_THRESHOLD, 1),
              -1);
    for (int frame = 0; frame < 5; ++frame) {
        make_outline_shape(&shape, busy.bgra.data(), busy.w * 4, busy.w, busy.h, &everything, 1);
        ASSERT_LE(shape.count, SHAPE_RECT_BUDGET);
        EXPECT_GT(shape.count, 0);
        EXPECT_GT(shape.rowsPerBand, 1);
        for (int i = 0; i < shape.count; ++i) {
            const PixelRect& r = shape.rects[i];
            for (int y = r.y; y < r.y + r.h; ++y)
                for (int x = r.x; x < r.x + r.w; ++x)
                    ASSERT_GE(busy.bgra[(y * busy.w + x) * 4 + 3], SHAPE_THRESHOLD) << x << "," << y;
        }
    }
    const TextFrame sparse(FLY);
    const PixelRect all{0, 0, sparse.w, sparse.h};
    for (int frame = 0; frame < 40 && shape.rowsPerBand > 1; ++frame)
        make_outline_shape(&shape, sparse.bgra.data(), sparse.w * 4, sparse.w, sparse.h, &all, 1);
    EXPECT_EQ(shape.rowsPerBand, 1);
    EXPECT_EQ(shape.count, 5);
}

// While blended, the shape is the grid cells the boxes touch, clipped to the frame; cells that
// touch make one run, alike rows of cells one band.
TEST(WindowShape, CoverIsTheCellsTheBoxesTouch)
{
    Shape shape;
    const int c = COVER_CELL / 32; // the layout below is drawn for cells of 32 pixels
    const PixelRect boxes[] = {
        {10 * c, 10 * c, 20 * c, 20 * c}, {40 * c, 5 * c, 10 * c, 10 * c}, {100 * c, 70 * c, 30 * c, 5 * c},
        {-20 * c, 90 * c, 25 * c, 40 * c}};
    make_cover_shape(&shape, 140 * c, 100 * c, boxes, 4);
    expect_banded(shape.list(shape.count));
    const std::vector<PixelRect> expected = {
        {0, 0, 64 * c, 32 * c}, {0, 64 * c, 32 * c, 32 * c}, {96 * c, 64 * c, 44 * c, 32 * c}, {0, 96 * c, 32 * c, 4 * c}};
    ASSERT_EQ(shape.count, 4);
    for (int i = 0; i < shape.count; ++i)
        EXPECT_TRUE(shape.rects[i].x == expected[i].x && shape.rects[i].y == expected[i].y &&
                    shape.rects[i].w == expected[i].w && shape.rects[i].h == expected[i].h)
            << i << ": " << shape.rects[i].x << "," << shape.rects[i].y << " " << shape.rects[i].w << "x"
            << shape.rects[i].h;
}

// Past the budget the cells grow: the cover still holds every box.
TEST(WindowShape, CoverPastTheBudgetTakesLargerCells)
{
    const int side = 2048;
    std::vector<PixelRect> boxes;
    for (int y = 0; y < side; y += 2 * COVER_CELL)
        for (int x = 0; x < side; x += 2 * COVER_CELL)
            boxes.push_back(PixelRect{x + 1, y + 1, 4, 4});
    WindowShape shape;
    ASSERT_TRUE(window_shape_create(&shape, static_cast<int>(boxes.size())));
    make_cover_shape(&shape, side, side, boxes.data(), static_cast<int>(boxes.size()));
    EXPECT_GT(shape.count, 0);
    EXPECT_LE(shape.count, SHAPE_RECT_BUDGET);
    for (const PixelRect& b : boxes) {
        bool held = false;
        for (int i = 0; i < shape.count && !held; ++i) {
            const PixelRect& r = shape.rects[i];
            held = r.x <= b.x && r.y <= b.y && b.x + b.w <= r.x + r.w && b.y + b.h <= r.y + r.h;
        }
        ASSERT_TRUE(held) << b.x << "," << b.y;
    }
    window_shape_destroy(&shape);
}

// An outline is cut in steps, one for the flies of each grid cell: a step's box holds their old
// and new boxes; flies with nothing drawn before, and flies that did not change, have nothing to
// cut. A step keeps the outline inside its box and the whole frame outside it.
TEST(WindowShape, StepsCutTheOutlineCellByCell)
{
    Shape shape;
    const PixelRect oldBoxes[] = {{10, 10, 20, 20}, {600, 10, 20, 20}, {40, 30, 10, 10}, {0, 0, 0, 0}, {1100, 300, 9, 9}};
    const PixelRect boxes[] = {{12, 11, 20, 20}, {598, 12, 20, 20}, {41, 30, 10, 10}, {5, 5, 5, 5}, {1100, 300, 9, 9}};
    const uint8_t still[] = {0, 0, 0, 0, 1};
    ASSERT_EQ(step_boxes(&shape, oldBoxes, boxes, 5, still), 2);
    const PixelRect near{10, 10, 41, 30}, far{598, 10, 22, 22};
    EXPECT_TRUE(shape.steps[0].x == near.x && shape.steps[0].y == near.y && shape.steps[0].w == near.w &&
                shape.steps[0].h == near.h);
    EXPECT_TRUE(shape.steps[1].x == far.x && shape.steps[1].y == far.y && shape.steps[1].w == far.w &&
                shape.steps[1].h == far.h);
    EXPECT_EQ(step_boxes(&shape, oldBoxes, boxes, 5, nullptr), 3);

    const std::vector<PixelRect> outline = {{0, 0, 4, 2}, {6, 1, 3, 3}, {2, 5, 6, 1}};
    PixelRect kept[7];
    const int n = keep_outside_box(outline.data(), 3, PixelRect{3, 1, 4, 4}, 10, 7, kept);
    EXPECT_EQ(paint(std::vector<PixelRect>(kept, kept + n), 10, 7), (std::vector<std::string>{
                                                                         "##########",
                                                                         "####..####",
                                                                         "###...####",
                                                                         "###...####",
                                                                         "###....###",
                                                                         "##########",
                                                                         "##########",
                                                                     }));
}
