#pragma once
// One nerve canal as stored in "NerveLineData.data".
#include <cstddef>
#include <cstdint>
#include <optional>

class ByteReader;
class ByteWriter;

/// The 48-byte nerve record; the four reference slots are written as zeros and skipped.
/// The nerve's colour is not stored: loaded nerves take NERVE_LINE_COLOR.
struct SNerveLineData {
  static constexpr size_t kSize = 48;

  uint8_t Visible = 1;
  double DiameterMm = 0;  ///< tube diameter; the tube radius is half of it

  void Write(ByteWriter& w) const;
  /// nullopt when short or when the diameter is not a finite, non-negative number.
  static std::optional<SNerveLineData> Read(ByteReader& r);
};
