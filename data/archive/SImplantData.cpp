#include "data/archive/SImplantData.h"

#include <cmath>

#include "basics/ImplantSize.h"
#include "data/archive/ByteReader.h"
#include "data/archive/ByteWriter.h"

namespace {
constexpr size_t kReferenceSlots = 4 * 8;
constexpr size_t kFrameBytes = 6 * 3 * 8;
// World coordinates lie within a metre or two of the scanner's origin; a centre further out
// than 100 m is a damaged value, and the implant would be drawn nowhere near a volume.
constexpr double kMaxCentreMm = 1e5;
// The handle matrix is only ever rotated (and moved): its 3 x 3 part is a rotation. The
// tolerance is far above the drift of many turns and far below any other matrix.
constexpr double kRotationTolerance = 1e-3;

bool CentreNearVolumes(const double centre[3]) {
  for (int i = 0; i < 3; ++i)
    if (!(std::fabs(centre[i]) <= kMaxCentreMm)) return false;
  return true;
}

/// Row by row 4 x 4: the 3 x 3 part orthonormal with determinant +1 and the last row 0 0 0 1.
bool IsRigidMotion(const double m[16]) {
  const auto near = [](double value, double expected) {
    return std::fabs(value - expected) <= kRotationTolerance;
  };
  for (int a = 0; a < 3; ++a)
    for (int b = a; b < 3; ++b) {
      const double dot =
          m[4 * a] * m[4 * b] + m[4 * a + 1] * m[4 * b + 1] + m[4 * a + 2] * m[4 * b + 2];
      if (!near(dot, a == b ? 1 : 0)) return false;
    }
  const double det = m[0] * (m[5] * m[10] - m[6] * m[9]) - m[1] * (m[4] * m[10] - m[6] * m[8]) +
                     m[2] * (m[4] * m[9] - m[5] * m[8]);
  return near(det, 1) && near(m[12], 0) && near(m[13], 0) && near(m[14], 0) && near(m[15], 1);
}

static_assert(1 + 7 + kFrameBytes + 16 * 8 + 4 + 4 + 2 * 2 * SImplantData::kTextUnits + 3 * 8 + 4 +
                  2 * SImplantData::kProductLineUnits + 2 * SImplantData::kTextUnits +
                  kReferenceSlots ==
              SImplantData::kSize);
}  // namespace

void SImplantData::Write(ByteWriter& w) const {
  w.U8(Visible);
  w.Zeros(7);
  for (const double* v : {Center, AxisX, AxisY, AxisZ, CrossViewX, CrossViewY}) w.F64s(v, 3);
  w.F64s(HandleMatrix, 16);
  w.I32(ImplantID);
  for (uint8_t c : ImplantColor) w.U8(c);
  w.WideText(ModelNumber, kTextUnits);
  w.WideText(DataFilepath, kTextUnits);
  w.F64(OcclusalDiameter);
  w.F64(ApicalDiameter);
  w.F64(ImplantLength);
  w.Zeros(4);
  w.WideText(ProductLineName, kProductLineUnits);
  w.WideText(ManufacturerName, kTextUnits);
  w.Zeros(kReferenceSlots);
}

std::optional<SImplantData> SImplantData::Read(ByteReader& r) {
  SImplantData implant;
  implant.Visible = r.U8();
  r.Skip(7);
  for (double* v : {implant.Center, implant.AxisX, implant.AxisY, implant.AxisZ, implant.CrossViewX,
                    implant.CrossViewY})
    r.F64s(v, 3);
  r.F64s(implant.HandleMatrix, 16);
  implant.ImplantID = r.I32();
  for (uint8_t& c : implant.ImplantColor) c = r.U8();
  implant.ModelNumber = r.WideText(kTextUnits).value_or(u"");
  implant.DataFilepath = r.WideText(kTextUnits).value_or(u"");
  implant.OcclusalDiameter = r.F64();
  implant.ApicalDiameter = r.F64();
  implant.ImplantLength = r.F64();
  r.Skip(4);
  implant.ProductLineName = r.WideText(kProductLineUnits).value_or(u"");
  implant.ManufacturerName = r.WideText(kTextUnits).value_or(u"");
  r.Skip(kReferenceSlots);
  if (!r.Ok()) return std::nullopt;
  for (const double* v : {implant.Center, implant.AxisX, implant.AxisY, implant.AxisZ,
                          implant.CrossViewX, implant.CrossViewY})
    if (!AllFinite(v, 3)) return std::nullopt;
  if (!AllFinite(implant.HandleMatrix, 16) ||
      !implant_size::MakesBody(implant.OcclusalDiameter, implant.ApicalDiameter,
                               implant.ImplantLength))
    return std::nullopt;
  // A frame axis of zero length turns the implant into nothing (or NaN) when it is drawn.
  for (const double* axis : {implant.AxisX, implant.AxisY, implant.AxisZ})
    if (!(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2] > 0)) return std::nullopt;
  // Drawn far from every volume, or squashed (or mirrored) by its handle: listed, seen nowhere.
  if (!CentreNearVolumes(implant.Center) || !IsRigidMotion(implant.HandleMatrix))
    return std::nullopt;
  return implant;
}
