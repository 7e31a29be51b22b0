/*
 * Describes a synthetic jaw as a function from a point to a tissue, and samples it into slices
 * with noise. Anatomy is defined in life-size millimetres and in arch coordinates, s along the
 * arch and d across it; public methods take patient millimetres and divide by one scale factor.
 * Whatever depends on x and y alone is gathered in a column, and the tissue at a height is then
 * decided from that column. The constructor sets the scale, places the teeth, and last caches a
 * column per grid position, as columns need the teeth. Afterwards the shown methods only read the
 * model.
 */
#include "tools/PhantomModel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <random>

namespace {

// Canonical (life-size) anatomy, mm.
constexpr double kLifeSizeFieldXY = 128.0;
constexpr double kLifeSizeFieldZ = 100.0;
constexpr double kArchApexY = -32.0;
constexpr double kArchCurvature = 0.042;
constexpr double kToothGap = 0.2;
constexpr double kLowerTipZ = -0.4;
constexpr double kUpperTipZ = 0.4;
constexpr double kUpperToothD = 1.0;         // upper teeth stand a little buccal of the lower
constexpr double kCrestBelowJunction = 1.5;  // alveolar crest below the enamel-cement junction
constexpr double kMandibleEndS = 68.0;
constexpr double kMaxillaEndS = 63.0;
constexpr double kEndCapLength = 5.0;
constexpr double kMaxillaTopZ = 33.0;
constexpr double kMandibleCortex = 2.0;
constexpr double kMaxillaCortex = 1.5;
constexpr double kCanalRadius = 1.4;
constexpr double kCanalWall = 0.5;
constexpr double kSinusWall = 1.2;
// Wide enough for the ramus: its top stays near z 22 or below, where its centre has moved to s 79,
// and with the half length of 11 it ends before 90.
constexpr double kPanoramaHalfLength = 92.0;
// The ramus rises from the back of the body, leaning back, to the coronoid process in front and
// the condyle behind.
constexpr double kRamusCenterS = 68.0;  // at the lower border
constexpr double kRamusLean = 0.2;      // mm back per mm up
constexpr double kRamusHalfLength = 11.0;
constexpr double kRamusBottomZ = -33.0;
constexpr double kRamusHalfThickness = 3.0;
constexpr double kRamusCortex = 1.5;

// One support point of the nerve canal, given for the absolute value of s so that both sides
// mirror each other. Stations must be listed with rising absS, because MakeColumn interpolates
// between neighbours and divides by their distance.
struct CanalStation {
  double absS, z, d;
};
// The canal enters at the back of the body and leaves through the mental foramen, buccally,
// between the premolars.
constexpr std::array<CanalStation, 8> kCanalPath = {{{24.0, -25.5, 7.5},
                                                     {27.0, -25.8, 2.5},
                                                     {32.0, -26.8, -1.0},
                                                     {40.0, -28.0, -1.5},
                                                     {50.0, -27.5, -1.3},
                                                     {60.0, -25.5, -1.0},
                                                     {68.0, -20.0, -1.0},
                                                     {75.0, -12.0, -1.0}}};

// One tooth position counted from the midline, with separate sizes for the two jaws. PlaceTeeth
// lays the entries side by side in table order and mirrors them, so the order decides where each
// tooth stands.
struct QuadrantTooth {
  ToothKind kind;
  ToothSize lower, upper;
};
constexpr std::array<QuadrantTooth, 7> kQuadrant = {{
    {ToothKind::CentralIncisor, {5.5, 6.0, 9.0, 12.5}, {8.5, 7.0, 10.5, 13.0}},
    {ToothKind::LateralIncisor, {6.0, 6.0, 9.5, 14.0}, {6.5, 6.0, 9.0, 13.0}},
    {ToothKind::Canine, {7.0, 7.5, 11.0, 16.0}, {7.5, 8.0, 10.0, 17.0}},
    {ToothKind::FirstPremolar, {7.0, 7.5, 8.5, 14.0}, {7.0, 9.0, 8.5, 14.0}},
    {ToothKind::SecondPremolar, {7.0, 8.0, 8.0, 14.5}, {6.5, 9.0, 7.5, 14.0}},
    {ToothKind::FirstMolar, {11.0, 10.5, 7.5, 14.0}, {10.0, 11.0, 7.5, 13.0}},
    {ToothKind::SecondMolar, {10.5, 10.0, 7.0, 13.0}, {9.0, 10.5, 7.0, 13.0}},
}};

// Rises from 0 at edge0 to 1 at edge1 with no slope at either end, and stays constant outside.
// From 5 to 45, x = 15 gives t = 0.25 and a result of about 0.156. The edges must differ.
double SmoothStep(double edge0, double edge1, double x) {
  const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
  return t * t * (3.0 - 2.0 * t);
}

// Inside test of the rounded-rectangle cross-section (superellipse, exponent 4).
bool InsideRoundedBox(double u, double v, double halfU, double halfV) {
  // Callers subtract the cortex thickness from the half sizes, so thin bone can reach zero or
  // less. Answering "outside" then makes such bone all cortical, and it avoids a division by zero.
  if (halfU <= 0 || halfV <= 0) return false;
  const double a = u / halfU;
  const double b = v / halfV;
  const double a2 = a * a;
  const double b2 = b * b;
  return a2 * a2 + b2 * b2 < 1.0;
}

// Shrinks a cross-section towards the end of a bone.
double EndCapFactor(double absS, double endS) {
  // The factor follows a quarter ellipse over the last 5 mm. With an end at 68, absS 63 gives 1,
  // absS 66 gives sqrt(1 - 0.36) = 0.8, and 68 or more gives 0.
  const double start = endS - kEndCapLength;
  if (absS <= start) return 1.0;
  const double u = (absS - start) / kEndCapLength;
  return u >= 1.0 ? 0.0 : std::sqrt(1.0 - u * u);
}

// Mixes the bits so that neighbouring keys give unrelated values. It relies on unsigned arithmetic
// wrapping around, and equal input gives equal output.
std::uint64_t SplitMix64(std::uint64_t x) {
  x += 0x9e3779b97f4a7c15ULL;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

}  // namespace

PhantomModel::PhantomModel(const PhantomGrid& grid, std::uint32_t seed)
    : grid_(grid), seed_(seed), arch_(kArchApexY, kArchCurvature) {
  const double fieldX = grid.columns * grid.spacingMm;
  const double fieldY = grid.rows * grid.spacingMm;
  const double fieldZ = grid.slices * grid.spacingMm;
  // The scale never exceeds 1: a large field shows more surroundings, not bigger anatomy, while a
  // small one shrinks the whole head to fit. A grid of 256 x 256 x 200 at 0.25 mm covers 64 x 64 x
  // 50 mm and gets 0.5.
  scale_ = std::min(
      {1.0, fieldX / kLifeSizeFieldXY, fieldY / kLifeSizeFieldXY, fieldZ / kLifeSizeFieldZ});
  PlaceTeeth(seed);
  columns_.resize(static_cast<size_t>(grid.VoxelsPerSlice()));
  // Stored row after row, the same order in which FillAxialSlice walks the slice. Dividing by the
  // scale turns patient positions into life-size ones.
  for (int j = 0; j < grid.rows; ++j)
    for (int i = 0; i < grid.columns; ++i)
      columns_[static_cast<size_t>(j) * grid.columns + i] =
          MakeColumn(grid.XMm(i) / scale_, grid.YMm(j) / scale_);
}

// The generator is seeded here and drawn from once per table entry and jaw, so changing the loop
// order or adding a draw changes the teeth that a given seed produces.
void PhantomModel::PlaceTeeth(std::uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> rootJitter(-1.0, 1.0);
  for (bool upper : {false, true}) {
    double start = kToothGap / 2;
    for (const QuadrantTooth& entry : kQuadrant) {
      ToothSize size = upper ? entry.upper : entry.lower;
      // Drawn before the loop over the sides, so the left and right tooth of a pair have the same
      // root length, up to 1 mm off the table value.
      size.rootLengthMm += rootJitter(random);
      // Teeth are packed from the midline outwards. A first tooth 5.5 mm wide would start at 0.1,
      // have its centre at 2.85 and let the next one start at 5.8.
      const double center = start + size.mesiodistalMm / 2;
      start += size.mesiodistalMm + kToothGap;
      for (double side : {-1.0, 1.0}) {
        teeth_.push_back({ToothShape(entry.kind, upper, size), side * center,
                          upper ? kUpperToothD : 0.0, upper ? kUpperTipZ : kLowerTipZ, upper,
                          entry.kind});
      }
    }
  }
}

// Finds the tooth whose surroundings contain the point, or -1. It is a coarse preselection: the
// exact shape is tested later in CanonicalMaterial, for this one tooth.
int PhantomModel::ToothIndexAt(bool upper, double s, double d) const {
  for (size_t index = 0; index < teeth_.size(); ++index) {
    const PlacedTooth& tooth = teeth_[index];
    if (tooth.upper != upper) continue;
    // Half the gap is added at either side, so the gap between neighbours is split between them.
    // On a shared border the tooth placed first wins.
    if (std::fabs(s - tooth.centerS) <= tooth.shape.HalfWidthAlongArchMm() + kToothGap / 2 &&
        std::fabs(d - tooth.centerD) < tooth.shape.HalfWidthAcrossArchMm() + 1.5)
      return static_cast<int>(index);
  }
  return -1;
}

// Unlike ToothIndexAt this ignores d and accepts any distance, so it finds a tooth beyond the end
// of the row too. MakeColumn uses the result as an index unchecked, which holds because PlaceTeeth
// fills both jaws first.
int PhantomModel::NearestToothIndex(bool upper, double s) const {
  int best = -1;
  double bestGap = 1e300;
  for (size_t index = 0; index < teeth_.size(); ++index) {
    const PlacedTooth& tooth = teeth_[index];
    if (tooth.upper != upper) continue;
    // Zero anywhere within the width of a tooth, otherwise the distance to its nearer side; equal
    // gaps keep the tooth placed first.
    const double gap =
        std::max(0.0, std::fabs(s - tooth.centerS) - tooth.shape.HalfWidthAlongArchMm());
    if (gap < bestGap) {
      bestGap = gap;
      best = static_cast<int>(index);
    }
  }
  return best;
}

const PhantomModel::PlacedTooth& PhantomModel::FindTooth(bool upper, ToothKind kind) const {
  // The tooth on the patient's left.
  for (const PlacedTooth& tooth : teeth_)
    if (tooth.upper == upper && tooth.kind == kind && tooth.centerS > 0) return tooth;
  // Not reached for the kinds in kQuadrant, since each of them is placed in both jaws and on both
  // sides.
  return teeth_.front();
}

// Works out everything about a life-size plane position that does not change with height, so a
// caller testing many heights pays for the arch conversion and tooth search once.
PhantomModel::Column PhantomModel::MakeColumn(double x, double y) const {
  const ArchPoint archPoint = arch_.ToArch(x, y);
  const double absS = std::fabs(archPoint.s);
  const double widthGrowth = SmoothStep(5.0, 45.0, absS);
  // The nearest tooth sets the height of the bone crest, so the crest follows crown heights along
  // the arch and carries on behind the last tooth.
  const PlacedTooth& lower = teeth_[NearestToothIndex(false, archPoint.s)];
  const PlacedTooth& upper = teeth_[NearestToothIndex(true, archPoint.s)];

  const double mandibleCap = EndCapFactor(absS, kMandibleEndS);
  // The crest lies below the crown: a crown 9 mm high would put it at -0.4 - 9 - 1.5 = -10.9.
  const double mandibleTop = lower.tipZ - lower.shape.CrownHeightMm() - kCrestBelowJunction;
  // The lower border rises from -36 at the chin to -33 from absS 50 on, which is the level where
  // the ramus starts.
  const double mandibleBottom = -36.0 + 3.0 * SmoothStep(10.0, 50.0, absS);
  const double mandibleMid = 0.5 * (mandibleTop + mandibleBottom);
  // The cap shrinks the height about the middle. At a factor of 0 top and bottom coincide, and the
  // strict comparisons in CanonicalMaterial then find no bone.
  const double mandibleHalfHeight = 0.5 * (mandibleTop - mandibleBottom) * mandibleCap;
  const double maxillaCap = EndCapFactor(absS, kMaxillaEndS);
  const double maxillaBottom = upper.tipZ + upper.shape.CrownHeightMm() + kCrestBelowJunction;

  Column column;
  column.x = static_cast<float>(x);
  column.y = static_cast<float>(y);
  column.s = static_cast<float>(archPoint.s);
  column.d = static_cast<float>(archPoint.d);
  column.absS = static_cast<float>(absS);
  column.lowerTooth = static_cast<std::int8_t>(ToothIndexAt(false, archPoint.s, archPoint.d));
  column.upperTooth = static_cast<std::int8_t>(ToothIndexAt(true, archPoint.s, archPoint.d));
  column.mandibleTop = static_cast<float>(mandibleMid + mandibleHalfHeight);
  column.mandibleBottom = static_cast<float>(mandibleMid - mandibleHalfHeight);
  column.mandibleHalfWidth = static_cast<float>((4.5 + 2.0 * widthGrowth) * mandibleCap);
  // The upper jaw closes from below instead: its top stays at 33 and the lower edge rises to meet
  // it as the cap falls to 0.
  column.maxillaBottom =
      static_cast<float>(kMaxillaTopZ - (kMaxillaTopZ - maxillaBottom) * maxillaCap);
  column.maxillaHalfWidth = static_cast<float>((5.2 + 2.0 * widthGrowth) * maxillaCap);

  // Outside the stations the column has no canal. Inside them the loop is sure to find a segment,
  // so canalZ and canalD are set whenever hasCanal is.
  if (absS >= kCanalPath.front().absS && absS <= kCanalPath.back().absS) {
    column.hasCanal = true;
    for (size_t k = 1; k < kCanalPath.size(); ++k) {
      if (absS > kCanalPath[k].absS) continue;
      const CanalStation& a = kCanalPath[k - 1];
      const CanalStation& b = kCanalPath[k];
      // At absS 36, halfway between the stations at 32 and 40, this is 0.5 and gives z -27.4 and d
      // -1.25.
      const double f = (absS - a.absS) / (b.absS - a.absS);
      column.canalZ = static_cast<float>(a.z + f * (b.z - a.z));
      column.canalD = static_cast<float>(a.d + f * (b.d - a.d));
      break;
    }
  }
  return column;
}

PhantomModel::Column PhantomModel::MakeColumnFromArch(double s, double d) const {
  double x = 0, y = 0;
  arch_.ToPlane(s, d, x, y);
  return MakeColumn(x, y);
}

// Gives the bone of the rising branch at this height, or nothing when the point is outside it. The
// side view is a strip leaning back with height, and its upper edge is shaped by two bumps.
std::optional<PhantomMaterial> PhantomModel::RamusMaterial(const Column& c, double z) const {
  if (z <= kRamusBottomZ) return std::nullopt;
  const double center = kRamusCenterS + kRamusLean * (z - kRamusBottomZ);
  // Position from front to back as a fraction: -1 at the front edge, 1 at the back, measured from
  // a centre that moves with z.
  const double u = (c.absS - center) / kRamusHalfLength;
  if (std::fabs(u) >= 1.0) return std::nullopt;
  auto bump = [](double x) { return std::exp(-x * x); };
  const double coronoid = bump((u + 0.7) / 0.25);
  const double condyle = bump((u - 0.7) / 0.25);
  // The upper edge reaches about 16 at u = -0.7 and 22 at u = 0.7, and drops to about 6 in the
  // notch between them, where both bumps have faded.
  const double top = 6.0 + 10.0 * coronoid + 16.0 * condyle;
  // The lower border rounds off into the angle of the jaw.
  const double bottom = kRamusBottomZ + 4.0 * std::max(0.0, u) * std::max(0.0, u);
  if (z >= top || z <= bottom) return std::nullopt;
  // The condyle widens to a head: over the top 8 mm the half thickness grows from 3 to as much as
  // 5 where its bump peaks.
  const double halfThickness = kRamusHalfThickness + 2.0 * condyle * SmoothStep(top - 8.0, top, z);
  const double offset = std::fabs(c.d - kUpperToothD);
  if (offset >= halfThickness) return std::nullopt;
  // The smallest distance to one of the limiting surfaces; less than the cortex thickness makes
  // the point part of the hard shell.
  const double margin = std::min(
      {top - z, z - bottom, (1.0 - std::fabs(u)) * kRamusHalfLength, halfThickness - offset});
  return margin < kRamusCortex ? PhantomMaterial::CorticalBone : PhantomMaterial::CancellousBone;
}

// Tests the structures in order of precedence, and the first one that claims the point wins: teeth
// before bone, the canal before the bone around it, bone of the lower jaw before the airway.
// Moving a block changes the tissue wherever structures overlap. Coordinates are life-size.
PhantomMaterial PhantomModel::CanonicalMaterial(const Column& c, double z) const {
  // Head outline, narrowing towards the neck.
  const double neck = z < -28.0 ? 1.0 - 0.22 * std::min(1.0, (-28.0 - z) / 22.0) : 1.0;
  // The outline is an ellipse with half axes 58 and 60 that shrinks below z -28. From z -50
  // downwards the factor stays at 0.78, giving a half width of about 45.
  const double hx = c.x / (58.0 * neck);
  const double hy = (c.y - 5.0) / (60.0 * neck);
  if (hx * hx + hy * hy >= 1.0) return PhantomMaterial::Air;

  // Teeth, mandible and alveolar bone are looked for only in this band around the arch, which
  // spares the other points those tests.
  const bool nearArch = c.absS < 95.0 && std::fabs(c.d) < 16.0;
  if (nearArch) {
    // The sign of z selects the jaw, and ToothIndexAt's -1 means no tooth here. The last argument
    // is the depth from the tip towards the root, hence tipZ - z for the lower teeth and z - tipZ
    // for the upper. A point the shape does not claim goes on to the bone tests.
    if (z < 0 && c.lowerTooth >= 0) {
      const PlacedTooth& tooth = teeth_[c.lowerTooth];
      if (auto m = tooth.shape.MaterialAt(c.s - tooth.centerS, c.d - tooth.centerD, tooth.tipZ - z))
        return *m;
    }
    if (z > 0 && c.upperTooth >= 0) {
      const PlacedTooth& tooth = teeth_[c.upperTooth];
      if (auto m = tooth.shape.MaterialAt(c.s - tooth.centerS, c.d - tooth.centerD, z - tooth.tipZ))
        return *m;
    }
  }

  // Mandible, body and ramus, with the nerve canal inside it.
  std::optional<PhantomMaterial> mandible;
  if (nearArch && z < c.mandibleTop && z > c.mandibleBottom) {
    const double mid = 0.5 * (c.mandibleTop + c.mandibleBottom);
    const double halfHeight = 0.5 * (c.mandibleTop - c.mandibleBottom);
    if (InsideRoundedBox(c.d, z - mid, c.mandibleHalfWidth, halfHeight)) {
      // The same outline reduced by the cortex on each side separates the spongy core from the
      // shell.
      mandible = InsideRoundedBox(c.d, z - mid, c.mandibleHalfWidth - kMandibleCortex,
                                  halfHeight - kMandibleCortex)
                     ? PhantomMaterial::CancellousBone
                     : PhantomMaterial::CorticalBone;
    }
  }
  // The ramus is asked only where the body has not claimed the point, so in their overlap the
  // tissue of the body holds.
  if (!mandible && nearArch) mandible = RamusMaterial(c, z);
  if (mandible) {
    // Inside bone the canal gets a cortical wall from radius 1.4 to 1.9. Squared distances are
    // compared, which saves the root.
    if (c.hasCanal) {
      const double dd = c.d - c.canalD;
      const double dz = z - c.canalZ;
      const double r2 = dd * dd + dz * dz;
      if (r2 < kCanalRadius * kCanalRadius) return PhantomMaterial::NerveCanal;
      const double wall = kCanalRadius + kCanalWall;
      if (r2 < wall * wall) return PhantomMaterial::CorticalBone;
    }
    return *mandible;
  }
  // Where the nerve leaves the bone it runs on in the soft tissue.
  if (c.hasCanal && std::fabs(z - c.canalZ) < kCanalRadius) {
    const double dd = c.d - c.canalD;
    const double dz = z - c.canalZ;
    if (dd * dd + dz * dz < kCanalRadius * kCanalRadius) return PhantomMaterial::NerveCanal;
  }

  // Airway: pharynx, then nasopharynx.
  if (z < 24.0) {
    const double ax = c.x / 10.0;
    const double ay = (c.y - 40.0) / 6.5;
    if (ax * ax + ay * ay < 1.0) return PhantomMaterial::Air;
  } else if (z < 46.0) {
    const double ax = c.x / 12.0;
    const double ay = (c.y - 33.0) / 6.0;
    if (ax * ax + ay * ay < 1.0) return PhantomMaterial::Air;
  }

  // Maxillary sinuses, thin-walled, above the molars.
  if (z > 27.0 - kSinusWall && z < 49.0 + kSinusWall && std::fabs(c.x) > 16.0 - kSinusWall) {
    const double sx = std::fabs(c.x) - 25.0;
    const double sy = c.y - 2.0;
    const double sz = z - 38.0;
    auto ellipsoid = [&](double grow) {
      const double a = sx / (9.0 + grow), b = sy / (13.0 + grow), e = sz / (11.0 + grow);
      return a * a + b * b + e * e;
    };
    // The cavity has to be tested before the larger ellipsoid, which contains it; the other way
    // round the sinus would fill with bone.
    if (ellipsoid(0.0) < 1.0) return PhantomMaterial::Air;
    if (ellipsoid(kSinusWall) < 1.0) return PhantomMaterial::CorticalBone;
  }

  // Alveolar process of the maxilla.
  if (nearArch && z > c.maxillaBottom && z < kMaxillaTopZ) {
    const double mid = 0.5 * (c.maxillaBottom + kMaxillaTopZ);
    const double halfHeight = 0.5 * (kMaxillaTopZ - c.maxillaBottom);
    // The upper bone is centred on the d of the upper teeth, not on the arch line, so that it
    // surrounds their roots.
    const double dd = c.d - kUpperToothD;
    if (InsideRoundedBox(dd, z - mid, c.maxillaHalfWidth, halfHeight)) {
      return InsideRoundedBox(dd, z - mid, c.maxillaHalfWidth - kMaxillaCortex,
                              halfHeight - kMaxillaCortex)
                 ? PhantomMaterial::CancellousBone
                 : PhantomMaterial::CorticalBone;
    }
  }

  // Hard palate inside the upper arch.
  if (z > 19.0 && z < 24.0 && c.d < 0 && c.y < 18.0 && c.absS < kMaxillaEndS)
    return (z < 20.2 || z > 22.8) ? PhantomMaterial::CorticalBone : PhantomMaterial::CancellousBone;

  // Nasal cavity with its septum.
  if (z > 24.5 && z < 48.0 && c.y > -36.0 && c.y < 30.0) {
    // Narrow at the front, rounded at the back.
    const double back = std::max(0.0, (c.y - 22.0) / 8.0);
    // The half width is 7.15 at the front, y -36, widens to 13 by y -12, and from y 22 closes
    // along an ellipse to 0 at y 30. The inner maximum keeps the root from a negative argument.
    const double halfWidth = 13.0 * (0.55 + 0.45 * SmoothStep(-36.0, -12.0, c.y)) *
                             std::sqrt(std::max(0.0, 1.0 - back * back));
    if (std::fabs(c.x) < halfWidth)
      return std::fabs(c.x) < 0.8 ? PhantomMaterial::CorticalBone : PhantomMaterial::Air;
  }

  // Whatever lies within the head outline and was claimed by no structure is soft tissue.
  return PhantomMaterial::SoftTissue;
}

// Computes a fresh column for any position, on the grid or between its points, where the cached
// ones serve voxel centres.
PhantomModel::Column PhantomModel::ColumnAt(double xMm, double yMm) const {
  return MakeColumn(xMm / scale_, yMm / scale_);
}

// The column must come from this model, since it holds indices into its list of teeth.
PhantomMaterial PhantomModel::MaterialInColumn(const Column& column, double zMm) const {
  return CanonicalMaterial(column, zMm / scale_);
}

PhantomMaterial PhantomModel::MaterialAt(double xMm, double yMm, double zMm) const {
  return MaterialInColumn(ColumnAt(xMm, yMm), zMm);
}

int PhantomModel::HuAt(double xMm, double yMm, double zMm) const {
  return PhantomMaterialHu(MaterialAt(xMm, yMm, zMm));
}

// The noise follows from seed and position alone, with no generator state, so slices can be
// computed in any order or on several threads and still come out the same.
int PhantomModel::NoiseHu(int i, int j, int k) const {
  // Each index has its own bits as long as i and j stay below 8192 and k below 16384; larger ones
  // would overlap and repeat noise.
  const std::uint64_t key = (static_cast<std::uint64_t>(seed_) << 40) ^
                            (static_cast<std::uint64_t>(k) << 26) ^
                            (static_cast<std::uint64_t>(j) << 13) ^ static_cast<std::uint64_t>(i);
  const std::uint64_t bits = SplitMix64(key);
  // Sum of two uniform values: a soft, bounded noise.
  const int first = static_cast<int>(bits & 0xffff) % (kPhantomNoiseBoundHu + 1);
  // Uses other bits than the first value, so the two are independent. Each is 0 to 20, and taking
  // 20 from the sum centres the noise: 3 and 9 give -8.
  const int second = static_cast<int>((bits >> 16) & 0xffff) % (kPhantomNoiseBoundHu + 1);
  return first + second - kPhantomNoiseBoundHu;
}

// The buffer must hold columns times rows values. Work per voxel is small because the column comes
// from the cache built by the constructor.
void PhantomModel::FillAxialSlice(int slice, std::int16_t* huOut) const {
  const double z = grid_.ZMm(slice) / scale_;
  size_t index = 0;
  for (int j = 0; j < grid_.rows; ++j) {
    for (int i = 0; i < grid_.columns; ++i, ++index) {
      const int hu =
          PhantomMaterialHu(CanonicalMaterial(columns_[index], z)) + NoiseHu(i, j, slice);
      // Noise may push air below -1000, so -1012 is written as -1000. At the upper end enamel with
      // noise reaches 2920, well within 16 bits.
      huOut[index] = static_cast<std::int16_t>(std::max(hu, kPhantomMinimumHu));
    }
  }
}

// Converts to life size, maps along the arch, and scales the result back, so callers stay in
// patient millimetres on both sides.
void PhantomModel::ArchToPlane(double sMm, double dMm, double& xMm, double& yMm) const {
  arch_.ToPlane(sMm / scale_, dMm / scale_, xMm, yMm);
  xMm *= scale_;
  yMm *= scale_;
}

ArchPoint PhantomModel::PlaneToArch(double xMm, double yMm) const {
  ArchPoint point = arch_.ToArch(xMm / scale_, yMm / scale_);
  point.s *= scale_;
  point.d *= scale_;
  return point;
}

double PhantomModel::ArchHalfLengthMm() const { return kPanoramaHalfLength * scale_; }

void PhantomModel::CanonicalToPatient(double s, double d, double z,
                                      PhantomLandmark& landmark) const {
  double x = 0, y = 0;
  arch_.ToPlane(s, d, x, y);
  landmark.xMm = x * scale_;
  landmark.yMm = y * scale_;
  landmark.zMm = z * scale_;
}

// Lists points with the tissue expected there. The tissue is stated and not looked up, so
// comparing it with MaterialAt is a real test of the model; a change to the anatomy may need these
// points moved.
std::vector<PhantomLandmark> PhantomModel::Landmarks() const {
  std::vector<PhantomLandmark> landmarks;
  auto add = [&](const char* name, double s, double d, double z, PhantomMaterial material) {
    PhantomLandmark landmark;
    landmark.name = name;
    landmark.material = material;
    CanonicalToPatient(s, d, z, landmark);
    landmarks.push_back(landmark);
  };
  const PlacedTooth& molar = FindTooth(false, ToothKind::FirstMolar);
  const PlacedTooth& canine = FindTooth(false, ToothKind::Canine);
  add("enamel of the lower first molar", molar.centerS, molar.centerD, molar.tipZ - 1.0,
      PhantomMaterial::Enamel);
  add("dentin of the lower canine root", canine.centerS + 1.5, canine.centerD,
      canine.tipZ - canine.shape.CrownHeightMm() - 4.0, PhantomMaterial::Dentin);
  add("pulp of the lower first molar", molar.centerS, molar.centerD,
      molar.tipZ - molar.shape.CrownHeightMm() - 1.5, PhantomMaterial::Pulp);
  // The bottom of the bone is taken from a real column, so the point, 1 mm above it, stays inside
  // the 2 mm cortex if the border is moved.
  const Column border = MakeColumnFromArch(40.0, 0.0);
  add("cortex of the lower mandibular border", 40.0, 0.0, border.mandibleBottom + 1.0,
      PhantomMaterial::CorticalBone);
  add("cancellous bone below the incisors", 8.5, 0.0, -30.0, PhantomMaterial::CancellousBone);
  const Column canal = MakeColumnFromArch(45.0, 0.0);
  add("mandibular nerve canal", 45.0, canal.canalD, canal.canalZ, PhantomMaterial::NerveCanal);
  // 2.8 mm to the side clears the canal wall, which ends at radius 1.9, and still lies within the
  // spongy core.
  add("bone beside the nerve canal", 45.0, canal.canalD + 2.8, canal.canalZ,
      PhantomMaterial::CancellousBone);
  // This point and the airway are given in plane coordinates, not along the arch, so they bypass
  // the helper and are scaled here.
  PhantomLandmark tongue{"tongue", 0.0, -5.0 * scale_, -5.0 * scale_, PhantomMaterial::SoftTissue};
  landmarks.push_back(tongue);
  PhantomLandmark airway{"airway", 0.0, 40.0 * scale_, -20.0 * scale_, PhantomMaterial::Air};
  landmarks.push_back(airway);
  return landmarks;
}
