#pragma once
// The sizes of an implant (diameters and length, mm): the range the user-implant dialog takes,
// and the sizes a body can be made of. Every place that takes sizes in (the dialogs, planting,
// the library store, the project loader) judges them here, so one range holds for all.

namespace implant_size {

inline constexpr double kMaxMm = 30;
/// The smallest size a body is made of: far below any implant (the thinnest are some 1.2 mm
/// across, the shortest some 4 mm long), so a size below it is a damaged value, not an implant.
inline constexpr double kMinBodyMm = 0.1;

/// 0 to 30 mm, both ends included; NaN is not.
constexpr bool InRange(double mm) { return mm >= 0 && mm <= kMaxMm; }

/// In range and at least kMinBodyMm: a tube or a model of this size has a body to draw and plant.
constexpr bool MakesBody(double mm) { return mm >= kMinBodyMm && mm <= kMaxMm; }

/// All three sizes of an implant make a body.
constexpr bool MakesBody(double occlusalMm, double apicalMm, double lengthMm) {
  return MakesBody(occlusalMm) && MakesBody(apicalMm) && MakesBody(lengthMm);
}

}  // namespace implant_size
