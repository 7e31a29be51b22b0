#pragma once
// One saved view state of the CT page as stored in "PosData.data".
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

class ByteReader;
class ByteWriter;

/// The 1144-byte saved view record: directions of the three slice views, the cross point and
/// the three cross-marker matrices. The remark is bytes in the legacy code page (GBK).
struct SPosData {
  static constexpr size_t kSize = 1144;
  static constexpr size_t kRemarkBytes = 512;

  /// Per slice view (axial, sagittal, coronal): x axis, y axis, normal.
  double AxialAxes[9] = {1, 0, 0, 0, -1, 0, 0, 0, -1};
  double SagittalAxes[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
  double CoronalAxes[9] = {1, 0, 0, 0, 0, 1, 0, -1, 0};
  double CrossPoint[3] = {0, 0, 0};      ///< world mm
  double AxialMarkerMatrix[16] = {};     ///< row by row
  double SagittalMarkerMatrix[16] = {};  ///< row by row
  double CoronalMarkerMatrix[16] = {};   ///< row by row
  std::string Remark;                    ///< at most 511 bytes

  void Write(ByteWriter& w) const;
  /// nullopt when short or when the remark holds no terminating 0.
  static std::optional<SPosData> Read(ByteReader& r);
};
