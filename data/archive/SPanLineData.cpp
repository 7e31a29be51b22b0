/*
 * Converts a pan record to and from its fixed layout, which Write and Read must walk in the same
 * order. RecordSizeForFileLength picks the size to hand to Read; Write produces the long form with
 * the remark.
 */
#include "data/archive/SPanLineData.h"

#include "data/archive/ByteReader.h"
#include "data/archive/ByteWriter.h"

namespace {
constexpr size_t kReferenceSlots = 3 * 8;
static_assert(1 + 1 + 2 + 4 + 4 + 4 + 16 * 8 + kReferenceSlots == SPanLineData::kLegacySize);
static_assert(SPanLineData::kLegacySize + 2 * SPanLineData::kRemarkUnits == SPanLineData::kSize);
}  // namespace

void SPanLineData::Write(ByteWriter& w) const {
  w.U8(ShowCurveSurface);
  w.U8(ShowBand);
  w.Zeros(2);
  w.I32(CrossSectionLength);
  w.I32(CrossSectionSpacing);
  for (uint8_t c : SurfaceColor) w.U8(c);
  w.F64s(PlaneMatrix, 16);
  w.Zeros(kReferenceSlots);
  w.WideText(Remark, kRemarkUnits);
}

std::optional<SPanLineData> SPanLineData::Read(ByteReader& r, size_t recordSize) {
  SPanLineData pan;
  pan.ShowCurveSurface = r.U8();
  pan.ShowBand = r.U8();
  r.Skip(2);
  pan.CrossSectionLength = r.I32();
  pan.CrossSectionSpacing = r.I32();
  for (uint8_t& c : pan.SurfaceColor) c = r.U8();
  r.F64s(pan.PlaneMatrix, 16);
  r.Skip(kReferenceSlots);
  // A remark need not be terminated (legacy files read as new records): keep at most 255 units.
  if (recordSize == kSize) {
    // A full field of 256 units is cut to 255, the limit the struct sets for Remark.
    pan.Remark = r.WideTextUnterminated(kRemarkUnits);
    if (pan.Remark.size() >= kRemarkUnits) pan.Remark.resize(kRemarkUnits - 1);
  }
  if (!r.Ok() || !AllFinite(pan.PlaneMatrix, 16)) return std::nullopt;
  return pan;
}

size_t SPanLineData::RecordSizeForFileLength(size_t fileLength) {
  // The longer size wins a tie: 14280 bytes is 21 records of 680 or 85 of 168, and gives 680. 336
  // bytes gives 168, 700 gives 0, and an empty file gives 680.
  if (fileLength % kSize == 0) return kSize;
  return fileLength % kLegacySize == 0 ? kLegacySize : 0;
}
