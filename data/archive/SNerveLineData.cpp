/*
 * Converts a nerve record to and from its fixed 48 bytes; Write and Read must keep the same field
 * order and padding.
 */
#include "data/archive/SNerveLineData.h"

#include <cmath>

#include "data/archive/ByteReader.h"
#include "data/archive/ByteWriter.h"

namespace {
constexpr size_t kReferenceSlots = 4 * 8;
static_assert(1 + 7 + 8 + kReferenceSlots == SNerveLineData::kSize);
}  // namespace

void SNerveLineData::Write(ByteWriter& w) const {
  w.U8(Visible);
  w.Zeros(7);
  w.F64(DiameterMm);
  w.Zeros(kReferenceSlots);
}

std::optional<SNerveLineData> SNerveLineData::Read(ByteReader& r) {
  SNerveLineData nerve;
  nerve.Visible = r.U8();
  r.Skip(7);
  nerve.DiameterMm = r.F64();
  r.Skip(kReferenceSlots);
  // Checked once, after the last field; a diameter of 0 passes, NaN and infinity do not.
  if (!r.Ok() || !std::isfinite(nerve.DiameterMm) || nerve.DiameterMm < 0) return std::nullopt;
  return nerve;
}
