/*
 * Converts a saved view state to and from its fixed 1144 bytes. Read takes the fields in the order
 * Write puts them, and only then judges the record as a whole.
 */
#include "data/archive/SPosData.h"

#include "data/archive/ByteReader.h"
#include "data/archive/ByteWriter.h"

// 8 leading bytes + 216 for the axes + 24 for the point + 384 for the matrices + 512 for the
// remark = 1144.
static_assert(4 + 4 + 3 * 9 * 8 + 3 * 8 + 3 * 16 * 8 + SPosData::kRemarkBytes == SPosData::kSize);

void SPosData::Write(ByteWriter& w) const {
  w.I32(0);
  w.Zeros(4);
  w.F64s(AxialAxes, 9);
  w.F64s(SagittalAxes, 9);
  w.F64s(CoronalAxes, 9);
  w.F64s(CrossPoint, 3);
  w.F64s(AxialMarkerMatrix, 16);
  w.F64s(SagittalMarkerMatrix, 16);
  w.F64s(CoronalMarkerMatrix, 16);
  w.NarrowText(Remark, kRemarkBytes);
}

std::optional<SPosData> SPosData::Read(ByteReader& r) {
  SPosData pos;
  r.Skip(8);
  r.F64s(pos.AxialAxes, 9);
  r.F64s(pos.SagittalAxes, 9);
  r.F64s(pos.CoronalAxes, 9);
  r.F64s(pos.CrossPoint, 3);
  r.F64s(pos.AxialMarkerMatrix, 16);
  r.F64s(pos.SagittalMarkerMatrix, 16);
  r.F64s(pos.CoronalMarkerMatrix, 16);
  pos.Remark = r.NarrowText(kRemarkBytes).value_or("");
  if (!r.Ok()) return std::nullopt;
  // One NaN or infinity in an axis, a matrix or the cross point rejects the whole record.
  for (const double* v : {pos.AxialAxes, pos.SagittalAxes, pos.CoronalAxes})
    if (!AllFinite(v, 9)) return std::nullopt;
  for (const double* m : {pos.AxialMarkerMatrix, pos.SagittalMarkerMatrix, pos.CoronalMarkerMatrix})
    if (!AllFinite(m, 16)) return std::nullopt;
  if (!AllFinite(pos.CrossPoint, 3)) return std::nullopt;
  return pos;
}
