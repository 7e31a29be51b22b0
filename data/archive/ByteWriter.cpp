/*
 * Appends little-endian numbers and zero-padded fixed-width text to bytes_, in the layout
 * ByteReader reads.
 */
#include "data/archive/ByteWriter.h"

#include <algorithm>
#include <bit>
#include <cstring>

void ByteWriter::I32(int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

void ByteWriter::F64(double v) {
  const auto u = std::bit_cast<uint64_t>(v);
  for (int i = 0; i < 8; ++i) bytes_.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

void ByteWriter::F64s(const double* values, size_t count) {
  for (size_t i = 0; i < count; ++i) F64(values[i]);
}

void ByteWriter::NarrowText(std::string_view text, size_t widthBytes) {
  // One byte is reserved for the terminating 0: ten characters in a width of 8 keep seven. The
  // width must be at least 1, or the subtraction wraps.
  const size_t n = std::min(text.size(), widthBytes - 1);
  for (size_t i = 0; i < n; ++i) bytes_.push_back(static_cast<uint8_t>(text[i]));
  Zeros(widthBytes - n);
}

void ByteWriter::WideText(std::u16string_view text, size_t widthUnits) {
  const size_t n = std::min(text.size(), widthUnits - 1);
  for (size_t i = 0; i < n; ++i) {
    bytes_.push_back(static_cast<uint8_t>(text[i] & 0xFF));
    bytes_.push_back(static_cast<uint8_t>(text[i] >> 8));
  }
  // The padding is counted in bytes, two for each unused unit, and includes the terminator.
  Zeros(2 * (widthUnits - n));
}
