// The BMP layout of the captures: headers, sizes, row padding.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "data/shell/BmpFile.h"
#include "support/ScratchFolder.h"

namespace {

// Writes small pictures with a known fill and reads the header fields back at their byte offsets,
// so that sizes, row padding and refusals can be checked against numbers worked out by hand.
// Picture builds a consistent BmpPixels, and the tests pass it to WriteBmpFile or BmpHeaders.
// U16At and U32At put the little-endian fields together and expect the whole field to lie inside
// the vector.
std::uint32_t U32At(const std::vector<std::uint8_t>& b, std::size_t at) {
  // The top byte is cast before its shift, since 128 or more shifted by 24 would not fit a signed
  // int. Bytes 54, 144, 126, 0 give 8294454.
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) |
         (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
std::uint16_t U16At(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

BmpPixels Picture(int width, int height, int bits) {
  BmpPixels pixels;
  pixels.width = width;
  pixels.height = height;
  pixels.bitsPerPixel = bits;
  pixels.bytesPerRow = BmpBytesPerRow(width, bits);
  // Rows are stored with their padding, so the buffer is bytesPerRow times height.
  pixels.rows.assign(pixels.bytesPerRow * height, 0x5A);
  return pixels;
}

}  // namespace

TEST(BmpFile, FullHdScreenAt32Bits) {
  ScratchFolder scratch("tolvane-bmp");
  const auto path = scratch.Path() / "screen.bmp";
  ASSERT_TRUE(WriteBmpFile(path.wstring(), Picture(1920, 1080, 32)));
  // 54 header bytes plus 1920 * 4 * 1080 = 8294400 pixel bytes.
  EXPECT_EQ(std::filesystem::file_size(path), 8294454u);

  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> bytes(54);
  in.read(reinterpret_cast<char*>(bytes.data()), 54);
  EXPECT_EQ(bytes[0], 'B');
  EXPECT_EQ(bytes[1], 'M');
  // The same two letters as one number: 66 + 77 * 256 = 19778.
  EXPECT_EQ(U16At(bytes, 0), 19778);
  EXPECT_EQ(U32At(bytes, 2), 8294454u);
  EXPECT_EQ(U32At(bytes, 6), 0u);    // reserved words
  EXPECT_EQ(U32At(bytes, 10), 54u);  // pixel offset: no colour table
  EXPECT_EQ(U32At(bytes, 14), 40u);  // information header size
  EXPECT_EQ(U32At(bytes, 18), 1920u);
  EXPECT_EQ(U32At(bytes, 22), 1080u);  // positive: bottom-up
  EXPECT_EQ(U16At(bytes, 26), 1);      // planes
  EXPECT_EQ(U16At(bytes, 28), 32);
  EXPECT_EQ(U32At(bytes, 30), 0u);  // uncompressed
  EXPECT_EQ(U32At(bytes, 34), 1920u * 4 * 1080);
  for (std::size_t at = 38; at < 54; at += 4) EXPECT_EQ(U32At(bytes, at), 0u) << at;
}

TEST(BmpFile, RowPaddingBySizeAndDepth) {
  // Rows are rounded up to a multiple of 4 bytes: 5 pixels at 24 bits take 15 bytes and become 16.
  struct {
    int width, bits;
    std::size_t bytesPerRow;
  } cases[] = {{1, 32, 4}, {3, 24, 12}, {5, 24, 16}, {3, 16, 8}, {2, 16, 4}, {1920, 32, 7680}};
  for (auto c : cases) EXPECT_EQ(BmpBytesPerRow(c.width, c.bits), c.bytesPerRow) << c.width;

  const auto headers = BmpHeaders(Picture(5, 3, 24));
  EXPECT_EQ(headers.size(), 54u);
  // Both size fields count the padding: 48 pixel bytes, 102 with the headers.
  EXPECT_EQ(U32At(headers, 2), 54u + 16 * 3);
  EXPECT_EQ(U32At(headers, 34), 16u * 3);
}

TEST(BmpFile, UnwritablePathOrInconsistentPictureWritesNothing) {
  ScratchFolder scratch("tolvane-bmp");
  EXPECT_FALSE(WriteBmpFile((scratch.Path() / "missing" / "x.bmp").wstring(), Picture(4, 4, 32)));
  EXPECT_FALSE(WriteBmpFile(L"", Picture(4, 4, 32)));
  BmpPixels shortRows = Picture(4, 4, 32);
  // A 4 x 4 picture at 32 bits needs 64 bytes.
  shortRows.rows.resize(10);
  EXPECT_FALSE(WriteBmpFile((scratch.Path() / "short.bmp").wstring(), shortRows));
  EXPECT_FALSE(std::filesystem::exists(scratch.Path() / "short.bmp"));
}
