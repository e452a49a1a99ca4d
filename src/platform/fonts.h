#pragma once
// The two text fonts, 256 glyphs each in code page 437 order, one byte per pixel row (bit 7 is the
// leftmost pixel). Generated at build time from the system's console fonts.

#include <cstdint>

namespace fontdata {
extern const uint8_t kFont8x14[256 * 14];
extern const uint8_t kFont8x8[256 * 8];
}  // namespace fontdata
