#include "data/StoredPixelValues.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zect::zd {
namespace {

template <typename Word, typename Volume>
void StoreAs(std::uint16_t* destination, const Word* source, std::size_t count,
             const StoredValueRule& rule) {
  static constexpr std::int32_t kLow = std::numeric_limits<Volume>::min();
  static constexpr std::int32_t kHigh = std::numeric_limits<Volume>::max();
  const unsigned shift = rule.bits.shift;
  const auto mask = static_cast<std::int32_t>(rule.bits.mask);
  const auto signBit = static_cast<std::int32_t>(rule.bits.signBit);
  // Branch-free so the loops vectorise: the xor and subtraction sign-extend a signed value and
  // leave an unsigned one (signBit 0) as it is.
  const auto value = [=](Word word) {
    return (((static_cast<std::int32_t>(word) >> shift) & mask) ^ signBit) - signBit;
  };
  const auto store = [](std::int32_t v) {
    return static_cast<std::uint16_t>(static_cast<Volume>(std::clamp(v, kLow, kHigh)));
  };
  const double slope = rule.slope, intercept = rule.intercept;
  // Integral slope and intercept (the usual case) in exact integer arithmetic; int32 cannot
  // overflow within these bounds (a value has at most 16 bits).
  if (slope == std::trunc(slope) && intercept == std::trunc(intercept) &&
      std::fabs(slope) <= 16384 && std::fabs(intercept) <= (1 << 29)) {
    const auto slopeInt = static_cast<std::int32_t>(slope);
    const auto interceptInt = static_cast<std::int32_t>(intercept);
    for (std::size_t i = 0; i < count; ++i)
      destination[i] = store(value(source[i]) * slopeInt + interceptInt);
    return;
  }
  // Clamped before the conversion, which a double beyond int32 would not survive.
  for (std::size_t i = 0; i < count; ++i) {
    const double rescaled = slope * value(source[i]) + intercept;
    destination[i] = store(static_cast<std::int32_t>(std::clamp(rescaled, double{kLow}, double{kHigh})));
  }
}

template <typename Word>
void StoreFrom(std::uint16_t* destination, const Word* source, std::size_t count,
               const StoredValueRule& rule) {
  if (rule.signedVolume)
    StoreAs<Word, std::int16_t>(destination, source, count, rule);
  else
    StoreAs<Word, std::uint16_t>(destination, source, count, rule);
}

}  // namespace

StoredBits StoredBitsOf(int bitsAllocated, int bitsStored, int highBit, bool isSigned) {
  if (bitsStored < 1 || bitsStored > bitsAllocated || highBit < bitsStored - 1 ||
      highBit >= bitsAllocated) {
    bitsStored = bitsAllocated;
    highBit = bitsAllocated - 1;
  }
  StoredBits bits;
  bits.shift = static_cast<unsigned>(highBit + 1 - bitsStored);
  bits.mask = (std::uint32_t{1} << bitsStored) - 1;
  bits.signBit = isSigned ? std::uint32_t{1} << (bitsStored - 1) : 0;
  return bits;
}

bool IsWholeWord(const StoredBits& bits, int bitsAllocated) {
  return bits.shift == 0 && bits.mask == (std::uint32_t{1} << bitsAllocated) - 1;
}

void StoreValues(std::uint16_t* destination, const void* source, std::size_t count,
                 const StoredValueRule& rule) {
  if (rule.bitsAllocated == 8)
    StoreFrom(destination, static_cast<const std::uint8_t*>(source), count, rule);
  else
    StoreFrom(destination, static_cast<const std::uint16_t*>(source), count, rule);
}

}  // namespace zect::zd
