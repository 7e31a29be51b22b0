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

std::optional<SMeaData> SMeaData::Read(ByteReader& r) {
  SMeaData mea;
  mea.MeasurementTypeCode = r.I32();
  mea.ViewAttribute1 = r.I32();
  mea.ViewId = r.I32();
  mea.ViewAttribute2 = r.I32();
  r.F64s(mea.ViewMatrix, 16);
  // A text runs to its 0 or to the end of its field: a full field loses nothing.
  mea.Name = r.NarrowTextUnterminated(kNameBytes);
  mea.Remark = r.NarrowTextUnterminated(kRemarkBytes);
  // The note text is defined for text notes only; other writers leave the field unset.
  if (mea.MeasurementTypeCode == kTextNoteTypeCode)
    mea.NoteText = r.NarrowTextUnterminated(kNoteBytes);
  else
    r.Skip(kNoteBytes);
  if (!r.Ok()) return std::nullopt;
  if (mea.MeasurementTypeCode < 0 || mea.MeasurementTypeCode > kLastTypeCode) return std::nullopt;
  return mea;
}

bool SMeaData::UsesViewMatrix() const {
  if (MeasurementTypeCode == 9 || MeasurementTypeCode == 10) return false;
  return ViewId == 3048 || ViewId == 3049 || ViewId == 3050 || ViewId == 3059;
}
