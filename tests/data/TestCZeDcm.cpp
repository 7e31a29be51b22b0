// CZeDcm: loading every transfer syntax, typed access with the character sets,
// pixel data, saving, and its result codes.
#include "DicomTestFiles.h"
#include "data/CZeDcm.h"
#include "data/DcmCodes.h"
#include "data/DicomCharacterSet.h"
#include "data/DicomUserNotice.h"
#include "platform/core/Paths.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcvr.h>
#include <dcmtk/dcmimgle/dcmimage.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <filesystem>
#include <set>
#include <unistd.h>

using namespace zect::zd;
using testfiles::TempFolder;
using testfiles::TestImage;
namespace fs = std::filesystem;

namespace {

// The count is in 16-bit values, not bytes. The values are copied, so a result can still be
// compared after the object changes. A failed read gives an empty vector, which the size checks
// and comparisons in the tests then catch.
std::vector<std::uint16_t> Pixels16(CZeDcm& file) {
  std::uint16_t* values = nullptr;
  unsigned long count = 0;
  if (file.GetPixelData16(&values, &count) != kDcmOk) return {};
  return std::vector<std::uint16_t>(values, values + count);
}

// The marker keeps a failed read apart from an element that is present but empty, which gives an
// empty string. The buffer holds 128 wide characters, enough for the short names used here.
std::wstring Wide(CZeDcm& file, std::uint32_t tag) {
  wchar_t text[128] = {};
  return file.GetWideString(tag, text, 128) == kDcmOk ? std::wstring(text) : L"<missing>";
}

// Without the pydicom folder the path stays empty instead of becoming a bare relative name, so a
// test can check empty() and skip.
fs::path Pydicom(const char* name) {
  const fs::path folder = testfiles::PydicomFiles();
  return folder.empty() ? fs::path() : folder / name;
}

// Takes bare names from the top level. A set makes two snapshots comparable whatever order the
// directory is listed in.
std::set<std::string> FolderEntries(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

}  // namespace

// Argument checks come before the check for a loaded data set: GetUint16 with a null result
// pointer gives kDcmBadArgument even here, while the same call with a good pointer gives
// kDcmNotLoaded. Close on an object with nothing loaded succeeds.
TEST(CZeDcm, FreshObjectNeedsALoadedDataSet) {
  CZeDcm file;
  std::uint16_t u16 = 0;
  std::string text;
  void* pixels = nullptr;
  unsigned long count = 0;
  const std::int16_t values[4] = {};
  EXPECT_EQ(file.GetTransferSyntax(), -1);
  EXPECT_EQ(file.GetUint16(0x00280010, &u16), kDcmNotLoaded);
  EXPECT_EQ(file.GetUint16(0x00280010, nullptr), kDcmBadArgument);
  EXPECT_EQ(file.GetString(0x00100010, text), kDcmNotLoaded);
  EXPECT_EQ(file.PutString(0x00100010, "A"), kDcmNotLoaded);
  EXPECT_EQ(file.PutString(0x00100010, nullptr), kDcmBadArgument);
  EXPECT_EQ(file.PutWideString(0x00100010, L"A"), kDcmNotLoaded);
  EXPECT_EQ(file.GetPixelData(1, &pixels, &count), kDcmNotLoaded);
  EXPECT_EQ(file.PutPixelDataS16(values, 4), kDcmNotLoaded);
  // The target folder does not exist either, so the result shows that the missing data set is
  // noticed before the path is tried.
  EXPECT_EQ(file.SaveFile(L"/nonexistent/x.dcm", -2), kDcmNotLoaded);
  EXPECT_EQ(file.Close(), kDcmOk);
  EXPECT_EQ(file.LoadFile(nullptr), kDcmFileError);
  EXPECT_EQ(file.LoadFile(L"/nonexistent/file.dcm"), kDcmFileError);
  EXPECT_FALSE(file.IsLoaded());
}

TEST(CZeDcm, CharacterSetRowsFromTheFile) {
  // Row 0 covers both no value and an unknown one. "ISO_IR 1381" must land there although it
  // begins with "ISO_IR 138" (row 10), so a prefix match is not enough. The pair of ISO 2022
  // values has its own row 16 rather than 14 or 15, and an empty first value before "ISO 2022 IR
  // 87" still gives 14.
  struct Case {
    const char* value;
    int row;
  } cases[] = {
      {"", 0},
      {"ISO_IR 6", 1},
      {"ISO_IR 100", 2},
      {"ISO_IR 101", 3},
      {"ISO_IR 109", 4},
      {"ISO_IR 110", 5},
      {"ISO_IR 148", 6},
      {"ISO_IR 144", 7},
      {"ISO_IR 127", 8},
      {"ISO_IR 126", 9},
      {"ISO_IR 138", 10},
      {"ISO_IR 13", 11},
      {"ISO_IR 192", 12},
      {"GB18030", 13},
      {"ISO 2022 IR 87", 14},
      {"ISO 2022 IR 13", 15},
      {"ISO 2022 IR 87\\ISO 2022 IR 13", 16},
      {"\\ISO 2022 IR 87", 14},
      {"ISO_IR 999", 0},
      {"ISO_IR 1381", 0},
  };
  TempFolder folder;
  for (const Case& c : cases) {
    TestImage image;
    // For the first case the empty text removes the element, so row 0 is tested on a file without
    // a character set.
    image.elements = {{DCM_SpecificCharacterSet, c.value}};
    const fs::path path = folder.Path() / "charset.dcm";
    ASSERT_TRUE(testfiles::WriteImage(path, image)) << c.value;
    CZeDcm file;
    ASSERT_EQ(file.LoadFile(path.wstring().c_str()), kDcmOk) << c.value;
    EXPECT_EQ(file.GetCharacterSetIndex(), c.row) << c.value;
    // The row kept by the loaded file and the direct lookup of the same text have to agree.
    EXPECT_EQ(FindCharacterSetRow(c.value), c.row) << c.value;
  }
}

TEST(CZeDcm, TextVrsGoThroughTheRowsCodePage) {
  // The first two cases carry the same label and differ in the series UID, which alone moves the
  // decoding from UTF-8 to the ANSI page. That page is a Chinese one here: C4 E3 BA C3 reads as
  // two characters, also under the ISO_IR 100 label.
  struct Case {
    const char* characterSet;
    std::string nameBytes;
    std::wstring expected;
    const char* seriesUid;
  } cases[] = {
      {"ISO_IR 192", "M\xC3\xBCller^Zo\xC3\xAB", L"Müller^Zoë", "1.2.3"},
      // the UTF-8 label of files with this UID prefix is not trusted: ANSI page
      {"ISO_IR 192", "\xC4\xE3\xBA\xC3", L"你好", "1.2.276.0.7230010.3.1.4.2752.99"},
      {"GB18030", "\xCD\xF5^\xD0\xA1\xC3\xF7", L"王^小明", "1.2.3"},
      {"ISO_IR 13", "\xD4\xCF\xC0\xDE^\xC0\xDB\xB3", L"ﾔﾏﾀﾞ^ﾀﾛｳ", "1.2.3"},
      {"ISO_IR 100", "\xC4\xE3\xBA\xC3", L"你好", "1.2.3"},  // rows 1-10: the ANSI page
  };
  TempFolder folder;
  for (const Case& c : cases) {
    TestImage image;
    image.elements = {{DCM_SpecificCharacterSet, c.characterSet},
                      {DCM_PatientName, c.nameBytes},
                      {DCM_SeriesInstanceUID, c.seriesUid}};
    const fs::path path = folder.Path() / "names.dcm";
    ASSERT_TRUE(testfiles::WriteImage(path, image));
    CZeDcm file;
    ASSERT_EQ(file.LoadFile(path.wstring().c_str()), kDcmOk);
    EXPECT_EQ(Wide(file, 0x00100010), c.expected) << c.characterSet << " " << c.seriesUid;
    char narrow[64] = {};
    // The narrow read does no conversion, so its result is compared with the bytes written and not
    // with the decoded name.
    ASSERT_EQ(file.GetNarrowString(0x00100010, narrow, sizeof narrow), kDcmOk);
    EXPECT_EQ(std::string(narrow), c.nameBytes) << "narrow text is the file's own bytes";
  }
}

TEST(CZeDcm, NonTextVrsUseTheAnsiPage) {
  TempFolder folder;
  TestImage image;
  // Modality has VR CS, which is not one of the VRs decoded by the character set. C4 E3 is one
  // character in GBK but malformed UTF-8, so the page that was used shows in the result.
  image.elements = {{DCM_SpecificCharacterSet, "ISO_IR 192"}, {DCM_Modality, "\xC4\xE3"}};
  const fs::path path = folder.Path() / "cs.dcm";
  ASSERT_TRUE(testfiles::WriteImage(path, image));
  CZeDcm file;
  ASSERT_EQ(file.LoadFile(path.wstring().c_str()), kDcmOk);
  EXPECT_EQ(Wide(file, 0x00080060), L"你");  // CS: ANSI (GBK) even under UTF-8
  wchar_t asPn[16] = {};
  // The last argument replaces the element's own VR for this read. As PN the same two bytes go
  // through the UTF-8 page of row 12 and no longer give the GBK character.
  ASSERT_EQ(file.GetWideString(0x00080060, asPn, 16, 0, false, kVrPN), kDcmOk);
  EXPECT_NE(std::wstring(asPn), L"你") << "an explicit text VR uses the row's page";
}

// One object loads both files in turn, so the second load has to replace the row of the first: 12
// becomes 14. The name's "=" separators between its component groups stay in the text.
TEST(CZeDcm, RealCharacterSetFiles) {
  const fs::path charsets = "/usr/lib/python3/dist-packages/pydicom/data/charset_files";
  if (!fs::exists(charsets / "chrX1.dcm")) GTEST_SKIP() << "pydicom character-set files absent";
  CZeDcm file;
  ASSERT_EQ(file.LoadFile((charsets / "chrX1.dcm").wstring().c_str()), kDcmOk);
  EXPECT_EQ(file.GetCharacterSetIndex(), 12);
  EXPECT_EQ(Wide(file, 0x00100010), L"Wang^XiaoDong=王^小東=");
  ASSERT_EQ(file.LoadFile((charsets / "chrH31.dcm").wstring().c_str()), kDcmOk);
  EXPECT_EQ(file.GetCharacterSetIndex(), 14);
  EXPECT_EQ(Wide(file, 0x00100010), L"Yamada^Tarou=山田^太郎=やまだ^たろう");
}

TEST(CZeDcm, ElementValueConversions) {
  // Integers are read from the front of the text: leading spaces and a sign are accepted, reading
  // stops at the first other character, and text without leading digits gives 0. So "+5x" gives 5
  // and "abc" gives 0, both with kDcmOk.
  struct Case {
    const char* text;
    std::int32_t value;
  } cases[] = {{"12abc", 12}, {"", 0}, {"  -7", -7}, {"+5x", 5}, {"abc", 0}, {"70000", 70000}};
  TempFolder folder;
  for (const Case& c : cases) {
    TestImage image;
    // An empty text here would remove the element, so the empty case is written as "x" and then
    // blanked with PutString after loading. That keeps the element present with no value.
    image.elements = {{DCM_StudyDescription, c.text[0] ? c.text : "x"}};
    const fs::path path = folder.Path() / "int.dcm";
    ASSERT_TRUE(testfiles::WriteImage(path, image));
    CZeDcm file;
    ASSERT_EQ(file.LoadFile(path.wstring().c_str()), kDcmOk);
    if (!c.text[0]) ASSERT_EQ(file.PutString(0x00081030, ""), kDcmOk);
    // The start value differs from each expected result, so a call that reports success without
    // storing anything is noticed.
    std::int32_t value = -99;
    EXPECT_EQ(file.GetInt32(0x00081030, &value), kDcmOk);
    EXPECT_EQ(value, c.value) << '"' << c.text << '"';
  }
  CZeDcm file;
  TestImage image;
  image.elements = {{DCM_PixelSpacing, "0.25\\0.5"}, {DCM_InstanceNumber, "70000"}};
  ASSERT_TRUE(testfiles::WriteImage(folder.Path() / "v.dcm", image));
  ASSERT_EQ(file.LoadFile((folder.Path() / "v.dcm").wstring().c_str()), kDcmOk);
  double spacing = 0;
  // The index counts from 0: index 1 of "0.25\0.5" is 0.5, and index 2 is past the end and gives
  // kDcmNotFound.
  EXPECT_EQ(file.GetFloat64(0x00280030, &spacing, 1), kDcmOk);
  EXPECT_DOUBLE_EQ(spacing, 0.5);
  EXPECT_EQ(file.GetFloat64(0x00280030, &spacing, 2), kDcmNotFound);
  std::int16_t small = 0;
  // Type code 1 stores 16 bits. 70000 - 65536 = 4464, so 4464 is what remains, and the call still
  // reports success.
  EXPECT_EQ(file.GetElementValue(0x00200013, 1, &small, 0), kDcmOk);
  EXPECT_EQ(small, static_cast<std::int16_t>(70000)) << "kept in the low 16 bits";
  char untouched[8] = "keep";
  // Type code 11 is answered with kDcmOk but leaves the caller's buffer as it was. A null buffer
  // is refused all the same.
  EXPECT_EQ(file.GetElementValue(0x00200013, 11, untouched, 8), kDcmOk);
  EXPECT_STREQ(untouched, "keep");
  EXPECT_EQ(file.GetElementValue(0x00200013, 11, nullptr, 8), kDcmBadArgument);
  EXPECT_EQ(file.GetElementValue(0x00181164, 7, &spacing, 0), kDcmNotFound);
  std::string joined;
  EXPECT_EQ(file.GetString(0x00280030, joined), kDcmOk);
  EXPECT_EQ(joined, "0.25\\0.5");
  ASSERT_EQ(file.PutString(0x00324000, "  study note  "),
            kDcmOk);  // LT: leading spaces count to DCMTK
  // Spaces are removed at both ends by the read itself, whatever DCMTK keeps for this VR.
  EXPECT_EQ(file.GetString(0x00324000, joined), kDcmOk);
  EXPECT_EQ(joined, "study note");
  // Each part of a multi-valued text is trimmed by itself: the spaces next to the backslash go as
  // well as those at the ends.
  ASSERT_EQ(file.PutString(0x00080008, " ORIGINAL \\ PRIMARY "), kDcmOk);
  EXPECT_EQ(file.GetString(0x00080008, joined), kDcmOk);
  EXPECT_EQ(joined, "ORIGINAL\\PRIMARY");
  char buffer[5];
  // The value is longer than the buffer. Five bytes take "0.25" and the terminator, the rest is
  // cut off, and the result is still kDcmOk. A size of 0 leaves no room for the terminator and is
  // refused.
  EXPECT_EQ(file.GetStringToBuffer(0x00280030, buffer, sizeof buffer), kDcmOk);
  EXPECT_STREQ(buffer, "0.25");
  EXPECT_EQ(file.GetStringToBuffer(0x00280030, buffer, 0), kDcmBadArgument);
}

TEST(CZeDcm, PutsChooseTheCharacterSetAgain) {
  TempFolder folder;
  ASSERT_TRUE(testfiles::WriteImage(folder.Path() / "p.dcm", TestImage{}));
  CZeDcm file;
  ASSERT_EQ(file.LoadFile((folder.Path() / "p.dcm").wstring().c_str()), kDcmOk);
  EXPECT_EQ(file.GetCharacterSetIndex(), 0);
  // Writing Specific Character Set moves the row from 0 to 13 at once. It has to come before the
  // name, because PutWideString encodes with the row in force at that moment.
  ASSERT_EQ(file.PutString(0x00080005, "GB18030"), kDcmOk);
  EXPECT_EQ(file.GetCharacterSetIndex(), 13);
  ASSERT_EQ(file.PutWideString(0x00100010, L"王^小明"), kDcmOk);
  char narrow[32] = {};
  ASSERT_EQ(file.GetNarrowString(0x00100010, narrow, sizeof narrow), kDcmOk);
  EXPECT_EQ(std::string(narrow), "\xCD\xF5^\xD0\xA1\xC3\xF7");
  EXPECT_EQ(Wide(file, 0x00100010), L"王^小明");
  EXPECT_EQ(file.PutString(0x00081115, "text", true, 18), kDcmPutFailed)
      << "a sequence takes no text";
  // A private tag has no VR in the standard dictionary, so the caller passes one.
  ASSERT_EQ(file.PutString(0x00091010, "private", true, kVrLO), kDcmOk);
  std::string privateValue;
  EXPECT_EQ(file.GetString(0x00091010, privateValue), kDcmOk);
  EXPECT_EQ(privateValue, "private");
}

TEST(CZeDcm, PixelDataGetAndPut) {
  TempFolder folder;
  TestImage image;
  // 16 x 16 pixels make 256 values. Each -5 is stored as 0xFFFB and comes back as 65531 through
  // the unsigned pointer; the cast below restores the sign.
  image.pixelBytes = testfiles::Bytes16(std::vector<int>(256, -5));
  ASSERT_TRUE(testfiles::WriteImage(folder.Path() / "px.dcm", image));
  CZeDcm file;
  ASSERT_EQ(file.LoadFile((folder.Path() / "px.dcm").wstring().c_str()), kDcmOk);
  std::vector<std::uint16_t> values = Pixels16(file);
  ASSERT_EQ(values.size(), 256u);
  EXPECT_EQ(static_cast<std::int16_t>(values[7]), -5);
  void* any = nullptr;
  unsigned long count = 0;
  // Read mode 3 and write mode 5 each end in the failure code of their own direction, while a null
  // pixel pointer is caught as a bad argument under a valid mode.
  EXPECT_EQ(file.GetPixelData(3, &any, &count), kDcmPixelReadFailed);
  // 300 values do not match the 256 that rows and columns ask for. The length follows the count
  // passed in, not the image size, and the save and reload below keep all 300.
  std::vector<std::int16_t> replaced(300, 1234);
  ASSERT_EQ(file.PutPixelDataS16(replaced.data(), replaced.size()), kDcmOk);
  EXPECT_EQ(Pixels16(file), std::vector<std::uint16_t>(300, 1234));
  EXPECT_EQ(file.PutPixelData(5, replaced.data(), 1), kDcmPixelWriteFailed);
  EXPECT_EQ(file.PutPixelData(1, nullptr, 1), kDcmBadArgument);
  ASSERT_EQ(file.SaveFile((folder.Path() / "px2.dcm").wstring().c_str(), -2), kDcmOk);
  CZeDcm again;
  ASSERT_EQ(again.LoadFile((folder.Path() / "px2.dcm").wstring().c_str()), kDcmOk);
  EXPECT_EQ(Pixels16(again), std::vector<std::uint16_t>(300, 1234));
  EXPECT_EQ(again.GetTransferSyntax(), kTsExplicitLittle);
}

TEST(CZeDcm, CompressedFilesDecodeInMemory) {
  const fs::path reference = Pydicom("MR_small.dcm");
  if (reference.empty()) GTEST_SKIP() << "pydicom test files absent";
  CZeDcm plain;
  ASSERT_EQ(plain.LoadFile(reference.wstring().c_str()), kDcmOk);
  // The uncompressed file gives the reference pixels. The RLE and JPEG-LS files hold the same
  // image without loss, so they must decode to exactly these values.
  const std::vector<std::uint16_t> expected = Pixels16(plain);
  ASSERT_EQ(expected.size(), 64u * 64u);

  char exe[4096] = {};
  // readlink does not terminate what it writes. The zeroed buffer and the one byte held back
  // supply the terminator.
  ASSERT_GT(readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
  const fs::path exeFolder = fs::path(exe).parent_path();
  // Taken before the first compressed file is loaded and compared after the last one, so a file
  // left behind by any decode in between shows up.
  const std::set<std::string> before = FolderEntries(exeFolder);

  struct Case {
    const char* name;
    int code;
  } cases[] = {{"MR_small_RLE.dcm", kTsRle}, {"MR_small_jpeg_ls_lossless.dcm", kTsJpegLsLossless}};
  for (const Case& c : cases) {
    CZeDcm file;
    ASSERT_EQ(file.LoadFile(Pydicom(c.name).wstring().c_str()), kDcmOk) << c.name;
    // The object keeps reporting the syntax the file was stored in, although the pixels it hands
    // out are already decoded.
    EXPECT_EQ(file.GetTransferSyntax(), c.code) << c.name;
    EXPECT_EQ(Pixels16(file), expected) << c.name;
  }
  CZeDcm jpeg;
  ASSERT_EQ(jpeg.LoadFile(Pydicom("JPGExtended.dcm").wstring().c_str()), kDcmOk);
  EXPECT_EQ(jpeg.GetTransferSyntax(), kTsJpegExtended);
  // Lossy data has no exact reference here, so only the number of values is checked.
  EXPECT_EQ(Pixels16(jpeg).size(), 1024u * 256u);
  CZeDcm deflated;
  ASSERT_EQ(deflated.LoadFile(Pydicom("image_dfl.dcm").wstring().c_str()), kDcmOk);
  EXPECT_EQ(deflated.GetTransferSyntax(), kTsDeflated);
  std::uint8_t* bytes = nullptr;
  unsigned long count = 0;
  EXPECT_EQ(deflated.GetPixelData8(&bytes, &count), kDcmOk);
  EXPECT_EQ(count, 512u * 512u);
  CZeDcm baseline;
  ASSERT_EQ(baseline.LoadFile(Pydicom("SC_rgb_jpeg_dcmtk.dcm").wstring().c_str()), kDcmOk);
  EXPECT_EQ(baseline.GetTransferSyntax(), kTsJpegBaseline);
  ASSERT_EQ(baseline.GetPixelData8(&bytes, &count), kDcmOk);
  // The count covers all samples, not pixels: three colour samples for each of 100 x 100 pixels
  // make 30000.
  EXPECT_EQ(count, 100u * 100u * 3u);
  CZeDcm truncated;
  // A damaged file and one whose pixels cannot be decompressed have separate result codes. Neither
  // leaves a partly loaded object behind.
  EXPECT_EQ(truncated.LoadFile(Pydicom("MR_truncated.dcm").wstring().c_str()), kDcmFileError);
  EXPECT_FALSE(truncated.IsLoaded());
  CZeDcm jpeg2000;
  EXPECT_EQ(jpeg2000.LoadFile(Pydicom("JPEG2000.dcm").wstring().c_str()), kDcmDecompressFailed);
  EXPECT_FALSE(jpeg2000.IsLoaded());
  EXPECT_EQ(FolderEntries(exeFolder), before) << "no temporary file beside the executable";
}

TEST(CZeDcm, SaveKeepsOrChangesTheTransferSyntax) {
  const fs::path reference = Pydicom("MR_small.dcm");
  if (reference.empty()) GTEST_SKIP() << "pydicom test files absent";
  TempFolder folder;
  CZeDcm source;
  ASSERT_EQ(source.LoadFile(reference.wstring().c_str()), kDcmOk);
  const std::vector<std::uint16_t> expected = Pixels16(source);
  // Lossless targets give the pixels back exactly.
  for (int code : {kTsJpegLossless14, kTsJpegLosslessSV1, kTsRle, kTsJpegLsLossless,
                   kTsImplicitLittle, kTsDeflated, kTsExplicitBig}) {
    const fs::path path = folder.Path() / ("ts" + std::to_string(code) + ".dcm");
    // The same source object serves each target in turn, so a save has to leave it usable for the
    // next one.
    ASSERT_EQ(source.SaveFile(path.wstring().c_str(), code), kDcmOk) << code;
    CZeDcm again;
    ASSERT_EQ(again.LoadFile(path.wstring().c_str()), kDcmOk) << code;
    EXPECT_EQ(again.GetTransferSyntax(), code);
    // For the big-endian target this also covers byte order: the values match only when the swap
    // done in writing is undone in reading.
    EXPECT_EQ(Pixels16(again), expected) << code;
    // -2 writes it again in the syntax it was read in
    const fs::path copy = folder.Path() / ("copy" + std::to_string(code) + ".dcm");
    // The object now holds data read from a file in the target syntax, so this save must encode
    // again instead of falling back to an uncompressed form.
    ASSERT_EQ(again.SaveFile(copy.wstring().c_str(), kTsAsLoaded), kDcmOk) << code;
    CZeDcm third;
    ASSERT_EQ(third.LoadFile(copy.wstring().c_str()), kDcmOk);
    EXPECT_EQ(third.GetTransferSyntax(), code);
    EXPECT_EQ(Pixels16(third), expected) << code;
  }
  // An unknown target is refused before anything is written.
  EXPECT_EQ(source.SaveFile((folder.Path() / "none.dcm").wstring().c_str(), 31), kDcmFileError);
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "none.dcm"));
}

TEST(CZeDcm, LossyJpegUsesQuality90) {
  TempFolder folder;
  TestImage image;
  image.bitsAllocated = 8;
  image.pixelRepresentation = 0;
  image.rows = image.columns = 64;
  // A ramp across the columns, the same in each row: column 0 is 0 and column 63 is 252, so the
  // values fit in 8 bits without wrapping.
  for (int i = 0; i < 64 * 64; ++i)
    image.pixelBytes.push_back(static_cast<std::uint8_t>((i % 64) * 4));
  ASSERT_TRUE(testfiles::WriteImage(folder.Path() / "u8.dcm", image));
  CZeDcm file;
  ASSERT_EQ(file.LoadFile((folder.Path() / "u8.dcm").wstring().c_str()), kDcmOk);
  ASSERT_EQ(file.SaveFile((folder.Path() / "jpeg.dcm").wstring().c_str(), kTsJpegBaseline), kDcmOk);
  CZeDcm lossy;
  ASSERT_EQ(lossy.LoadFile((folder.Path() / "jpeg.dcm").wstring().c_str()), kDcmOk);
  EXPECT_EQ(lossy.GetTransferSyntax(), kTsJpegBaseline);
  std::uint8_t* bytes = nullptr;
  unsigned long count = 0;
  ASSERT_EQ(lossy.GetPixelData8(&bytes, &count), kDcmOk);
  ASSERT_GE(count, 64u * 64u);
  int worst = 0;
  for (int i = 0; i < 64 * 64; ++i)
    worst = std::max(worst, std::abs(bytes[i] - image.pixelBytes[static_cast<size_t>(i)]));
  // The two bounds work together: no difference at all would mean that nothing was lost in
  // encoding, and 24 or more would mean far stronger compression than intended.
  EXPECT_GT(worst, 0) << "lossy";
  EXPECT_LT(worst, 24) << "quality 90 stays close";
}

namespace {
// Kept at file level so that the plain function below can store into it and the test can read it
// after the save.
std::wstring lastNoticeCaption;
void RecordNotice(const std::wstring&, const std::wstring& caption) { lastNoticeCaption = caption; }
}  // namespace

TEST(CZeDcm, RefusedWriteShowsChangeTS) {
  TempFolder folder;
  ASSERT_TRUE(testfiles::WriteImage(folder.Path() / "a.dcm", TestImage{}));
  CZeDcm file;
  ASSERT_EQ(file.LoadFile((folder.Path() / "a.dcm").wstring().c_str()), kDcmOk);
  SetDicomUserNotice(&RecordNotice);
  // The parent folder does not exist, so the write itself fails. EXPECT is used rather than ASSERT
  // so that the handler is still removed when the check fails; otherwise it would stay set for the
  // tests that follow.
  EXPECT_EQ(file.SaveFile((folder.Path() / "missing" / "b.dcm").wstring().c_str(), -2),
            kDcmSaveRefused);
  SetDicomUserNotice(nullptr);
  EXPECT_EQ(lastNoticeCaption, L"ChangeTS");
  EXPECT_EQ(CZeDcm::ChangeTransferSyntax(nullptr, L"x", 2), kDcmFileError);
}

TEST(CZeDcm, FileNamesThatAreNotUtf8StillLoad) {
  // The last name strings together what UTF-8 forbids: a lead byte without its continuation, an
  // encoded surrogate, a code point above U+10FFFF, the byte FF and a sequence cut short at the
  // end of the name's stem.
  struct Case {
    std::string bytes;
    std::wstring wide;  // empty: only the round trip is checked
  } cases[] = {
      {"plain.dcm", L"plain.dcm"},
      {"M\xC3\xBCller \xE7\x8E\x8B.dcm", L"Müller 王.dcm"},
      {"\xCD\xF5\xD0\xA1\xC3\xF7.dcm", L""},  // GBK bytes
      {"a\xC3(\xED\xA0\x80\xF4\x90\x80\x80\xFF\xE7\x8E", L""},
  };
  TempFolder folder;
  for (const Case& c : cases) {
    const std::wstring wide = plat::WidePath(c.bytes);
    if (!c.wide.empty()) EXPECT_EQ(wide, c.wide);
    // The file on disk is known by its exact bytes, so a conversion that dropped or replaced a bad
    // byte would lead to a different name.
    EXPECT_EQ(plat::NativePath(wide), c.bytes) << "round trip";
    ASSERT_TRUE(testfiles::WriteImage(folder.Path() / c.bytes, TestImage{}));
    CZeDcm file;
    // The file was created under the raw bytes and is opened through the wide form, which ties
    // both conversions to a real file.
    EXPECT_EQ(file.LoadFile((folder.WidePath() + L"/" + wide).c_str()), kDcmOk);
  }
}

TEST(CZeDcm, DoseAreaProductTable) {
  // The pair 80 kV and 6 mA gives 4255, the dose that the WriteImage test below expects to find in
  // the new data set.
  struct Case {
    float kv, ma, dap;
  } cases[] = {{70, 5, 3578}, {81, 4, 2976.5f}, {90, 12, 8434},   {110, 7, 7045},
               {80, 6, 4255}, {100, 10, 9931},  {99, 3, 4137.5f}, {84.9f, 6.9f, 4622}};
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(CZeDcm::LookupDoseAreaProduct(c.kv, c.ma), c.dap)
        << c.kv << " kV " << c.ma << " mA";
}

TEST(DcmCodes, ProgramCodesMapToDcmtk) {
  struct Case {
    int code;
    const char* uid;
  } cases[] = {{0, "1.2.840.10008.1.2"},       {2, "1.2.840.10008.1.2.1"},
               {3, "1.2.840.10008.1.2.2"},     {4, "1.2.840.10008.1.2.4.50"},
               {11, "1.2.840.10008.1.2.4.57"}, {20, "1.2.840.10008.1.2.4.66"},
               {21, "1.2.840.10008.1.2.4.70"}, {22, "1.2.840.10008.1.2.5"},
               {23, "1.2.840.10008.1.2.4.80"}, {24, "1.2.840.10008.1.2.4.81"},
               {25, "1.2.840.10008.1.2.1.99"}, {26, "1.2.840.10008.1.2.4.90"}};
  // The mapping is checked by UID, the name the standard gives a syntax, and then backwards, so
  // two codes cannot share one DCMTK value unnoticed.
  for (const Case& c : cases) {
    const int xfer = DcmtkXferFromCode(c.code);
    EXPECT_STREQ(DcmXfer(static_cast<E_TransferSyntax>(xfer)).getXferID(), c.uid) << c.code;
    EXPECT_EQ(XferCodeFromDcmtk(xfer), c.code);
  }
  EXPECT_EQ(DcmtkXferFromCode(-1), -1);
  // Unknown codes give -1. SaveFile is tested above with the same 31 and refuses it.
  EXPECT_EQ(DcmtkXferFromCode(31), -1);
  struct VrCase {
    int code;
    const char* name;
  } vrs[] = {{10, "LO"}, {11, "LT"}, {15, "PN"}, {16, "SH"}, {20, "ST"}, {25, "UT"}, {3, "CS"}};
  for (const VrCase& v : vrs)
    EXPECT_STREQ(DcmVR(static_cast<DcmEVR>(DcmtkVrFromCode(v.code))).getVRName(), v.name) << v.code;
  EXPECT_EQ(DcmtkVrFromCode(39), EVR_UNKNOWN);
}

namespace {

// A complete set of arguments for a new 16-bit image of 100 x 200.
struct NewImage {
  // 100 rows of 200 columns need these 20000 values; a test that changes the size must keep the
  // vector long enough.
  std::vector<std::uint16_t> pixels = std::vector<std::uint16_t>(20000, 321);
  NewImageArgs args;
  NewImage() {
    args.pixelMode = 1;
    // Points into this object's own vector. Changing pixels in place is seen by WriteImage, but
    // resizing the vector or copying the whole NewImage would leave args pointing at other
    // storage.
    args.pixels = pixels.data();
    args.rows = 100;
    args.columns = 200;
    args.instanceNumber = "7";
    args.accessionNumber = L"ACC";
    args.date = "20240102";
    args.time = "101112";
    args.modality = "PX";
    args.manufacturer = L"Maker";
    args.modelName = L"Model";
    args.studyDescription = L"Study";
    args.seriesDescription = L"Series";
    args.referringPhysician = L"Doctor";
    args.uidSuffix = "42";
    args.patientName = L"王^小明";
    args.patientId = L"ID1";
    args.birthDate = "19800101";
    args.sex = "M";
    args.age = "044Y";
    args.weight = "70";
    args.address = L"Street";
    args.telephone = L"123";
    args.comments = L"none";
    args.kilovolts = 80;
    args.milliamperes = 6;
    args.pixelSpacing = "0.1\\0.1";
    args.bitsAllocated = 16;
    args.bitsStored = 16;
    args.highBit = 15;
  }
};

// Counterpart of Wide for plain text, with the same marker, so tests can tell an absent element
// from an empty one.
std::string Text(CZeDcm& file, std::uint32_t tag) {
  std::string value;
  return file.GetString(tag, value) == kDcmOk ? value : "<missing>";
}

}  // namespace

TEST(CZeDcmWriteImage, IdentifiersDoseAndPixels) {
  NewImage image;
  CZeDcm file;
  ASSERT_EQ(file.WriteImage(image.args), kDcmOk);
  EXPECT_TRUE(file.IsLoaded());
  EXPECT_EQ(file.GetTransferSyntax(), kTsExplicitLittle);
  // The identifiers build on each other: the study UID ends in the suffix 42, the series UID adds
  // ".0", and the instance UID adds the instance number 7 after that.
  EXPECT_EQ(Text(file, 0x0020000D), "1.9.0.415.0.519.551.42");
  EXPECT_EQ(Text(file, 0x0020000E), "1.9.0.415.0.519.551.42.0");
  EXPECT_EQ(Text(file, 0x00080018), "1.9.0.415.0.519.551.42.0.7");
  double dose = 0;  // FD in the dictionary: the "%f" text is stored as a binary double
  EXPECT_EQ(file.GetFloat64(0x00189473, &dose), kDcmOk);
  EXPECT_DOUBLE_EQ(dose, 4255.0);
  EXPECT_EQ(Text(file, 0x00080005), "ISO_IR 192");
  EXPECT_EQ(Wide(file, 0x00100010), L"王^小明");
  EXPECT_EQ(Text(file, 0x00200020), "L\\F");
  EXPECT_EQ(Text(file, 0x00180050), "<missing>") << "no CT elements for PX";
  // Mode 1 stores unsigned pixels, so Pixel Representation is 0; mode 2 below gives 1.
  EXPECT_EQ(Text(file, 0x00280103), "0");
  EXPECT_EQ(Pixels16(file).size(), 20000u);
  testfiles::TempFolder folder;
  const fs::path path = folder.Path() / "new.dcm";
  // Nothing was read from a file, so "as loaded" means the explicit little-endian syntax that
  // WriteImage gave the new data set.
  ASSERT_EQ(file.SaveFile(path.wstring().c_str(), kTsAsLoaded), kDcmOk);
  CZeDcm again;
  ASSERT_EQ(again.LoadFile(path.wstring().c_str()), kDcmOk);
  EXPECT_EQ(again.GetTransferSyntax(), kTsExplicitLittle);
  EXPECT_EQ(Wide(again, 0x00100010), L"王^小明");
}

TEST(CZeDcmWriteImage, ModesCharacterSetsAndCtElements) {
  {
    NewImage image;
    // Mode 0 takes 8-bit pixels: 20000 of them use the first half of the 40000 bytes in the shared
    // vector.
    image.args.pixelMode = 0;
    image.args.bitsAllocated = 8;
    // Lower case on purpose: the CT elements checked below must appear whatever the case of the
    // modality.
    image.args.modality = "ct";
    image.args.departmentName = L"Dept";
    CZeDcm file;
    ASSERT_EQ(file.WriteImage(image.args), kDcmOk);
    std::uint8_t* bytes = nullptr;
    unsigned long count = 0;
    ASSERT_EQ(file.GetPixelData8(&bytes, &count), kDcmOk);
    EXPECT_EQ(count, 20000u);
    EXPECT_EQ(Text(file, 0x00185100), "HFS");
    EXPECT_EQ(Text(file, 0x00200020), "L\\P");
    EXPECT_EQ(Text(file, 0x00180050), "0.0000");
    EXPECT_EQ(Text(file, 0x00200037), "1.0\\0.0\\0.0\\0.0\\1.0\\0.0");
    EXPECT_EQ(Text(file, 0x00081040), "Dept");
    // Nothing here supplies a value for this tag, so the element has to be absent, not present and
    // empty.
    EXPECT_EQ(Text(file, 0x00080080), "<missing>");
  }
  {
    NewImage image;
    image.args.characterSet = "GB18030";
    CZeDcm file;
    ASSERT_EQ(file.WriteImage(image.args), kDcmOk);
    char narrow[32] = {};
    ASSERT_EQ(file.GetNarrowString(0x00100010, narrow, sizeof narrow), kDcmOk);
    EXPECT_EQ(std::string(narrow), "\xCD\xF5^\xD0\xA1\xC3\xF7");
  }
  // Each case changes one field of a complete argument set, so the result can be put down to that
  // field. ISO_IR 100 has a row for reading but is refused for writing, with a code of its own.
  struct Case {
    const char* name;
    std::function<void(NewImageArgs&)> change;
    int result;
  } cases[] = {
      {"ISO_IR 100 is not offered", [](NewImageArgs& a) { a.characterSet = "ISO_IR 100"; },
       kDcmBadCharacterSet},
      {"no pixels", [](NewImageArgs& a) { a.pixels = nullptr; }, kDcmBadArgument},
      {"no rows", [](NewImageArgs& a) { a.rows = 0; }, kDcmBadArgument},
      {"12 bits", [](NewImageArgs& a) { a.bitsAllocated = 12; }, kDcmBadArgument},
      {"no patient name", [](NewImageArgs& a) { a.patientName = nullptr; }, kDcmBadArgument},
      {"pixel mode 3", [](NewImageArgs& a) { a.pixelMode = 3; }, kDcmBadArgument},
  };
  for (const Case& c : cases) {
    NewImage image;
    c.change(image.args);
    CZeDcm file;
    EXPECT_EQ(file.WriteImage(image.args), c.result) << c.name;
    // A refused call must not leave a half-built data set in the object.
    EXPECT_FALSE(file.IsLoaded()) << c.name;
  }
}

TEST(CZeDcmWriteImage, Mode2WritesSignedPixels) {
  NewImage image;
  image.args.pixelMode = 2;
  // Even positions hold 1200 and odd ones -1000, which is 64536 as an unsigned value. The buffer
  // type is the same as in mode 1; the mode alone says that the values are signed.
  for (std::size_t i = 0; i < image.pixels.size(); ++i)
    image.pixels[i] = static_cast<std::uint16_t>(static_cast<std::int16_t>(i % 2 ? -1000 : 1200));
  CZeDcm file;
  ASSERT_EQ(file.WriteImage(image.args), kDcmOk);
  EXPECT_EQ(Text(file, 0x00280103), "1");
  testfiles::TempFolder folder;
  const fs::path path = folder.Path() / "signed.dcm";
  ASSERT_EQ(file.SaveFile(path.wstring().c_str(), kTsAsLoaded), kDcmOk);
  // A DICOM reader that honours Pixel Representation sees the negative values.
  DicomImage decoded(path.c_str());
  ASSERT_EQ(decoded.getStatus(), EIS_Normal);
  double low = 0, high = 0;
  ASSERT_TRUE(decoded.getMinMaxValues(low, high));
  // Read as unsigned, the same pixels would give 1200 as the lowest value and 64536 as the
  // highest.
  EXPECT_EQ(low, -1000);
  EXPECT_EQ(high, 1200);
}

TEST(CZeDcmWriteImage, JapaneseCharacterSetsReadBack) {
  struct Case {
    const char* characterSet;
    int row;
    const wchar_t* name;
    const char* leadingBytes;  // the name as stored, converted, not UTF-8
  } cases[] = {
      {"ISO_IR 13", 11, L"ﾔﾏﾀﾞ^ﾀﾛｳ", "\xD4\xCF\xC0\xDE"},
      {"ISO 2022 IR 87", 14, L"山田^太郎", "\x1B$B"},
      {"ISO 2022 IR 13", 15, L"ﾔﾏﾀﾞ^山田", "\x1B(I"},
  };
  testfiles::TempFolder folder;
  for (const Case& c : cases) {
    NewImage image;
    image.args.characterSet = c.characterSet;
    image.args.patientName = c.name;
    CZeDcm file;
    ASSERT_EQ(file.WriteImage(image.args), kDcmOk) << c.characterSet;
    EXPECT_EQ(file.GetCharacterSetIndex(), c.row);
    char narrow[64] = {};
    ASSERT_EQ(file.GetNarrowString(0x00100010, narrow, sizeof narrow), kDcmOk);
    // rfind with position 0 can match at the very start only, which makes this a prefix test.
    EXPECT_EQ(std::string(narrow).rfind(c.leadingBytes, 0), 0u) << c.characterSet;
    const fs::path path = folder.Path() / (std::to_string(c.row) + ".dcm");
    ASSERT_EQ(file.SaveFile(path.wstring().c_str(), kTsAsLoaded), kDcmOk);
    CZeDcm again;
    ASSERT_EQ(again.LoadFile(path.wstring().c_str()), kDcmOk);
    EXPECT_EQ(again.GetCharacterSetIndex(), c.row);
    EXPECT_EQ(Wide(again, 0x00100010), c.name) << c.characterSet;
  }
}
