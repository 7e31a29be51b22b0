// Byte layouts of the project records, the archive name rule and the member names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>

#include "ArchiveTestTools.h"
#include "data/archive/ByteReader.h"
#include "data/archive/ByteWriter.h"
#include "data/archive/SImplantData.h"
#include "data/archive/SMeaData.h"
#include "data/archive/SNerveLineData.h"
#include "data/archive/SPanLineData.h"
#include "data/archive/SPosData.h"
#include "data/archive/SolutionArchiveName.h"
#include "data/archive/SolutionMembers.h"

namespace {

// Serialises a record as a save would, so the tests can check single offsets, damage chosen bytes
// and read the result back.
template <typename Record>
std::vector<uint8_t> Bytes(const Record& r) {
  ByteWriter w;
  r.Write(w);
  return w.Bytes();
}

// memcpy reads the value from any offset without needing alignment. The offset is not checked, so
// offset + 8 must lie within the vector.
double ReadF64At(const std::vector<uint8_t>& b, size_t offset) {
  double v;
  std::memcpy(&v, b.data() + offset, 8);  // the test machine is little-endian
  return v;
}

int32_t ReadI32At(const std::vector<uint8_t>& b, size_t offset) {
  int32_t v;
  std::memcpy(&v, b.data() + offset, 4);
  return v;
}

}  // namespace

TEST(ArchiveName, ReplacesTheNineCharactersOnly) {
  struct {
    std::wstring uid, patient, name;
  } cases[] = {
      {L"1.2.840.5", L"Li^Wei", L"1.2.840.5Li^Wei Implant Project.IMPdata"},
      {L"1.2.3", L"A/B:C?", L"1.2.3A.B.C. Implant Project.IMPdata"},
      {L"9*9", L"\\\"<>|", L"9.9..... Implant Project.IMPdata"},
      {L"", L"", L" Implant Project.IMPdata"},
      {L"1.2", L"\u5f20\u4e09", L"1.2\u5f20\u4e09 Implant Project.IMPdata"},
  };
  for (const auto& c : cases) EXPECT_EQ(SolutionArchiveName(c.uid, c.patient), c.name);
}

TEST(ArchiveName, FoldersUnderTheInstallRoot) {
  EXPECT_EQ(SolutionFolder("/opt/t"), std::filesystem::path("/opt/t/CT-DATA/solution"));
  EXPECT_EQ(DefaultPanFolder("/opt/t"), std::filesystem::path("/opt/t/Resource/DefaultPan"));
}

TEST(ArchiveRecords, PanRoundTripAndOffsets) {
  SPanLineData pan;
  pan.ShowCurveSurface = 1;
  pan.ShowBand = 0;
  pan.CrossSectionLength = 40;
  pan.CrossSectionSpacing = 12;
  pan.SurfaceColor[0] = 200, pan.SurfaceColor[1] = 100, pan.SurfaceColor[2] = 50;
  // The sixteen values all differ, so an element written to the wrong place would show.
  for (int i = 0; i < 16; ++i) pan.PlaneMatrix[i] = i * 0.5;
  pan.Remark = u"\u4e0b\u988c remark";
  const auto bytes = Bytes(pan);
  ASSERT_EQ(bytes.size(), SPanLineData::kSize);
  EXPECT_EQ(bytes[0], 1);
  EXPECT_EQ(ReadI32At(bytes, 4), 40);
  EXPECT_EQ(ReadI32At(bytes, 8), 12);
  EXPECT_EQ(bytes[12], 200);
  // The matrix starts at byte 16 with 8 bytes an element, so element 15 is at 136 and holds 15 *
  // 0.5 = 7.5.
  EXPECT_DOUBLE_EQ(ReadF64At(bytes, 16 + 8 * 15), 7.5);
  EXPECT_EQ(bytes[168], 0x0B);  // U+4E0B, little-endian
  EXPECT_EQ(bytes[169], 0x4E);

  ByteReader r(bytes.data(), bytes.size());
  const auto back = SPanLineData::Read(r, SPanLineData::kSize);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->ShowBand, 0);
  EXPECT_EQ(back->CrossSectionSpacing, 12);
  EXPECT_EQ(back->SurfaceColor[1], 100);
  EXPECT_DOUBLE_EQ(back->PlaneMatrix[3], 1.5);
  EXPECT_EQ(back->Remark, pan.Remark);

  // The legacy record is the first 168 bytes of the new one and ends where the remark begins. The
  // same bytes with the shorter length must therefore give equal fields and an empty remark.
  ByteReader legacy(bytes.data(), SPanLineData::kLegacySize);
  const auto old = SPanLineData::Read(legacy, SPanLineData::kLegacySize);
  ASSERT_TRUE(old);
  EXPECT_TRUE(old->Remark.empty());
  EXPECT_EQ(old->CrossSectionLength, 40);
}

TEST(ArchiveRecords, PanRecordSizeFromFileLength) {
  // A length that is a multiple of neither size is a damaged file (size 0): 681 bytes are one
  // new record and a stray byte, not four legacy records.
  struct {
    size_t length, size, count;
  } cases[] = {{840, 168, 5}, {1360, 680, 2}, {14280, 680, 21}, {336, 168, 2},
               {0, 680, 0},   {700, 0, 0},    {681, 0, 0},      {169, 0, 0}};
  // The new size is tried first, which matters for 14,280: it is 21 * 680 but also 85 * 168, and
  // it must count as 21 new records. 840 is no multiple of 680, so it falls to the legacy size, 5
  // * 168. An empty file gets the new size with no records.
  for (const auto& c : cases) {
    const size_t size = SPanLineData::RecordSizeForFileLength(c.length);
    EXPECT_EQ(size, c.size) << c.length;
    // Size 0 marks a damaged file, so the count is worked out only when there is something to
    // divide by.
    if (size) EXPECT_EQ(c.length / size, c.count) << c.length;
  }
}

TEST(ArchiveRecords, PanRemarkWithoutTerminatorIsCut) {
  std::vector<uint8_t> bytes(SPanLineData::kSize, 0);
  // Writes the low byte of every 16-bit unit and leaves the high byte 0, so all 256 units of the
  // remark are 'x' and none is the closing 0. The reader gives up the last unit and returns 255.
  for (size_t i = 168; i < bytes.size(); i += 2) bytes[i] = 'x';
  ByteReader r(bytes.data(), bytes.size());
  const auto pan = SPanLineData::Read(r, SPanLineData::kSize);
  ASSERT_TRUE(pan);
  EXPECT_EQ(pan->Remark.size(), 255u);
}

TEST(ArchiveRecords, NerveRoundTrip) {
  SNerveLineData nerve;
  nerve.Visible = 0;
  nerve.DiameterMm = 2.5;
  const auto bytes = Bytes(nerve);
  ASSERT_EQ(bytes.size(), SNerveLineData::kSize);
  // The diameter sits at byte 8, not right after the Visible flag, because doubles keep to
  // multiples of 8 in this layout.
  EXPECT_DOUBLE_EQ(ReadF64At(bytes, 8), 2.5);
  ByteReader r(bytes.data(), bytes.size());
  const auto back = SNerveLineData::Read(r);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Visible, 0);
  EXPECT_DOUBLE_EQ(back->DiameterMm, 2.5);
}

TEST(ArchiveRecords, ImplantRoundTripAndOffsets) {
  SImplantData implant;
  implant.Center[0] = 10, implant.Center[1] = -4, implant.Center[2] = 33;
  implant.AxisZ[2] = -1;
  implant.HandleMatrix[3] = 9;
  implant.ImplantID = 77;
  implant.ImplantColor[0] = 255, implant.ImplantColor[2] = 128;
  implant.ModelNumber = u"BL-4.1x10";
  implant.DataFilepath = u"Implant/bl41.stl";
  // The three sizes have to be set for the way back: Read refuses a record whose sizes are 0, as
  // they are by default.
  implant.OcclusalDiameter = 4.1;
  implant.ApicalDiameter = 3.2;
  implant.ImplantLength = 10;
  implant.ProductLineName = std::u16string(300, u'p');  // cut to 261 units and its 0
  implant.ManufacturerName = u"Maker";
  const auto bytes = Bytes(implant);
  ASSERT_EQ(bytes.size(), SImplantData::kSize);
  EXPECT_DOUBLE_EQ(ReadF64At(bytes, 8), 10);
  // The offsets follow from the field sizes. The Z axis begins at 80, so its third component is at
  // 80 + 16; the matrix begins at 152, so its element 3 is at 152 + 24, and its 128 bytes end at
  // 280, where the id starts.
  EXPECT_DOUBLE_EQ(ReadF64At(bytes, 80 + 16), -1);
  EXPECT_DOUBLE_EQ(ReadF64At(bytes, 152 + 24), 9);
  EXPECT_EQ(ReadI32At(bytes, 280), 77);
  EXPECT_EQ(bytes[284], 255);
  // Texts are UTF-16 with the low byte first, so a plain letter appears at the even byte. The
  // model number has 260 units: 288 + 2 * 260 = 808, where the file path begins.
  EXPECT_EQ(bytes[288], 'B');
  EXPECT_EQ(bytes[808], 'I');
  EXPECT_DOUBLE_EQ(ReadF64At(bytes, 1328), 4.1);
  EXPECT_DOUBLE_EQ(ReadF64At(bytes, 1344), 10);
  EXPECT_EQ(bytes[1356], 'p');
  EXPECT_EQ(bytes[1356 + 2 * 260], 'p');  // the last unit of the 262-unit field before its 0
  EXPECT_EQ(bytes[1356 + 2 * 261], 0);
  EXPECT_EQ(bytes[1356 + 2 * 261 + 1], 0);
  EXPECT_EQ(bytes[1880], 'M');

  ByteReader r(bytes.data(), bytes.size());
  const auto back = SImplantData::Read(r);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->ImplantID, 77);
  EXPECT_EQ(back->ModelNumber, implant.ModelNumber);
  EXPECT_EQ(back->ProductLineName, std::u16string(261, u'p'));
  EXPECT_EQ(back->ManufacturerName, u"Maker");
  EXPECT_DOUBLE_EQ(back->ApicalDiameter, 3.2);
  // CrossViewY was never set above, so this checks that a default value also survives the round
  // trip.
  EXPECT_DOUBLE_EQ(back->CrossViewY[1], -1);
}

TEST(ArchiveRecords, MeasurementRoundTripAndTextLimits) {
  SMeaData mea;
  mea.MeasurementTypeCode = 7;
  mea.ViewAttribute1 = 3;
  mea.ViewId = 3049;
  mea.ViewAttribute2 = -1;
  mea.ViewMatrix[5] = -2;
  mea.Name = std::string(300, 'n');  // stored as its first 255 bytes
  mea.Remark = "\xc4\xe3\xba\xc3";   // GBK bytes kept as they are
  mea.NoteText = "note";
  const auto bytes = Bytes(mea);
  ASSERT_EQ(bytes.size(), SMeaData::kSize);
  // Four 32-bit fields lead the record, with the view id third, at byte 8. The matrix follows at
  // 16, so its element 5 is at 16 + 40.
  EXPECT_EQ(ReadI32At(bytes, 8), 3049);
  EXPECT_DOUBLE_EQ(ReadF64At(bytes, 16 + 40), -2);
  // The name field has 256 bytes from 144 on. The writer cuts the 300 letters to 255, so byte 254
  // is the last 'n' and byte 255 the closing 0.
  EXPECT_EQ(bytes[144 + 254], 'n');
  EXPECT_EQ(bytes[144 + 255], 0);
  EXPECT_EQ(bytes[400], 0xc4);
  EXPECT_EQ(bytes[912], 'n');

  ByteReader r(bytes.data(), bytes.size());
  const auto back = SMeaData::Read(r);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Name, std::string(255, 'n'));
  EXPECT_EQ(back->Remark, mea.Remark);
  EXPECT_EQ(back->NoteText, "note");
  EXPECT_EQ(back->ViewAttribute1, 3);
}

TEST(ArchiveRecords, MeasurementChecks) {
  // The view id is the measurement's own field: no list of views limits it. The note text is
  // defined for text notes (7) only; a full one runs to the end of its field.
  struct {
    int type, viewId;
    bool unterminatedNote;
    bool accepted;
  } cases[] = {{0, 3048, false, true},   {8, 6052, false, true},   {4, 3083, false, true},
               {9, 0, false, true},      {10, 12345, false, true}, {11, 3048, false, false},
               {-1, 3048, false, false}, {2, 0, false, true},      {3, 3055, false, true},
               {0, 3048, true, true},    {5, 3049, true, true},    {7, 3049, true, true}};
  for (const auto& c : cases) {
    SMeaData mea;
    mea.MeasurementTypeCode = c.type;
    mea.ViewId = c.viewId;
    auto bytes = Bytes(mea);
    // Fills all 512 bytes of the note with a value other than 0, so the field has no end mark.
    if (c.unterminatedNote) std::memset(bytes.data() + 912, 0xCD, 512);
    ByteReader r(bytes.data(), bytes.size());
    const auto back = SMeaData::Read(r);
    EXPECT_EQ(back.has_value(), c.accepted) << c.type << " " << c.viewId;
    // A type 7 measurement keeps the full 512 bytes. For other types the note is meaningless, so
    // it must come back empty and must not cause a refusal.
    if (back && c.unterminatedNote)
      EXPECT_EQ(back->NoteText, c.type == 7 ? std::string(512, '\xCD') : std::string());
  }
}

TEST(ArchiveRecords, MeasurementFieldsAreCheckedWhereTheyAreUsed) {
  // Name and remark without their 0 run to the end of their fields; the view matrix is left
  // to the rebuild, which uses it only for the slice views and the pan slice view.
  SMeaData mea;
  mea.ViewId = 3060;
  auto bytes = Bytes(mea);
  // No 0 is left in either field, so the reader has to stop at the field's end. The name comes
  // back with 256 letters, one more than the writer would ever store.
  std::memset(bytes.data() + 144, 'n', 256);
  std::memset(bytes.data() + 400, 'r', 512);
  const double inf = std::numeric_limits<double>::infinity();
  // An infinite number in matrix element 3 must not refuse this record, because view 3060 does not
  // use the matrix.
  std::memcpy(bytes.data() + 16 + 8 * 3, &inf, 8);
  ByteReader r(bytes.data(), bytes.size());
  const auto back = SMeaData::Read(r);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Name, std::string(256, 'n'));
  EXPECT_EQ(back->Remark, std::string(512, 'r'));
  EXPECT_FALSE(back->UsesViewMatrix());
  // Both view and type decide: views 3048, 3049, 3050 and 3059 use the matrix for the lower types,
  // yet types 9 and 10 do not, even in views 3048 and 3051.
  struct {
    int type, viewId;
    bool uses;
  } views[] = {{0, 3048, true}, {4, 3049, true}, {6, 3050, true}, {2, 3059, true},
               {0, 3060, false}, {0, 3083, false}, {9, 3048, false}, {10, 3051, false}};
  for (const auto& v : views) {
    SMeaData m;
    m.MeasurementTypeCode = v.type;
    m.ViewId = v.viewId;
    EXPECT_EQ(m.UsesViewMatrix(), v.uses) << v.type << " " << v.viewId;
  }
}

TEST(ArchiveRecords, NonFiniteNumbersRefuseTheRecord) {
  // NaN and infinity are both tried, since a plain range comparison treats them differently: every
  // ordered comparison with NaN is false.
  const double nan = std::nan("");
  const double inf = std::numeric_limits<double>::infinity();
  struct {
    const char* name;
    std::vector<uint8_t> bytes;
    size_t offset;
    double value;
    std::function<bool(const std::vector<uint8_t>&)> read;
  } cases[] = {
      {"pan matrix", Bytes(SPanLineData()), 16 + 8 * 5, nan,
       [](const std::vector<uint8_t>& b) {
         ByteReader r(b.data(), b.size());
         return SPanLineData::Read(r, SPanLineData::kSize).has_value();
       }},
      {"nerve diameter", Bytes(SNerveLineData()), 8, inf,
       [](const std::vector<uint8_t>& b) {
         ByteReader r(b.data(), b.size());
         return SNerveLineData::Read(r).has_value();
       }},
      {"implant centre", Bytes(SoundImplant()), 8 + 16, nan, nullptr},
      {"implant axis", Bytes(SoundImplant()), 128, -inf, nullptr},
      {"implant matrix", Bytes(SoundImplant()), 152 + 8 * 15, inf, nullptr},
      {"implant apical diameter", Bytes(SoundImplant()), 1336, nan, nullptr},
      {"implant length", Bytes(SoundImplant()), 1344, inf, nullptr},
      {"position axes", Bytes(SPosData()), 8 + 8 * 4, nan, nullptr},
      {"position cross point", Bytes(SPosData()), 224, inf, nullptr},
      {"position marker matrix", Bytes(SPosData()), 376 + 8 * 2, nan, nullptr},
  };
  // Taken by non-const reference because the loop damages the stored bytes of the case.
  for (auto& c : cases) {
    auto read = c.read;
    // Cases without a reader of their own are told apart by their length: the implant's record
    // size selects SImplantData, and what remains is read as SPosData. A new case for another
    // record type therefore needs its own read function.
    if (!read && c.bytes.size() == SImplantData::kSize)
      read = [](const std::vector<uint8_t>& b) {
        ByteReader r(b.data(), b.size());
        return SImplantData::Read(r).has_value();
      };
    if (!read)
      read = [](const std::vector<uint8_t>& b) {
        ByteReader r(b.data(), b.size());
        return SPosData::Read(r).has_value();
      };
    // The untouched record must be accepted first. Otherwise a refusal below could come from some
    // other field and would say nothing about the damaged number.
    EXPECT_TRUE(read(c.bytes)) << c.name << ": the sound record";
    std::memcpy(c.bytes.data() + c.offset, &c.value, 8);
    EXPECT_FALSE(read(c.bytes)) << c.name;
  }
}

namespace {

/// Whether SImplantData::Read takes a sound implant record once change has changed it.
bool ReadsChangedImplant(const std::function<void(SImplantData&)>& change) {
  SImplantData implant = SoundImplant();
  // The change is made on the record and then written out, so Read is tested on bytes as a save
  // would produce them.
  change(implant);
  const auto bytes = Bytes(implant);
  ByteReader r(bytes.data(), bytes.size());
  return SImplantData::Read(r).has_value();
}

}  // namespace

// Damaged implant records as found by fuzzing: sizes that make no body and a frame without
// axes. Each would load as an implant of nothing (or of NaN once drawn).
TEST(ArchiveRecords, ImplantRecordsThatMakeNoBodyAreRefused) {
  // The sizes are tried on both sides of their limits: 0.1 and 30 are read, 0.09 and 40 are not.
  // 1e308 and 2e-317 are finite and above 0, so neither a check for finite numbers nor one for
  // positive ones would be enough; the second is a denormal, far too small for a body.
  const struct {
    const char* what;
    std::function<void(SImplantData&)> change;
    bool read;
  } cases[] = {
      {"sound", [](SImplantData&) {}, true},
      {"sizes of 30",
       [](SImplantData& r) { r.OcclusalDiameter = r.ApicalDiameter = r.ImplantLength = 30; }, true},
      {"length -1.26e207", [](SImplantData& r) { r.ImplantLength = -1.26e207; }, false},
      {"length 0", [](SImplantData& r) { r.ImplantLength = 0; }, false},
      {"apical diameter 0", [](SImplantData& r) { r.ApicalDiameter = 0; }, false},
      {"occlusal diameter 40", [](SImplantData& r) { r.OcclusalDiameter = 40; }, false},
      {"length 1e308", [](SImplantData& r) { r.ImplantLength = 1e308; }, false},
      {"length 2e-317", [](SImplantData& r) { r.ImplantLength = 2e-317; }, false},
      {"apical diameter 0.09", [](SImplantData& r) { r.ApicalDiameter = 0.09; }, false},
      {"sizes of 0.1",
       [](SImplantData& r) { r.OcclusalDiameter = r.ApicalDiameter = r.ImplantLength = 0.1; },
       true},
      {"all axes zero",
       [](SImplantData& r) {
         // The loop variable points into the record itself, so the assignment clears the three
         // axes in place.
         for (double* axis : {r.AxisX, r.AxisY, r.AxisZ}) axis[0] = axis[1] = axis[2] = 0;
       },
       false},
      {"long axis zero", [](SImplantData& r) { r.AxisZ[2] = 0; }, false},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadsChangedImplant(c.change), c.read) << c.what;
}

// Damaged implant records that load as implants drawn nowhere: a centre far from any volume, a
// handle matrix that is no rotation. Turned and moved implants, as planning leaves them, load.
TEST(ArchiveRecords, ImplantRecordsDrawnNowhereAreRefused) {
  // A turn of 37 degrees about (1, 2, 2) / 3 (Rodrigues), moved by (5, -40, 1200); row by row.
  const double k[3] = {1.0 / 3, 2.0 / 3, 2.0 / 3};
  const double angle = 37 * std::acos(-1.0) / 180, c = std::cos(angle), s = std::sin(angle);
  // Matrix of the cross product with k: multiplied by a vector v it gives k x v, the term that is
  // weighted with the sine.
  const double cross[3][3] = {{0, -k[2], k[1]}, {k[2], 0, -k[0]}, {-k[1], k[0], 0}};
  // Elements 3, 7 and 11 hold the translation and the last row is 0 0 0 1. The loop below writes
  // only the upper left 3 x 3 part, so these stay.
  double turned[16] = {0, 0, 0, 5, 0, 0, 0, -40, 0, 0, 0, 1200, 0, 0, 0, 1};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      turned[4 * i + j] = (i == j ? c : 0) + s * cross[i][j] + (1 - c) * k[i] * k[j];
  const auto setMatrix = [&turned](SImplantData& r) {
    std::copy(std::begin(turned), std::end(turned), r.HandleMatrix);
  };
  // The centre may lie up to 100,000 mm from the origin, the bound included: -1e5 is read and
  // -100,001 is not. A mirrored matrix keeps lengths and right angles, so only its determinant of
  // -1 gives it away. Scaling and shearing break the lengths or angles, and the last row has to be
  // 0 0 0 1.
  const struct {
    const char* what;
    std::function<void(SImplantData&)> change;
    bool read;
  } cases[] = {
      {"turned and moved", setMatrix, true},
      {"turned, rounded to 5 digits",
       [&](SImplantData& r) {
         setMatrix(r);
         // Rounding moves an element by up to 0.000005, so the rows are no longer exactly of
         // length 1 or at right angles. The rotation check needs a tolerance that lets this
         // through.
         for (double& v : r.HandleMatrix) v = std::round(v * 1e5) / 1e5;
       },
       true},
      {"centre at a table position", [](SImplantData& r) { r.Center[2] = -1850.5; }, true},
      {"centre 100 m out", [](SImplantData& r) { r.Center[0] = -1e5; }, true},
      {"centre 1e300", [](SImplantData& r) { r.Center[0] = 1e300; }, false},
      {"centre 2.1e9", [](SImplantData& r) { r.Center[1] = 2.1e9; }, false},
      {"centre -100.001 m", [](SImplantData& r) { r.Center[2] = -100001; }, false},
      {"all-zero matrix", [](SImplantData& r) { std::fill_n(r.HandleMatrix, 16, 0.0); }, false},
      {"mirrored", [](SImplantData& r) { r.HandleMatrix[0] = -1; }, false},
      {"scaled by 2",
       [](SImplantData& r) { r.HandleMatrix[0] = r.HandleMatrix[5] = r.HandleMatrix[10] = 2; },
       false},
      {"sheared", [](SImplantData& r) { r.HandleMatrix[1] = 0.5; }, false},
      {"last row 0 0 0 0", [](SImplantData& r) { r.HandleMatrix[15] = 0; }, false},
      {"projective last row", [](SImplantData& r) { r.HandleMatrix[12] = 0.01; }, false},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadsChangedImplant(c.change), c.read) << c.what;
}

TEST(ArchiveRecords, UnterminatedTextFieldsAreRefused) {
  SPosData pos;
  auto posBytes = Bytes(pos);
  // The remark takes 512 bytes from 632 on, and here none of them is 0. Such a position record is
  // refused, whereas a pan remark is cut and measurement texts run to the end of their field.
  std::memset(posBytes.data() + 632, 'r', 512);
  ByteReader posReader(posBytes.data(), posBytes.size());
  EXPECT_FALSE(SPosData::Read(posReader));

  SImplantData implant;
  auto implantBytes = Bytes(implant);
  for (size_t i = 288; i < 808; i += 2) implantBytes[i] = 'm';
  ByteReader implantReader(implantBytes.data(), implantBytes.size());
  EXPECT_FALSE(SImplantData::Read(implantReader));
}

TEST(ArchiveRecords, ShortRecordsAreRefused) {
  const std::vector<uint8_t> bytes(2000, 0);
  // One byte less than the record needs: Read must return no value instead of a record filled in
  // part.
  ByteReader nerve(bytes.data(), SNerveLineData::kSize - 1);
  EXPECT_FALSE(SNerveLineData::Read(nerve));
  ByteReader implant(bytes.data(), SImplantData::kSize - 1);
  EXPECT_FALSE(SImplantData::Read(implant));
  ByteReader pos(bytes.data(), SPosData::kSize - 1);
  EXPECT_FALSE(SPosData::Read(pos));
}

TEST(ArchiveRecords, PositionRoundTripAndDefaults) {
  SPosData pos;
  // The axes are three vectors of three numbers each, so index 4 is the y component of the second
  // vector and index 7 that of the third.
  EXPECT_DOUBLE_EQ(pos.AxialAxes[4], -1);
  EXPECT_DOUBLE_EQ(pos.CoronalAxes[7], -1);
  pos.CrossPoint[2] = 12.5;
  pos.SagittalMarkerMatrix[15] = 1;
  pos.Remark = "view 1";
  const auto bytes = Bytes(pos);
  ASSERT_EQ(bytes.size(), SPosData::kSize);
  EXPECT_EQ(ReadI32At(bytes, 0), 0);
  // The axial axes begin at byte 8 and take 9 * 8 = 72 bytes, so the sagittal ones begin at 80.
  // After three such sets, 8 + 3 * 72 = 224 is where the cross point starts.
  EXPECT_DOUBLE_EQ(ReadF64At(bytes, 8 + 32), -1);  // axial y axis, y component
  EXPECT_DOUBLE_EQ(ReadF64At(bytes, 80), 0);       // sagittal x axis (0, 1, 0)
  EXPECT_DOUBLE_EQ(ReadF64At(bytes, 88), 1);
  EXPECT_DOUBLE_EQ(ReadF64At(bytes, 224 + 16), 12.5);
  // Element 15 of a matrix that begins at 376: 376 + 15 * 8 = 496.
  EXPECT_DOUBLE_EQ(ReadF64At(bytes, 376 + 120), 1);
  EXPECT_EQ(bytes[632], 'v');
  ByteReader r(bytes.data(), bytes.size());
  const auto back = SPosData::Read(r);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Remark, "view 1");
  EXPECT_DOUBLE_EQ(back->CrossPoint[2], 12.5);
}

TEST(ArchiveMembers, NamesAndChecks) {
  EXPECT_EQ(SolutionMembers::PanLineNode(3), "PanLineNode3.orvek");
  EXPECT_EQ(SolutionMembers::DefaultPanData(1), "pan1.data");
  // A member name must match as a whole. The numbered names need digits and nothing else before
  // the ending, so a missing number, a trailing letter and a minus sign all fail, as does a path
  // in front of a known name. pan1.data is a name that DefaultPanData() makes, yet it does not
  // belong in a project archive.
  struct {
    const char* name;
    bool member;
  } cases[] = {{"PanData.data", true},       {"MeaNode12.orvek", true},
               {"ImplantNode0.orvek", true}, {"NerveLineNode7.orvek", true},
               {"PosData.data", true},       {"MeaNode.orvek", false},
               {"MeaNode1x.orvek", false},   {"../PosData.data", false},
               {"pan1.data", false},         {"evil.sh", false},
               {"MeaNode-1.orvek", false}};
  for (const auto& c : cases) EXPECT_EQ(SolutionMembers::IsMemberName(c.name), c.member) << c.name;
}
