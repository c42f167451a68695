// Finding the flies a frame leaves alone: the paused ones that no other fly comes near.
#include "still_flies.h"

#include <algorithm>
#include <cstdlib>

bool still_flies_create(StillFlies* finder, int capacity)
{
    const size_t n = static_cast<size_t>(std::max(capacity, 1));
    finder->reach = static_cast<PixelRect*>(std::malloc(sizeof(PixelRect) * n));
    finder->order = static_cast<int*>(std::malloc(sizeof(int) * n));
    finder->capacity = capacity;
    if (finder->reach != nullptr && finder->order != nullptr)
        return true;
    still_flies_destroy(finder);
    return false;
}

void still_flies_destroy(StillFlies* finder)
{
    std::free(finder->reach);
    std::free(finder->order);
    finder->reach = nullptr;
    finder->order = nullptr;
    finder->capacity = 0;
}

static bool placed_alike(const ScaledFly& a, const ScaledFly& b)
{
    return a.size == b.size && a.place.pivotX == b.place.pivotX && a.place.pivotY == b.place.pivotY &&
           a.place.degrees == b.place.degrees;
}

static bool meet(const PixelRect& a, const PixelRect& b)
{
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

void find_still_flies(StillFlies* finder, const ScaledFly* last, const ScaledFly* now, const PixelRect* drawn,
                      int count, int w, int h, uint8_t* still)
{
    count = std::min(count, finder->capacity);
    bool any = false;
    for (int i = 0; i < count; ++i) {
        still[i] = drawn[i].w > 0 && drawn[i].h > 0 && placed_alike(last[i], now[i]);
        any = any || still[i] != 0;
    }
    if (!any)
        return; // every fly walks: no neighbours to look for
    // Flies sorted by the left edge of their reach: only those starting less than the widest
    // reach to the left of a box can meet it.
    int widest = 0, reaching = 0;
    for (int i = 0; i < count; ++i) {
        const PixelRect r = union_rect(drawn[i], clip_rect(fly_bounds(now[i].place, now[i].size), w, h));
        finder->reach[i] = r;
        if (r.w > 0 && r.h > 0) {
            finder->order[reaching++] = i;
            widest = std::max(widest, r.w);
        }
    }
    const PixelRect* reach = finder->reach;
    std::sort(finder->order, finder->order + reaching, [reach](int a, int b) { return reach[a].x < reach[b].x; });
    for (int i = 0; i < count; ++i) {
        if (still[i] == 0)
            continue;
        const PixelRect box = drawn[i];
        const int* first = std::partition_point(finder->order, finder->order + reaching, [&](int j) {
            return reach[j].x <= box.x - widest;
        });
        for (const int* j = first; j != finder->order + reaching && reach[*j].x < box.x + box.w; ++j) {
            if (*j != i && meet(reach[*j], box)) {
                still[i] = 0;
                break;
            }
        }
    }
}
