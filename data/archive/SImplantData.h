#pragma once
// One planted implant as stored in "ImplantData.data".
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

class ByteReader;
class ByteWriter;

/// The 2432-byte implant record: frame, handle transform and the copy of the library row.
/// The four reference slots and the reserved bytes are written as zeros and skipped.
struct SImplantData {
  static constexpr size_t kSize = 2432;
  static constexpr size_t kTextUnits = 260;
  static constexpr size_t kProductLineUnits = 262;

  uint8_t Visible = 1;
  double Center[3] = {0, 0, 0};  ///< world mm
  double AxisX[3] = {1, 0, 0};
  double AxisY[3] = {0, 1, 0};
  double AxisZ[3] = {0, 0, 1};  ///< the long axis
  double CrossViewX[3] = {1, 0, 0};
  double CrossViewY[3] = {0, -1, 0};
  double HandleMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  ///< row by row
  int32_t ImplantID = -1;
  uint8_t ImplantColor[4] = {0, 0, 0, 0};  ///< R, G, B, unused
  std::u16string ModelNumber;
  std::u16string DataFilepath;
  double OcclusalDiameter = 0;  ///< mm
  double ApicalDiameter = 0;    ///< mm
  double ImplantLength = 0;     ///< mm
  std::u16string ProductLineName;
  std::u16string ManufacturerName;

  void Write(ByteWriter& w) const;
  /// nullopt when short, when a text field holds no terminating 0, when a coordinate or the
  /// matrix is not finite, when a diameter or the length makes no body (implant_size::MakesBody),
  /// when a frame axis has zero length, when the centre lies more than 100 m from the origin or
  /// when the handle matrix is not a rotation and a move.
  static std::optional<SImplantData> Read(ByteReader& r);
};
