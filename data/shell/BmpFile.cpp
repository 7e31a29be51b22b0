/*
 * Writes an uncompressed picture as a BMP file: the headers are built in memory byte by byte and
 * go out ahead of the pixel rows, which are written as they stand. The picture is checked before
 * the file is opened, so an inconsistent one does not truncate an existing file.
 */
#include "data/shell/BmpFile.h"

#include <cstdio>
#include <filesystem>
#include <memory>

#include "platform/core/Paths.h"

namespace {

// Appends integers low byte first, whatever the byte order of the host: U32(54) adds the bytes 54,
// 0, 0, 0. It holds only a reference, so the vector must outlive it.
class LittleEndianWriter {
 public:
  explicit LittleEndianWriter(std::vector<std::uint8_t>& out) : out_(out) {}
  void U16(std::uint16_t v) {
    out_.push_back(static_cast<std::uint8_t>(v));
    out_.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  void U32(std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8)
      out_.push_back(static_cast<std::uint8_t>(v >> shift));
  }
  void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }

 private:
  std::vector<std::uint8_t>& out_;
};

// 19778 is 0x4D42; low byte first, that is 0x42 'B' and then 0x4D 'M'.
constexpr std::uint16_t kBmpType = 19778;  // "BM"

}  // namespace

std::vector<std::uint8_t> BmpHeaders(const BmpPixels& pixels) {
  // A 3 x 2 picture at 24 bits needs 9 bytes a row, padded to 12, so the image takes 24 bytes and
  // the whole file 54 + 24 = 78.
  const std::uint32_t imageSize = static_cast<std::uint32_t>(pixels.bytesPerRow * pixels.height);
  std::vector<std::uint8_t> bytes;
  bytes.reserve(kBmpPixelOffset);
  LittleEndianWriter w(bytes);
  // File header.
  w.U16(kBmpType);
  w.U32(static_cast<std::uint32_t>(kBmpPixelOffset) + imageSize);
  w.U16(0);
  w.U16(0);
  w.U32(static_cast<std::uint32_t>(kBmpPixelOffset));
  // Information header; a positive height means bottom-up rows.
  w.U32(static_cast<std::uint32_t>(kBmpInfoHeaderSize));
  w.I32(pixels.width);
  w.I32(pixels.height);
  w.U16(1);
  w.U16(static_cast<std::uint16_t>(pixels.bitsPerPixel));
  w.U32(0);  // uncompressed RGB
  w.U32(imageSize);
  w.I32(0);
  w.I32(0);
  w.U32(0);
  w.U32(0);
  return bytes;
}

bool WriteBmpFile(const std::wstring& path, const BmpPixels& pixels) {
  if (path.empty() || pixels.width <= 0 || pixels.height <= 0 ||
      pixels.bytesPerRow < BmpBytesPerRow(pixels.width, pixels.bitsPerPixel) ||
      pixels.bytesPerRow % 4 != 0 ||
      pixels.rows.size() != pixels.bytesPerRow * static_cast<std::size_t>(pixels.height)) {
    return false;
  }
  const std::string nativePath = plat::NativePath(path);
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(nativePath.c_str(), "wb"),
                                                       &std::fclose);
  if (!file) {
    return false;
  }
  const std::vector<std::uint8_t> headers = BmpHeaders(pixels);
  bool written =
      std::fwrite(headers.data(), 1, headers.size(), file.get()) == headers.size() &&
      std::fwrite(pixels.rows.data(), 1, pixels.rows.size(), file.get()) == pixels.rows.size();
  // Closing flushes buffered bytes, so a full disk may show only here. The close stands first in
  // the expression to run even after a failed write, and release() keeps the deleter from closing
  // the file again.
  written = (std::fclose(file.release()) == 0) && written;
  if (!written) {
    std::error_code ignored;
    std::filesystem::remove(nativePath, ignored);
  }
  return written;
}
