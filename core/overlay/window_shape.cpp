// The window's shape from the frame's alpha and the flies' boxes; see window_shape.h.
#include "window_shape.h"

#include <algorithm>
#include <cstdlib>

bool window_shape_create(WindowShape* shape, int boxCapacity)
{
    // Each scratch array gets room for at least one record, so a capacity of 0 or less still asks
    // malloc for a non-zero size; boxCapacity itself is stored as given, and clip_boxes and
    // step_boxes bound their loops by it.
    const size_t boxes = static_cast<size_t>(std::max(boxCapacity, 1));
    shape->rects = static_cast<PixelRect*>(std::malloc(sizeof(PixelRect) * SHAPE_RECT_BUDGET));
    shape->boxes = static_cast<PixelRect*>(std::malloc(sizeof(PixelRect) * boxes));
    // One byte per column, indexed by x in outline_rects, so the frame's width must stay within
    // MAX_SHAPE_FRAME_SIDE.
    shape->alpha = static_cast<uint8_t*>(std::malloc(MAX_SHAPE_FRAME_SIDE));
    shape->steps = static_cast<PixelRect*>(std::malloc(sizeof(PixelRect) * boxes));
    shape->keys = static_cast<uint64_t*>(std::malloc(sizeof(uint64_t) * boxes));
    shape->count = 0;
    shape->rowsPerBand = 1;
    shape->boxCapacity = boxCapacity;
    if (shape->rects != nullptr && shape->boxes != nullptr && shape->alpha != nullptr && shape->steps != nullptr &&
        shape->keys != nullptr)
        return true;
    // Some allocation failed: destroy frees the ones that succeeded (free of null does nothing)
    // and leaves every pointer null and both counts zero.
    window_shape_destroy(shape);
    return false;
}

void window_shape_destroy(WindowShape* shape)
{
    std::free(shape->rects);
    std::free(shape->boxes);
    std::free(shape->alpha);
    std::free(shape->steps);
    std::free(shape->keys);
    shape->rects = nullptr;
    shape->boxes = nullptr;
    shape->alpha = nullptr;
    shape->steps = nullptr;
    shape->keys = nullptr;
    shape->count = 0;
    shape->boxCapacity = 0;
}

// Clips the boxes to the frame into shape->boxes, sorted by left edge; returns how many are left
// and their top and bottom.
static int clip_boxes(WindowShape* shape, int w, int h, const PixelRect* boxes, int boxCount, int* top, int* bottom)
{
    // top starts at h and bottom at 0, so with no kept box top >= bottom and the callers' band
    // loops run zero times, giving an empty shape.
    int kept = 0;
    *top = h;
    *bottom = 0;
    // Boxes past boxCapacity are dropped, since shape->boxes holds only that many.
    for (int i = 0; i < boxCount && kept < shape->boxCapacity; ++i) {
        const PixelRect c = clip_rect(boxes[i], w, h);
        if (c.w <= 0)
            continue;
        shape->boxes[kept++] = c;
        *top = std::min(*top, c.y);
        *bottom = std::max(*bottom, c.y + c.h);
    }
    // Sorting by left edge lets the band loops sweep left to right and merge a box into the run
    // before it.
    std::sort(shape->boxes, shape->boxes + kept, [](const PixelRect& a, const PixelRect& b) { return a.x < b.x; });
    return kept;
}

// Adds the band's runs, just written at shape->rects[*count], to the shape: merged into the band
// above when that has alike runs and ends where this one starts.
static void close_band(WindowShape* shape, int* count, int runs, int* bandStart, int* bandCount)
{
    // Merging needs the same number of runs, each with the same x and w, directly beneath its
    // twin.
    bool same = *bandCount > 0 && *bandCount == runs;
    for (int i = 0; same && i < runs; ++i) {
        const PixelRect& above = shape->rects[*bandStart + i];
        const PixelRect& run = shape->rects[*count + i];
        same = above.x == run.x && above.w == run.w && above.y + above.h == run.y;
    }
    // Merged: the band above grows, count stays, and the runs just written are overwritten by the
    // next band; bandStart still names the grown band, so a third alike band merges too.
    if (same) {
        for (int i = 0; i < runs; ++i)
            shape->rects[*bandStart + i].h += shape->rects[*count + i].h;
        return;
    }
    *bandStart = *count;
    *bandCount = runs;
    *count += runs;
}

int outline_rects(WindowShape* shape, const uint8_t* bgra, int stride, int w, int h, const PixelRect* boxes,
                  int boxCount, uint8_t threshold, int rowsPerBand)
{
    int top, bottom;
    const int kept = clip_boxes(shape, w, h, boxes, boxCount, &top, &bottom);
    const int step = std::max(1, rowsPerBand);
    uint8_t* alpha = shape->alpha;
    int count = 0, bandStart = 0, bandCount = 0;
    // Bands start on multiples of step: top 13 with step 4 gives y = 12, so the bands are rows
    // 12-15, 16-19 and so on, whatever top is.
    for (int y = top - top % step; y < bottom; y += step) {
        const int last = std::min(y + step, h); // the band's rows: y to last - 1
        int runs = 0;
        // The boxes come by left edge: the columns they cover in these rows, touching ones merged.
        for (int i = 0; i < kept;) {
            const PixelRect& b = shape->boxes[i++];
            if (b.y >= last || b.y + b.h <= y)
                continue;
            const int left = b.x;
            int right = b.x + b.w;
            // A box whose left edge is at or before right joins the run, so [0,10) and [10,20)
            // make one run of 0-19; boxes missing this band's rows are consumed without widening
            // it.
            while (i < kept && shape->boxes[i].x <= right) {
                const PixelRect& next = shape->boxes[i++];
                if (next.y < last && next.y + next.h > y)
                    right = std::max(right, next.x + next.w);
            }
            // A column shows in the band when each of the band's rows reaches the threshold.
            const uint8_t* row = bgra + static_cast<long long>(y) * stride;
            // The alpha is byte 3 of each BGRA pixel; the first row is copied and later rows take
            // the minimum, so a column keeps the band's lowest alpha.
            for (int x = left; x < right; ++x)
                alpha[x] = row[4 * x + 3];
            for (int r = y + 1; r < last; ++r) {
                row += stride;
                for (int x = left; x < right; ++x)
                    alpha[x] = std::min(alpha[x], row[4 * x + 3]);
            }
            for (int x = left; x < right;) {
                while (x < right && alpha[x] < threshold)
                    ++x;
                const int start = x;
                while (x < right && alpha[x] >= threshold)
                    ++x;
                // x equals start only once x has reached right, so this ends the scan.
                if (x == start)
                    continue;
                // Over budget: -1 makes the caller retry with more rows a band; the rectangles
                // written so far are left behind.
                if (count + runs >= SHAPE_RECT_BUDGET)
                    return -1;
                shape->rects[count + runs++] = PixelRect{start, y, x - start, last - y};
            }
        }
        close_band(shape, &count, runs, &bandStart, &bandCount);
    }
    return count;
}

void make_outline_shape(WindowShape* shape, const uint8_t* bgra, int stride, int w, int h, const PixelRect* boxes,
                        int boxCount)
{
    int k = std::max(1, shape->rowsPerBand);
    // One row fewer a band when the last shape left room for it.
    if (k > 1 && static_cast<long long>(shape->count) * k < static_cast<long long>(SHAPE_RECT_BUDGET) * (k - 1)) {
        const int fewer = outline_rects(shape, bgra, stride, w, h, boxes, boxCount, SHAPE_THRESHOLD, k - 1);
        if (fewer >= 0) {
            shape->rowsPerBand = k - 1;
            shape->count = fewer;
            return;
        }
    }
    for (;;) {
        const int count = outline_rects(shape, bgra, stride, w, h, boxes, boxCount, SHAPE_THRESHOLD, k);
        // Once a band is as tall as the frame, no larger k helps; a count of -1 then becomes an
        // empty shape.
        if (count >= 0 || k >= h) {
            shape->rowsPerBand = k;
            shape->count = std::max(count, 0);
            return;
        }
        // k grows by about half each try: 1, 2, 3, 5, 8, 12.
        k += (k + 1) / 2;
    }
}

int step_boxes(WindowShape* shape, const PixelRect* oldBoxes, const PixelRect* boxes, int boxCount,
               const uint8_t* still)
{
    int flies = 0;
    for (int i = 0; i < boxCount && i < shape->boxCapacity; ++i) {
        const PixelRect& old = oldBoxes[i];
        if (old.w <= 0 || old.h <= 0 || (still != nullptr && still[i] != 0))
            continue; // nothing of the old outline to cut
        // The cell of the old box's centre; the key holds cellY from bit 48, cellX from bit 32 and
        // the fly index in the low 32 bits, so sorting puts a cell's flies next to each other.
        const uint64_t cellX = static_cast<uint32_t>((old.x + old.w / 2) / STEP_CELL);
        const uint64_t cellY = static_cast<uint32_t>((old.y + old.h / 2) / STEP_CELL);
        shape->keys[flies++] = (cellY << 48) | (cellX << 32) | static_cast<uint32_t>(i);
    }
    std::sort(shape->keys, shape->keys + flies);
    int steps = 0;
    for (int k = 0; k < flies; ++k) {
        const int i = static_cast<int>(shape->keys[k] & 0xffffffffu);
        const PixelRect both = union_rect(oldBoxes[i], boxes[i]);
        // Equal upper 32 bits mean the same cell, so this fly's old and new boxes widen that
        // cell's step box.
        if (k > 0 && (shape->keys[k] >> 32) == (shape->keys[k - 1] >> 32))
            shape->steps[steps - 1] = union_rect(shape->steps[steps - 1], both);
        else
            shape->steps[steps++] = both;
    }
    return steps;
}

int keep_outside_box(const PixelRect* rects, int count, PixelRect box, int w, int h, PixelRect* out)
{
    int n = 0;
    // The strips above, left of, right of and below the box; the top and bottom ones span the full
    // width.
    const PixelRect around[4] = {{0, 0, w, box.y},
                                 {0, box.y, box.x, box.h},
                                 {box.x + box.w, box.y, w - box.x - box.w, box.h},
                                 {0, box.y + box.h, w, h - box.y - box.h}};
    for (const PixelRect& r : around) {
        const PixelRect c = clip_rect(r, w, h);
        // Strips that clip to no width are left out, so out needs room for at most count + 4
        // rectangles.
        if (c.w > 0)
            out[n++] = c;
    }
    for (int i = 0; i < count; ++i) {
        const PixelRect& r = rects[i];
        const int left = std::max(r.x, box.x), right = std::min(r.x + r.w, box.x + box.w);
        const int top = std::max(r.y, box.y), bottom = std::min(r.y + r.h, box.y + box.h);
        // Each shape rectangle is cut to its overlap with the box; rectangles that miss it add
        // nothing.
        if (left < right && top < bottom)
            out[n++] = PixelRect{left, top, right - left, bottom - top};
    }
    return n;
}

static int round_up(int x, int cell)
{
    // Rounds a non-negative x up to a multiple of cell: 130 with cell 128 gives 256.
    return (x + cell - 1) / cell * cell;
}

// The cover with cells of side cell, or -1 past the budget.
static int cover_rects(WindowShape* shape, int w, int h, const PixelRect* boxes, int boxCount, int cell)
{
    int top, bottom;
    const int kept = clip_boxes(shape, w, h, boxes, boxCount, &top, &bottom);
    int count = 0, bandStart = 0, bandCount = 0;
    for (int y = top - top % cell; y < bottom; y += cell) {
        const int last = std::min(y + cell, h);
        int runs = 0;
        for (int i = 0; i < kept;) {
            const PixelRect& b = shape->boxes[i++];
            if (b.y >= last || b.y + b.h <= y)
                continue;
            // Runs start and end on cell boundaries, so every rectangle covers whole cells.
            const int left = b.x - b.x % cell;
            int right = round_up(b.x + b.w, cell);
            // Cells, not pixels: boxes whose cells touch make one run.
            while (i < kept && shape->boxes[i].x - shape->boxes[i].x % cell <= right) {
                const PixelRect& next = shape->boxes[i++];
                if (next.y < last && next.y + next.h > y)
                    right = std::max(right, round_up(next.x + next.w, cell));
            }
            // The last cell may reach past the frame: with w 1000, cell 128 and a box at x 950 of
            // width 40, left is 896 and right 1024 becomes 1000.
            right = std::min(right, w);
            if (count + runs >= SHAPE_RECT_BUDGET)
                return -1;
            shape->rects[count + runs++] = PixelRect{left, y, right - left, last - y};
        }
        close_band(shape, &count, runs, &bandStart, &bandCount);
    }
    return count;
}

void make_cover_shape(WindowShape* shape, int w, int h, const PixelRect* boxes, int boxCount)
{
    // Each doubling leaves at most a quarter as many cells; once a cell is as wide as the frame,
    // every box a band reaches falls in one run starting at column 0.
    for (int cell = COVER_CELL;; cell *= 2) {
        const int count = cover_rects(shape, w, h, boxes, boxCount, cell);
        if (count >= 0) {
            shape->count = count;
            return;
        }
    }
}
