#pragma once
// One panoramic curve as stored in the project archive and in "pan.info".
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

class ByteReader;
class ByteWriter;

/// The 680-byte pan record (168 bytes in the legacy form, without the remark). The three
/// reference slots (polydata, matrix object, next node) are written as zeros and skipped on
/// reading: the model keeps its own references.
struct SPanLineData {
  static constexpr size_t kSize = 680;
  static constexpr size_t kLegacySize = 168;
  static constexpr size_t kRemarkUnits = 256;

  uint8_t ShowCurveSurface = 0;  ///< 1 shows the 3D curve surface
  uint8_t ShowBand = 1;          ///< 1 shows the band and the curve-editing widget
  // The model fills these from SLICE_LENGTH, SLICE_SPACEBETWEEN and PAN_CURVE_SURFACE_COLOR
  // when it creates a curve.
  int32_t CrossSectionLength = 0;          ///< mm
  int32_t CrossSectionSpacing = 0;         ///< in curve points
  uint8_t SurfaceColor[4] = {0, 0, 0, 0};  ///< R, G, B, then the unused high byte
  double PlaneMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  ///< row by row
  std::u16string Remark;  ///< at most 255 code units

  void Write(ByteWriter& w) const;
  /// Reads one record of recordSize (kSize or kLegacySize) bytes; nullopt when short or when the
  /// matrix is not finite.
  static std::optional<SPanLineData> Read(ByteReader& r, size_t recordSize);
  /// The record size a pan record file of fileLength bytes holds: kSize when the length is a
  /// whole multiple of it, else kLegacySize when it is a whole multiple of that; 0 for any
  /// other length (a damaged file: new records read as legacy ones would be nonsense).
  static size_t RecordSizeForFileLength(size_t fileLength);
};
