#pragma once
// Little-endian reader of fixed-layout records, bounds-checked.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

/// Reads values from a byte range; every read past the end marks the reader failed and
/// yields zeros, so a caller checks Ok() once after reading a whole record.
/// True when all count values are finite.
bool AllFinite(const double* values, size_t count);

class ByteReader {
 public:
  ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  uint8_t U8();
  int32_t I32();
  double F64();
  void F64s(double* values, size_t count);
  void Skip(size_t count);
  /// Narrow text up to its first 0; nullopt (and the reader failed) when the field holds none.
  std::optional<std::string> NarrowText(size_t widthBytes);
  /// Narrow text up to its first 0 or the end of the field, whichever comes first.
  std::string NarrowTextUnterminated(size_t widthBytes);
  /// UTF-16LE text up to its first 0; nullopt when the field holds none.
  std::optional<std::u16string> WideText(size_t widthUnits);
  /// UTF-16LE text up to its first 0 or the end of the field, whichever comes first.
  std::u16string WideTextUnterminated(size_t widthUnits);

  bool Ok() const { return ok_; }
  size_t Position() const { return pos_; }

 private:
  bool Take(size_t count);

  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  bool ok_ = true;
};
