#pragma once
// Little-endian writer of fixed-layout records.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// Appends values in little-endian order to a byte buffer.
class ByteWriter {
 public:
  void U8(uint8_t v) { bytes_.push_back(v); }
  void I32(int32_t v);
  void F64(double v);
  void F64s(const double* values, size_t count);
  void Zeros(size_t count) { bytes_.insert(bytes_.end(), count, 0); }
  /// Narrow text in a field of widthBytes: cut so that a terminating 0 stays inside, rest zeros.
  void NarrowText(std::string_view text, size_t widthBytes);
  /// UTF-16LE text in a field of widthUnits code units, cut and zero-filled like NarrowText.
  void WideText(std::u16string_view text, size_t widthUnits);

  const std::vector<uint8_t>& Bytes() const { return bytes_; }
  size_t Size() const { return bytes_.size(); }

 private:
  std::vector<uint8_t> bytes_;
};
