#pragma once
// How the stored words of a DICOM image become the values of a 16-bit volume: only the Bits
// Stored bits below and at High Bit hold the value (sign-extended for signed data; higher bits
// may carry an overlay), the rescale applies to that value in its own signedness, and the
// result saturates at the volume type's range instead of wrapping.
#include <cstddef>
#include <cstdint>

namespace zect::zd {

/// Where the value sits in a stored word.
struct StoredBits {
  unsigned shift = 0;           ///< High Bit + 1 - Bits Stored
  std::uint32_t mask = 0xFFFF;  ///< Bits Stored ones
  std::uint32_t signBit = 0;    ///< the value's top bit when signed, else 0
};

/// The stored bits of words of bitsAllocated (8 or 16) bits. A Bits Stored or High Bit that is
/// missing (0) or does not fit in the word counts as the whole word, as such files always read.
[[nodiscard]] StoredBits StoredBitsOf(int bitsAllocated, int bitsStored, int highBit,
                                      bool isSigned);

/// True when every bit of a word of bitsAllocated bits is a value bit, so the words can be
/// copied as they are.
[[nodiscard]] bool IsWholeWord(const StoredBits& bits, int bitsAllocated);

/// The reading of one data set.
struct StoredValueRule {
  StoredBits bits;
  int bitsAllocated = 16;  ///< 8 or 16: the width of the source words
  double slope = 1;
  double intercept = 0;
  bool signedVolume = true;  ///< saturate at the signed or the unsigned 16-bit range
};

/// Writes count values from source (words of the rule's width) as volume values: slope x
/// value + intercept, truncated toward zero, saturated.
void StoreValues(std::uint16_t* destination, const void* source, std::size_t count,
                 const StoredValueRule& rule);

}  // namespace zect::zd
