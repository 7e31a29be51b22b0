#pragma once
// How the image filter class stores a float work value into a 16-bit pixel.
#include <cmath>
#include <cstdint>

namespace zect::ximage {

/// The value truncated toward zero, its low 16 bits (no clamping: values outside the
/// 16-bit range wrap); 0 for NaN and infinities.
inline std::uint16_t Low16Bits(float value) {
  if (!std::isfinite(value)) return 0;
  const double wrapped = std::fmod(std::trunc(static_cast<double>(value)), 65536.0);
  return static_cast<std::uint16_t>(static_cast<std::int64_t>(wrapped));
}

}  // namespace zect::ximage
