#pragma once
// The BMP files of the screen and window captures: a 14-byte file header, a 40-byte
// information header, no colour table, then the pixel rows bottom-up.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

/// An uncompressed picture in BMP row order: rows bottom-up, each bytesPerRow long
/// (a multiple of 4), pixels as BGR(X) for 32 and 24 bits, RGB 5-5-5 for 16 bits.
struct BmpPixels {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 32;
  std::size_t bytesPerRow = 0;
  std::vector<std::uint8_t> rows;  ///< bytesPerRow * height bytes
};

constexpr std::size_t kBmpFileHeaderSize = 14;
constexpr std::size_t kBmpInfoHeaderSize = 40;
constexpr std::size_t kBmpPixelOffset = kBmpFileHeaderSize + kBmpInfoHeaderSize;

/// Bytes of one row of width pixels, padded to 4 bytes.
constexpr std::size_t BmpBytesPerRow(int width, int bitsPerPixel) {
  return ((static_cast<std::size_t>(width) * bitsPerPixel + 31) / 32) * 4;
}

/// The 54 header bytes for the picture.
std::vector<std::uint8_t> BmpHeaders(const BmpPixels& pixels);

/// Writes headers and rows, creating or truncating the file. False when the file cannot be
/// written or the picture is inconsistent; a failed write leaves no partial file.
[[nodiscard]] bool WriteBmpFile(const std::wstring& path, const BmpPixels& pixels);
