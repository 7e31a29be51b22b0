#include "data/archive/SMeaData.h"

#include "data/archive/ByteReader.h"
#include "data/archive/ByteWriter.h"

static_assert(4 * 4 + 16 * 8 + SMeaData::kNameBytes + SMeaData::kRemarkBytes +
                  SMeaData::kNoteBytes ==
              SMeaData::kSize);

void SMeaData::Write(ByteWriter& w) const {
  w.I32(MeasurementTypeCode);
  w.I32(ViewAttribute1);
  w.I32(ViewId);
  w.I32(ViewAttribute2);
  w.F64s(ViewMatrix, 16);
  w.NarrowText(Name, kNameBytes);
  w.NarrowText(Remark, kRemarkBytes);
  w.NarrowText(NoteText, kNoteBytes);
}

bool SMeaData::IsKnownViewId(int32_t viewId) {
  return (viewId >= 3048 && viewId <= 3054) || (viewId >= 3059 && viewId <= 3061) ||
         viewId == 3083 || viewId == 6052;
}

std::optional<SMeaData> SMeaData::Read(ByteReader& r) {
  SMeaData mea;
  mea.MeasurementTypeCode = r.I32();
  mea.ViewAttribute1 = r.I32();
  mea.ViewId = r.I32();
  mea.ViewAttribute2 = r.I32();
  r.F64s(mea.ViewMatrix, 16);
  mea.Name = r.NarrowText(kNameBytes).value_or("");
  mea.Remark = r.NarrowText(kRemarkBytes).value_or("");
  mea.NoteText = r.NarrowText(kNoteBytes).value_or("");
  if (!r.Ok()) return std::nullopt;
  if (mea.MeasurementTypeCode < 0 || mea.MeasurementTypeCode > kLastTypeCode) return std::nullopt;
  // 3D measurements (9, 10) always go to the 3D view, whatever the record says.
  if (mea.MeasurementTypeCode <= 8 && !IsKnownViewId(mea.ViewId)) return std::nullopt;
  return mea;
}
