// The fly PNG's header check: what is refused before the decoder sees it.
#include "png_header.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// The first 33 bytes of a PNG of width x height: signature, IHDR's length and type, its fields.
std::vector<unsigned char> png_start(uint32_t width, uint32_t height)
{
    std::vector<unsigned char> bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<unsigned char>(v >> shift));
    const unsigned char rest[] = {8, 6, 0, 0, 0, 0x12, 0x34, 0x56, 0x78}; // depth, colour type, ..., CRC
    bytes.insert(bytes.end(), rest, rest + sizeof rest);
    return bytes;
}

} // namespace

TEST(PngHeader, SidesFromOneToTheLimit)
{
    struct Case {
        uint32_t width, height;
        bool acceptable;
    };
    const Case cases[] = {
        {144, 144, true},
        {1, 1, true},
        {MAX_IMAGE_SIDE, MAX_IMAGE_SIDE, true},
        {MAX_IMAGE_SIDE + 1, 10, false},
        {10, MAX_IMAGE_SIDE + 1, false},
        {0, 10, false},
        {10, 0, false},
        {0xFFFFFFFFu, 0xFFFFFFFFu, false}, // a hostile header: the decoder would ask for 64 GiB
        {0x80000000u, 1, false},           // negative as a signed width
    };
    for (const Case& c : cases) {
        const std::vector<unsigned char> bytes = png_start(c.width, c.height);
        EXPECT_EQ(header_acceptable(bytes.data(), bytes.size()), c.acceptable) << c.width << "x" << c.height;
    }
}

TEST(PngHeader, RefusesWhatIsNoPngHeader)
{
    const std::vector<unsigned char> good = png_start(144, 144);
    struct Case {
        const char* what;
        size_t at;          // byte changed, or SIZE_MAX for none
        unsigned char byte;
        size_t size;        // bytes offered
    };
    const Case cases[] = {
        {"cut before the height ends", SIZE_MAX, 0, 23},
        {"one byte short of the header", SIZE_MAX, 0, 32},
        {"empty", SIZE_MAX, 0, 0},
        {"signature's first byte", 0, 0x88, 33},
        {"signature's line ends turned round", 4, '\n', 33},
        {"another chunk first", 12, 'P', 33},
        {"chunk type in lower case", 13, 'h', 33},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> bytes = good;
        if (c.at != SIZE_MAX)
            bytes[c.at] = c.byte;
        EXPECT_FALSE(header_acceptable(bytes.data(), c.size)) << c.what;
    }
    EXPECT_FALSE(header_acceptable(nullptr, 0));
    // Exactly the header is enough: what follows is the decoder's to judge.
    EXPECT_TRUE(header_acceptable(good.data(), 33));
}
