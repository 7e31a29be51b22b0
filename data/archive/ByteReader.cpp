/*
 * Reads little-endian numbers and fixed-width text from a byte range. Reads check their length
 * through Take, and the first failure is lasting: later reads return zeros or empty results and
 * the position stays put.
 */
#include "data/archive/ByteReader.h"

#include <bit>
#include <cmath>

bool ByteReader::Take(size_t count) {
  // pos_ never passes size_, so the subtraction cannot wrap, whereas pos_ + count could for a huge
  // count.
  if (!ok_ || size_ - pos_ < count) {
    ok_ = false;
    return false;
  }
  return true;
}

uint8_t ByteReader::U8() {
  if (!Take(1)) return 0;
  return data_[pos_++];
}

int32_t ByteReader::I32() {
  if (!Take(4)) return 0;
  uint32_t u = 0;
  // Shifts build the value whatever the host's byte order: 2C 01 00 00 gives 300.
  for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(data_[pos_++]) << (8 * i);
  return static_cast<int32_t>(u);
}

double ByteReader::F64() {
  if (!Take(8)) return 0;
  uint64_t u = 0;
  for (int i = 0; i < 8; ++i) u |= static_cast<uint64_t>(data_[pos_++]) << (8 * i);
  return std::bit_cast<double>(u);
}

void ByteReader::F64s(double* values, size_t count) {
  for (size_t i = 0; i < count; ++i) values[i] = F64();
}

void ByteReader::Skip(size_t count) {
  if (Take(count)) pos_ += count;
}

std::optional<std::string> ByteReader::NarrowText(size_t widthBytes) {
  if (!Take(widthBytes)) return std::nullopt;
  const auto* field = data_ + pos_;
  // The whole field is consumed however short its text, so the next read starts at the next field.
  pos_ += widthBytes;
  for (size_t i = 0; i < widthBytes; ++i)
    if (field[i] == 0) return std::string(reinterpret_cast<const char*>(field), i);
  ok_ = false;
  return std::nullopt;
}

std::string ByteReader::NarrowTextUnterminated(size_t widthBytes) {
  if (!Take(widthBytes)) return {};
  const auto* field = reinterpret_cast<const char*>(data_ + pos_);
  pos_ += widthBytes;
  size_t length = 0;
  while (length < widthBytes && field[length] != 0) ++length;
  return std::string(field, length);
}

std::optional<std::u16string> ByteReader::WideText(size_t widthUnits) {
  std::u16string text = WideTextUnterminated(widthUnits);
  if (!ok_) return std::nullopt;
  // Text as long as the field means no terminating 0 was found; a field of width 0 fails here too.
  if (text.size() == widthUnits) {
    ok_ = false;
    return std::nullopt;
  }
  return text;
}

std::u16string ByteReader::WideTextUnterminated(size_t widthUnits) {
  std::u16string text;
  if (!Take(2 * widthUnits)) return text;
  for (size_t i = 0; i < widthUnits; ++i) {
    // The low byte comes first: 41 00 gives 0x0041.
    const auto unit = static_cast<char16_t>(data_[pos_ + 2 * i] | (data_[pos_ + 2 * i + 1] << 8));
    if (unit == 0) break;
    text.push_back(unit);
  }
  pos_ += 2 * widthUnits;
  return text;
}

bool AllFinite(const double* values, size_t count) {
  for (size_t i = 0; i < count; ++i)
    if (!std::isfinite(values[i])) return false;
  return true;
}
