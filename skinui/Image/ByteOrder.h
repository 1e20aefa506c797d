#pragma once
// Numbers stored in a file's bytes, big- or little-endian, as the image
// formats keep them.
#include <stdint.h>

namespace SkinUI {

inline uint32_t Be16(const unsigned char* p) { return (static_cast<uint32_t>(p[0]) << 8) | p[1]; }
inline uint32_t Be32(const unsigned char* p) { return (Be16(p) << 16) | Be16(p + 2); }
inline uint32_t Le16(const unsigned char* p) { return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8); }
inline uint32_t Le32(const unsigned char* p) { return Le16(p) | (Le16(p + 2) << 16); }

} // namespace SkinUI
