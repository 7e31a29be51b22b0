#pragma once
// The two scalar types a CT volume comes in: signed 16-bit, or unsigned 16-bit for unsigned
// files without a negative rescale. A reader of the volume is written once, as a template,
// and dispatched here.
#include <limits>
#include <type_traits>

#include <vtkType.h>

namespace volumetype {

/// True for the scalar types the series reader gives a volume.
constexpr bool IsVolumeScalarType(int type) {
  return type == VTK_SHORT || type == VTK_UNSIGNED_SHORT;
}

/// Calls work(std::type_identity<T>{}) with T short or unsigned short as type says. False, and
/// work not called, for any other type.
template <typename Work>
bool WithVolumeType(int type, Work&& work) {
  switch (type) {
    case VTK_SHORT: work(std::type_identity<short>{}); return true;
    case VTK_UNSIGNED_SHORT: work(std::type_identity<unsigned short>{}); return true;
    default: return false;
  }
}

/// Air outside the volume: -1024, or 0 in an unsigned volume, where -1024 would wrap to white.
template <typename T>
constexpr T OutsideValue() {
  return std::numeric_limits<T>::is_signed ? static_cast<T>(-1024) : T(0);
}

/// OutsideValue of an image of the given scalar type (-1024 for types other than the two).
inline double OutsideValueOf(int type) {
  return type == VTK_UNSIGNED_SHORT ? OutsideValue<unsigned short>() : OutsideValue<short>();
}

}  // namespace volumetype
