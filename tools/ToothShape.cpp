/*
 * Answers which tissue lies at a point of an analytic tooth. The constructor turns kind, jaw and
 * size into shape parameters and a list of roots, which MaterialAt only reads. MaterialAt sorts
 * the point by depth into crown, common trunk or separate roots, and there tests nested
 * cross-sections from the outside in. CrownScaleAt serves the crown twice, for the outer surface
 * and for the dentin core beneath the enamel.
 */
#include "tools/ToothShape.h"

#include <algorithm>
#include <cmath>

namespace {

// Inside test of a superellipse with half axes (ra, rb); exponent 2 is an ellipse.
bool InsideSuperellipse(double t, double b, double ra, double rb, double exponent) {
  // Callers shrink the half axes by fixed amounts, so they can reach zero or less; such a section
  // contains nothing.
  if (ra <= 0 || rb <= 0) return false;
  const double ut = std::fabs(t) / ra;
  const double ub = std::fabs(b) / rb;
  if (ut >= 1 || ub >= 1) return false;
  if (exponent == 2.0) return ut * ut + ub * ub < 1.0;
  return std::pow(ut, exponent) + std::pow(ub, exponent) < 1.0;
}

constexpr double kCervicalTaper = 0.78;  // crown width at the junction / largest width

}  // namespace

ToothShape::ToothShape(ToothKind kind, bool upperJaw, const ToothSize& size)
    : size_(size), halfMd_(size.mesiodistalMm / 2), halfBl_(size.buccolingualMm / 2) {
  const bool anterior = kind == ToothKind::CentralIncisor || kind == ToothKind::LateralIncisor;
  const bool molar = kind == ToothKind::FirstMolar || kind == ToothKind::SecondMolar;
  // A higher exponent makes the crown section squarer: 4 for molars, 3 for premolars, 2 for
  // incisors and canines.
  exponent_ = molar ? 4.0 : (anterior || kind == ToothKind::Canine ? 2.0 : 3.0);
  occlusalRoundingMm_ = size.crownHeightMm * (molar ? 0.22 : 0.3);
  incisalThinning_ = anterior ? 0.7 : (kind == ToothKind::Canine ? 0.4 : 0.0);
  enamelSideMm_ = molar ? 1.3 : 1.0;
  enamelOcclusalMm_ = molar ? 2.4 : 1.8;

  const double cervT = halfMd_ * kCervicalTaper;
  const double cervB = halfBl_ * kCervicalTaper;
  trunkLengthMm_ = 0;
  if (molar && !upperJaw) {
    // Mesial and distal roots.
    trunkLengthMm_ = 3.0;
    // For a crown 10 mm wide along the arch, cervT is 3.9, so this root's axis starts at t = -1.95
    // with a half axis of 1.638, and drifts 0.05 mm outwards per mm of depth.
    roots_.push_back({-0.5 * cervT, 0, -0.05, 0, 0.42 * cervT, 0.85 * cervB});
    roots_.push_back({0.5 * cervT, 0, 0.05, 0, 0.42 * cervT, 0.85 * cervB});
  } else if (molar) {
    // Two buccal roots and one palatal root.
    trunkLengthMm_ = 3.5;
    roots_.push_back({-0.45 * cervT, 0.45 * cervB, -0.04, 0.03, 0.4 * cervT, 0.38 * cervB});
    roots_.push_back({0.45 * cervT, 0.45 * cervB, 0.04, 0.03, 0.4 * cervT, 0.38 * cervB});
    roots_.push_back({0, -0.5 * cervB, 0, -0.06, 0.45 * cervT, 0.4 * cervB});
  } else if (kind == ToothKind::FirstPremolar && upperJaw) {
    // Buccal and palatal roots.
    trunkLengthMm_ = 5.0;
    roots_.push_back({0, 0.45 * cervB, 0, 0.02, 0.85 * cervT, 0.45 * cervB});
    roots_.push_back({0, -0.45 * cervB, 0, -0.02, 0.85 * cervT, 0.45 * cervB});
  } else {
    // A single root starts on the tooth axis at the full cervical width, with no trunk.
    roots_.push_back({0, 0, 0, 0, cervT, cervB});
  }
}

// Crown width at depth h as a fraction of the largest width: rounded towards the occlusal tip,
// tapering to the cervical width at the junction.
double ToothShape::CrownScaleAt(double hMm, double roundingMm) const {
  if (hMm <= 0) return 0;
  if (hMm < roundingMm) {
    // A quarter-circle profile: 0 at the tip, 0.866 halfway through the rounding and 1 at its end,
    // where the taper below takes over without a step.
    const double u = (roundingMm - hMm) / roundingMm;
    return std::sqrt(1.0 - u * u);
  }
  const double rest = size_.crownHeightMm - roundingMm;
  const double f = rest > 0 ? std::clamp((hMm - roundingMm) / rest, 0.0, 1.0) : 1.0;
  // The square keeps the crown wide for longer: halfway down the rest the scale is still 0.945,
  // and it reaches 0.78 at the junction.
  return 1.0 - (1.0 - kCervicalTaper) * f * f;
}

std::optional<PhantomMaterial> ToothShape::MaterialAt(double t, double b, double h) const {
  // This also protects the division by the root length further down: with a length of 0 no depth
  // gets past the crown.
  if (h <= 0 || h >= LengthMm()) return std::nullopt;
  if (std::fabs(t) >= halfMd_ + 1.5 || std::fabs(b) >= halfBl_ + 1.5) return std::nullopt;

  const double crownHeight = size_.crownHeightMm;
  if (h <= crownHeight) {
    const double scale = CrownScaleAt(h, occlusalRoundingMm_);
    // Only the width across the arch is thinned, least at 60% of the crown height and most at the
    // tip. An incisor with a 10 mm crown has a factor of 0.3 at the tip, 0.65 at h = 3 and 1 from
    // h = 6.
    const double thinning = 1.0 - incisalThinning_ * std::max(0.0, 1.0 - h / (0.6 * crownHeight));
    const double ra = halfMd_ * scale;
    const double rb = halfBl_ * scale * thinning;
    if (!InsideSuperellipse(t, b, ra, rb, exponent_)) return std::nullopt;
    // The enamel thins out towards the junction.
    const double side =
        enamelSideMm_ * std::clamp((crownHeight - h) / (0.4 * crownHeight), 0.0, 1.0);
    // The core follows the crown profile shifted down by the occlusal enamel. Above that depth the
    // scale is 0, the core is empty and the whole section is enamel, for a molar the first 2.4 mm.
    const double coreScale = CrownScaleAt(h - enamelOcclusalMm_, occlusalRoundingMm_);
    const double coreA = halfMd_ * coreScale - side;
    const double coreB = halfBl_ * coreScale * thinning - side;
    if (!InsideSuperellipse(t, b, coreA, coreB, exponent_)) return PhantomMaterial::Enamel;
    // The pulp chamber keeps 2 mm of dentin around it; where the core is too narrow for that,
    // there is no pulp.
    if (h > 0.45 * crownHeight && InsideSuperellipse(t, b, coreA - 2.0, coreB - 2.0, exponent_))
      return PhantomMaterial::Pulp;
    return PhantomMaterial::Dentin;
  }

  const double depth = h - crownHeight;
  const double fraction = depth / size_.rootLengthMm;
  // A trunk length of 0 skips this branch, and with it the divisions by that length.
  if (depth < trunkLengthMm_) {
    const double ra = halfMd_ * kCervicalTaper * (1.0 - 0.1 * depth / trunkLengthMm_);
    const double rb = halfBl_ * kCervicalTaper * (1.0 - 0.1 * depth / trunkLengthMm_);
    if (!InsideSuperellipse(t, b, ra, rb, exponent_)) return std::nullopt;
    if (InsideSuperellipse(t, b, ra - 2.0, rb - 2.0, exponent_)) return PhantomMaterial::Pulp;
    return PhantomMaterial::Dentin;
  }
  // Roots taper towards a rounded apex.
  double taper = 1.0 - 0.7 * std::pow(fraction, 1.5);
  if (fraction > 0.85) {
    // Over the last 15% a quarter ellipse closes the root: at fraction 0.925 u is 0.5 and the
    // taper shrinks by 0.866; at the apex it reaches 0.
    const double u = (fraction - 0.85) / 0.15;
    taper *= std::sqrt(std::max(0.0, 1.0 - u * u));
  }
  const double canalRadius = 0.35 + 0.4 * (1.0 - fraction);
  // Where roots overlap, the first one in the list that holds the point decides the tissue.
  for (const Root& root : roots_) {
    const double rootDepth = depth - trunkLengthMm_;
    const double ct = t - root.offsetT - root.spreadT * rootDepth;
    const double cb = b - root.offsetB - root.spreadB * rootDepth;
    if (!InsideSuperellipse(ct, cb, root.radiusT * taper, root.radiusB * taper, 2.0)) continue;
    // The canal ends at 97% of the root length, leaving dentin at the apex.
    if (fraction < 0.97 && ct * ct + cb * cb < canalRadius * canalRadius)
      return PhantomMaterial::Pulp;
    return PhantomMaterial::Dentin;
  }
  return std::nullopt;
}
