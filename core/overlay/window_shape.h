// The shape of the overlay window, made each frame. Without a compositing manager the window shows
// only its shape, with hard edges: the pixels a fly covers at least half, as rectangles in the
// banded order a window shape takes without sorting. Each rectangle costs the X server on every
// reshape, so the shape keeps within a budget: past it, rows are taken several at a time and a
// column shows only where every one of them is covered, so less of each fly shows, never a pixel
// it covers less than half (that would show black). While a compositing manager blends the
// window, its shape is the cells of a coarse grid that the flies' boxes touch: a manager that
// goes away shows black for a frame only around the flies. Pure code; the X11 shell sends it.
#pragma once
#include "frame_geometry.h"

#include <cstdint>

// A pixel shows without a compositing manager when its alpha is at least this: half covered.
constexpr uint8_t SHAPE_THRESHOLD = 128;
// Rectangles a shape may have: the X server's cost per reshape grows with them.
constexpr int SHAPE_RECT_BUDGET = 1000;
// Widest frame a shape is made for: X coordinates are 16-bit.
constexpr int MAX_SHAPE_FRAME_SIDE = 32768;
// Side of the grid cells of the shape kept while blended, in pixels.
constexpr int COVER_CELL = 128;
// Side of the grid cells whose flies' outline is cut in one step, in pixels.
constexpr int STEP_CELL = 512;

// A shape and the memory to make it, allocated once for a number of boxes (one per fly), so that
// making a shape each frame allocates nothing.
struct WindowShape {
    PixelRect* rects; // the shape: count rectangles, at most SHAPE_RECT_BUDGET
    int count;
    int rowsPerBand;  // 1: the exact outline; k > 1: rows taken k at a time. Carried from frame to frame
    int boxCapacity;  // boxes the scratch holds
    PixelRect* boxes; // scratch: the boxes clipped to the frame, by left edge
    uint8_t* alpha;   // scratch: one band's alpha for each column
    PixelRect* steps; // the boxes of the steps an outline is sent in (boxCapacity)
    uint64_t* keys;   // scratch: the flies by grid cell (boxCapacity)
};

// Allocates the shape for up to boxCapacity boxes; false (and nothing held) when out of memory.
bool window_shape_create(WindowShape* shape, int boxCapacity);

// Frees what window_shape_create allocated; does nothing for a shape never created.
void window_shape_destroy(WindowShape* shape);

// The outline of the w x h BGRA frame (stride bytes a row) inside boxes (at most boxCapacity),
// rows taken rowsPerBand at a time in bands that start at multiples of rowsPerBand (so a fly that
// moves a pixel changes its bands by little): a band shows the columns whose alpha is at least
// threshold in each of its rows. With rowsPerBand 1 that is exactly the pixels at the threshold.
// Neighbouring bands with alike runs merge; touching runs from two boxes are one. Writes the
// rectangles into shape->rects and returns their number, or -1 when more than SHAPE_RECT_BUDGET
// would be needed. Only the boxes' columns are read, in every row of a band they reach: the
// frame is transparent outside the boxes, as the frame keeps it.
int outline_rects(WindowShape* shape, const uint8_t* bgra, int stride, int w, int h, const PixelRect* boxes,
                  int boxCount, uint8_t threshold, int rowsPerBand);

// This frame's shape without a compositing manager (threshold SHAPE_THRESHOLD): the outline with
// the fewest rows a band that keeps within the budget, starting from the last frame's, into
// shape->rects and shape->count. Past the budget even in one band, the shape is empty.
void make_outline_shape(WindowShape* shape, const uint8_t* bgra, int stride, int w, int h, const PixelRect* boxes,
                        int boxCount);

// A new shape is best sent in steps: first the union of the old and new shapes (which uncovers
// nothing), then, for each fly, the old shape cut down to the new one inside the fly's old and new
// boxes. The server uncovers each step's part of the windows beneath on its own; one step for the
// whole screen would uncover (and make those windows repaint) the whole box around every fly.
// The boxes of those steps: one for the flies of each STEP_CELL grid cell (by the centre of their
// old box) whose old box is not empty, holding their old and new boxes; into shape->steps,
// returns how many. A handful of steps a frame costs the server far less than one for each fly.
// Flies marked in still (null: none is) did not change and have nothing to cut.
int step_boxes(WindowShape* shape, const PixelRect* oldBoxes, const PixelRect* boxes, int boxCount,
               const uint8_t* still);

// Writes into out the rectangles a step for box keeps: the shape's rectangles inside box (clipped
// to it) and the w x h frame outside box, in no particular order; returns how many (at most
// count + 4).
int keep_outside_box(const PixelRect* rects, int count, PixelRect box, int w, int h, PixelRect* out);

// The shape kept while blended: the COVER_CELL grid cells (clipped to the w x h frame) that any box
// touches, in bands, into shape->rects and shape->count. Past the budget the cells double in size.
void make_cover_shape(WindowShape* shape, int w, int h, const PixelRect* boxes, int boxCount);
