// The limits a fly PNG must meet before it is decoded: a fly needs nothing near them, and a
// hostile header must not make the decoder ask for gigabytes.
#pragma once
#include <cstddef>
#include <cstdint>

// Larger files are refused unread.
constexpr long MAX_IMAGE_FILE_BYTES = 16L << 20;
// Wider or taller images are refused undecoded.
constexpr uint32_t MAX_IMAGE_SIDE = 4096;

// The PNG signature, an IHDR chunk first, and a width and height of 1 to MAX_IMAGE_SIDE.
bool header_acceptable(const unsigned char* data, size_t size);
