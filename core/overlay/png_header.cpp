// The PNG header check; see png_header.h. Only the first 33 bytes are read: the signature, the
// first chunk's length and type, and the width and height that open IHDR.
#include "png_header.h"

#include <cstring>

static const size_t HEADER_BYTES = 33;

static uint32_t big_endian(const unsigned char* p)
{
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

bool header_acceptable(const unsigned char* data, size_t size)
{
    static const unsigned char SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (data == nullptr || size < HEADER_BYTES || std::memcmp(data, SIGNATURE, 8) != 0 ||
        std::memcmp(data + 12, "IHDR", 4) != 0)
        return false;
    const uint32_t width = big_endian(data + 16);
    const uint32_t height = big_endian(data + 20);
    return width >= 1 && width <= MAX_IMAGE_SIDE && height >= 1 && height <= MAX_IMAGE_SIDE;
}
