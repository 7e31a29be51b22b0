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
  static constexpr int32_t kTextNoteTypeCode = 7;

  int32_t MeasurementTypeCode = 0;
  int32_t ViewAttribute1 = -1;
  int32_t ViewId = 0;
  int32_t ViewAttribute2 = -1;
  double ViewMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  ///< row by row
  std::string Name;                                                          ///< at most 255 bytes
  std::string Remark;                                                        ///< at most 511 bytes
  std::string NoteText;  ///< text notes (type 7) only; at most 511 bytes

  void Write(ByteWriter& w) const;
  /// nullopt when short or when the type code is outside 0..10. Texts run to their first 0 or
  /// the end of their field. The note text of other types than 7 is not read and the view
  /// matrix is not checked: both are undefined where they are not used (UsesViewMatrix).
  static std::optional<SMeaData> Read(ByteReader& r);
  /// Only measurements of the slice views and the pan slice view are placed by the matrix.
  bool UsesViewMatrix() const;
};
