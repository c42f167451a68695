// The outputs' bounding box and scaled lengths; see output_layout.h. Sums run in 64 bits: outputs
// far apart must not wrap around into a small box.
#include "output_layout.h"

#include <climits>

bool outputs_bounds(const VirtualScreen* outputs, int count, VirtualScreen* bounds)
{
    // No output can reach these starting values; when every output is skipped, right stays below
    // left and the check after the loop returns false.
    long long left = LLONG_MAX, top = LLONG_MAX, right = LLONG_MIN, bottom = LLONG_MIN;
    for (int i = 0; i < count; ++i) {
        const VirtualScreen& o = outputs[i];
        if (o.width <= 0 || o.height <= 0)
            continue;
        left = o.x < left ? o.x : left;
        top = o.y < top ? o.y : top;
        right = o.x + static_cast<long long>(o.width) > right ? o.x + static_cast<long long>(o.width) : right;
        bottom = o.y + static_cast<long long>(o.height) > bottom ? o.y + static_cast<long long>(o.height) : bottom;
    }
    if (right <= left || bottom <= top || right - left > INT_MAX || bottom - top > INT_MAX)
        return false;
    *bounds = VirtualScreen{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                            static_cast<int>(bottom - top)};
    return true;
}

int buffer_length(int logical, uint32_t scale120)
{
    if (logical <= 0)
        return 0;
    // Adding 60 before dividing by 120 rounds half up: logical 3 at scale120 150 (1.25) is 3.75,
    // and (450 + 60) / 120 = 4. The product of an int and a uint32_t fits in an unsigned 64-bit
    // value.
    const unsigned long long length = (static_cast<unsigned long long>(logical) * scale120 + 60) / 120;
    return length > INT_MAX ? INT_MAX : static_cast<int>(length);
}
