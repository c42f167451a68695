// Decoding the fly PNG with cairo, and the per-size copies each fly is drawn from.
#include "fly_image.h"

#include "fly_image_file.h"
#include "fly_png_data.h"
#include "pixel_rects.h"
#include "png_header.h"
#include "sprite_key.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <new>
#include <unordered_map>
#include <vector>

// The scaled copies, by fly size; made on first use, freed with the image.
static std::map<int, cairo_surface_t*> g_scaledFlies;

struct ByteReader {
    const unsigned char* data;
    size_t size, offset;
};

static cairo_status_t read_bytes(void* closure, unsigned char* out, unsigned int length)
{
    ByteReader* reader = static_cast<ByteReader*>(closure);
    if (reader->size - reader->offset < length)
        return CAIRO_STATUS_READ_ERROR;
    std::memcpy(out, reader->data + reader->offset, length);
    reader->offset += length;
    return CAIRO_STATUS_SUCCESS;
}

cairo_surface_t* decode_fly_png(const unsigned char* data, size_t size)
{
    if (!header_acceptable(data, size))
        return nullptr;
    ByteReader reader{data, size, 0};
    cairo_surface_t* image = cairo_image_surface_create_from_png_stream(read_bytes, &reader);
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS || cairo_image_surface_get_width(image) <= 0) {
        cairo_surface_destroy(image);
        return nullptr;
    }
    return image;
}

// Only a regular file is read, and opening it never waits: a FIFO or a device under that name
// would hold the start for good. A file that cannot be read whole (or held in memory) is no image.
static bool read_file(const char* path, std::vector<unsigned char>* bytes)
{
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat info;
    bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= MAX_IMAGE_FILE_BYTES;
    try {
        unsigned char chunk[65536];
        ssize_t n = 0;
        while (ok && (n = read(fd, chunk, sizeof chunk)) > 0) {
            ok = static_cast<long>(bytes->size()) + n <= MAX_IMAGE_FILE_BYTES;
            if (ok)
                bytes->insert(bytes->end(), chunk, chunk + n);
        }
        ok = ok && n == 0;
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    close(fd);
    return ok;
}

cairo_surface_t* load_fly_image()
{
    std::vector<unsigned char> bytes;
    if (read_file(FLY_IMAGE_FILE, &bytes)) {
        if (cairo_surface_t* image = decode_fly_png(bytes.data(), bytes.size()))
            return image;
    }
    return decode_fly_png(FLY_PNG_DATA, FLY_PNG_SIZE);
}

// The image scaled to size x size with the best filter; null where the image is already that
// small or smaller, so the draw scales the image itself.
static cairo_surface_t* scaled_fly(cairo_surface_t* image, int size)
{
    const int side = cairo_image_surface_get_width(image);
    if (size >= side)
        return nullptr;
    auto found = g_scaledFlies.find(size);
    if (found != g_scaledFlies.end())
        return found->second;
    cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(copy);
    cairo_scale(cr, static_cast<double>(size) / side,
                static_cast<double>(size) / cairo_image_surface_get_height(image));
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
    cairo_paint(cr);
    cairo_destroy(cr);
    g_scaledFlies[size] = copy;
    return copy;
}

// Paints the fly into cr, whose origin is the pivot: scaled down copy (or the image itself) turned
// by degrees and smoothly filtered.
static void paint_turned(cairo_t* cr, cairo_surface_t* image, int half, int size, double degrees)
{
    cairo_rotate(cr, degrees * M_PI / 180.0);
    cairo_translate(cr, -half, -half);
    cairo_surface_t* source = scaled_fly(image, size);
    if (source == nullptr) {
        source = image;
        cairo_scale(cr, static_cast<double>(size) / cairo_image_surface_get_width(image),
                    static_cast<double>(size) / cairo_image_surface_get_height(image));
    }
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    cairo_paint(cr);
}

// A copy of the fly at one size and angle step, turned about the pixel (pivot, pivot).
struct FlySprite {
    cairo_surface_t* surface;
    int pivot;
    PixelRect ink; // where it is not transparent, in its own pixels
};

static const int MAX_SPRITE_SIZE = 256;                // larger flies are turned at each draw
static const size_t MAX_SPRITE_BYTES = size_t{64} << 20; // beyond this the cache starts afresh

static std::unordered_map<long long, FlySprite> g_sprites; // by size and angle step
static size_t g_spriteBytes = 0;                         // pixel bytes the sprites hold

static void drop_sprites()
{
    for (auto& entry : g_sprites)
        cairo_surface_destroy(entry.second.surface);
    g_sprites.clear();
    g_spriteBytes = 0;
}

// The sprite for this size and angle, made on first use; null when there is no memory for it.
static const FlySprite* fly_sprite(cairo_surface_t* image, const FlyPlacement& place, int size)
{
    const int step = angle_step(place.degrees);
    const long long key = sprite_key(size, step);
    auto found = g_sprites.find(key);
    if (found != g_sprites.end())
        return &found->second;
    const PixelRect reach = fly_bounds(FlyPlacement{place.half, 0, 0, 0, 0, 0.0f}, size);
    const int side = reach.w;
    const size_t bytes = static_cast<size_t>(side) * side * 4;
    if (g_spriteBytes + bytes > MAX_SPRITE_BYTES)
        drop_sprites();
    FlySprite sprite;
    sprite.pivot = -reach.x;
    sprite.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side);
    if (cairo_surface_status(sprite.surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(sprite.surface);
        return nullptr;
    }
    cairo_t* cr = cairo_create(sprite.surface);
    cairo_translate(cr, sprite.pivot, sprite.pivot);
    paint_turned(cr, image, place.half, size, step * 360.0 / ANGLE_STEPS);
    cairo_destroy(cr);
    cairo_surface_flush(sprite.surface);
    sprite.ink = ink_box(cairo_image_surface_get_data(sprite.surface), cairo_image_surface_get_stride(sprite.surface),
                         side, side);
    try {
        const FlySprite* kept = &g_sprites.emplace(key, sprite).first->second;
        g_spriteBytes += bytes;
        return kept;
    } catch (const std::bad_alloc&) {
        cairo_surface_destroy(sprite.surface);
        return nullptr;
    }
}

PixelRect draw_fly_image(cairo_t* cr, cairo_surface_t* image, const FlyPlacement& place, int size)
{
    if (size <= 0)
        return PixelRect{0, 0, 0, 0};
    // Large flies, and any fly whose sprite there is no memory for, are turned as they are drawn.
    const FlySprite* sprite = size > MAX_SPRITE_SIZE ? nullptr : fly_sprite(image, place, size);
    if (sprite == nullptr) {
        cairo_save(cr);
        cairo_translate(cr, place.pivotX, place.pivotY);
        paint_turned(cr, image, place.half, size, place.degrees);
        cairo_restore(cr);
        return fly_bounds(place, size);
    }
    const int left = place.pivotX - sprite->pivot, top = place.pivotY - sprite->pivot;
    const PixelRect ink{left + sprite->ink.x, top + sprite->ink.y, sprite->ink.w, sprite->ink.h};
    if (ink.w > 0) {
        cairo_set_source_surface(cr, sprite->surface, left, top);
        cairo_rectangle(cr, ink.x, ink.y, ink.w, ink.h);
        cairo_fill(cr);
    }
    return ink;
}

void release_fly_image(cairo_surface_t* image)
{
    drop_sprites();
    for (auto& entry : g_scaledFlies)
        cairo_surface_destroy(entry.second);
    g_scaledFlies.clear();
    cairo_surface_destroy(image);
}
