#pragma once
// One measurement or note as stored in "MeaData.data".
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

class ByteReader;
class ByteWriter;

/// The 1424-byte measurement record. Narrow texts are bytes in the legacy code page (GBK).
struct SMeaData {
  static constexpr size_t kSize = 1424;
  static constexpr size_t kNameBytes = 256;
  static constexpr size_t kRemarkBytes = 512;
  static constexpr size_t kNoteBytes = 512;
  static constexpr int32_t kLastTypeCode = 10;  ///< MeasurementTypeCode runs 0..10

  int32_t MeasurementTypeCode = 0;
  int32_t ViewAttribute1 = -1;
  int32_t ViewId = 0;
  int32_t ViewAttribute2 = -1;
  double ViewMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  ///< row by row
  std::string Name;                                                          ///< at most 255 bytes
  std::string Remark;                                                        ///< at most 511 bytes
  std::string NoteText;  ///< text notes (type 7) only; at most 511 bytes

  void Write(ByteWriter& w) const;
  /// nullopt when short, when a text field holds no terminating 0, when the type code is
  /// outside 0..10, or when a 2D measurement (types 0..8) names no view of the program.
  static std::optional<SMeaData> Read(ByteReader& r);
  /// True for the view ids a 2D measurement may belong to.
  static bool IsKnownViewId(int32_t viewId);
};
