#pragma once

#include "tools/PhantomMaterial.h"

#include <optional>
#include <vector>

/// Kinds of tooth in one quadrant, from the midline back.
enum class ToothKind {
  CentralIncisor,
  LateralIncisor,
  Canine,
  FirstPremolar,
  SecondPremolar,
  FirstMolar,
  SecondMolar
};

/// Size of one tooth in mm.
struct ToothSize {
  double mesiodistalMm = 0;   ///< crown width along the arch
  double buccolingualMm = 0;  ///< crown width across the arch
  double crownHeightMm = 0;   ///< occlusal tip to the enamel-cement junction
  double rootLengthMm = 0;    ///< enamel-cement junction to the apex
};

/// One tooth as an analytic solid in its own frame: t along the arch and b across it (buccal
/// positive), both from the tooth axis, and depth h from the occlusal tip towards the apex (all
/// mm). An enamel cap over a dentin crown, one to three tapered roots with root canals, a pulp
/// chamber.
class ToothShape {
 public:
  ToothShape(ToothKind kind, bool upperJaw, const ToothSize& size);

  /// The tissue of the tooth at (t, b, h), or nothing outside the tooth.
  std::optional<PhantomMaterial> MaterialAt(double tMm, double bMm, double hMm) const;

  double HalfWidthAlongArchMm() const { return halfMd_; }
  double HalfWidthAcrossArchMm() const { return halfBl_; }
  double CrownHeightMm() const { return size_.crownHeightMm; }
  double LengthMm() const { return size_.crownHeightMm + size_.rootLengthMm; }

 private:
  struct Root {
    double offsetT, offsetB;  // axis at the junction, mm from the tooth axis
    double spreadT, spreadB;  // axis drift per mm of depth
    double radiusT, radiusB;  // cross-section half axes at the junction
  };
  double CrownScaleAt(double hMm, double roundingMm) const;

  ToothSize size_;
  double halfMd_, halfBl_;
  double exponent_;  // superellipse exponent of the crown cross-section
  double occlusalRoundingMm_;
  double incisalThinning_;  // 0 for a full cusp, towards 1 for a thin incisal edge
  double enamelSideMm_, enamelOcclusalMm_;
  double trunkLengthMm_;  // common root trunk before the roots part
  std::vector<Root> roots_;
};
