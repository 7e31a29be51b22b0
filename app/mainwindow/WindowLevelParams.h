#pragma once
// The window width and centre as the integer parameters of UM_2D_WINDOW_LEVEL.
#include <cmath>
#include <cstdint>

#include "platform/core/WinTypes.h"

namespace mainwindow {

/// A double truncated toward zero to 64 bits; 0 when it has no such integer (not finite or
/// beyond the range), where a plain conversion would be undefined.
inline std::int64_t TruncatedOrZero(double value) {
  if (!std::isfinite(value) || std::fabs(value) >= 9.2e18) return 0;
  return static_cast<std::int64_t>(value);
}

/// The width as the message's unsigned integer: truncated, then modulo 2^32, so -1 (an image
/// without window tags) arrives as 0xFFFFFFFF as before.
inline WPARAM WindowWidthParam(double width) {
  return static_cast<WPARAM>(static_cast<std::uint32_t>(TruncatedOrZero(width)));
}

/// The centre, truncated toward zero.
inline LPARAM WindowCentreParam(double centre) {
  return static_cast<LPARAM>(TruncatedOrZero(centre));
}

}  // namespace mainwindow
