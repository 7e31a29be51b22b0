#include "data/CodePageText.h"

#include "platform/core/TextCodec.h"

namespace zect::zd {
namespace {

// iconv's names for the code pages of the DICOM character sets.
std::string IconvName(int codePage) {
  switch (codePage) {
    case 0: return plat::CodePageIconvName(plat::AnsiCodePage());
    case 54936: return "GB18030";
    case 50220: return "ISO-2022-JP";
    case 50222: return "ISO-2022-JP-3";  // carries half-width katakana (ESC ( I)
    default: return plat::CodePageIconvName(static_cast<unsigned>(codePage));
  }
}

// File names are bytes on Linux and need not be UTF-8 (a folder copied from a GBK
// system). A byte that is not part of valid UTF-8 travels as U+DC80 + byte, a lone
// surrogate that no decoded name contains, so every name converts back to its bytes.
constexpr wchar_t kEscapedByteBase = 0xDC00;

bool IsEscapedByte(wchar_t c) {
  return c >= kEscapedByteBase + 0x80 && c <= kEscapedByteBase + 0xFF;
}

size_t Utf8SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

}  // namespace

std::wstring NarrowToWide(std::string_view text, int codePage) {
  return plat::ConvertFromCodePage(text, IconvName(codePage).c_str()).value_or(std::wstring());
}

std::string WideToNarrow(std::wstring_view text, int codePage) {
  return plat::ConvertToCodePage(text, IconvName(codePage).c_str()).value_or(std::string());
}

std::string PathToFileSystem(std::wstring_view path) {
  std::string bytes;
  size_t runStart = 0;
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i < path.size() && !IsEscapedByte(path[i])) continue;
    bytes += plat::WideToUtf8(path.substr(runStart, i - runStart));
    if (i < path.size()) bytes += static_cast<char>(path[i] - kEscapedByteBase);
    runStart = i + 1;
  }
  return bytes;
}

std::wstring PathFromFileSystem(std::string_view path) {
  std::wstring wide;
  for (size_t pos = 0; pos < path.size();) {
    const auto lead = static_cast<unsigned char>(path[pos]);
    if (lead < 0x80) {
      wide += static_cast<wchar_t>(lead);
      ++pos;
      continue;
    }
    // Only a sequence that decodes to one character and encodes back to itself counts.
    const size_t length = Utf8SequenceLength(lead);
    const std::string_view sequence = path.substr(pos, length);
    const std::wstring decoded =
        length > 0 && sequence.size() == length ? plat::Utf8ToWide(sequence) : std::wstring();
    if (decoded.size() == 1 && (decoded[0] < 0xD800 || decoded[0] > 0xDFFF) &&
        plat::WideToUtf8(decoded) == sequence) {
      wide += decoded;
      pos += length;
    } else {
      wide += static_cast<wchar_t>(kEscapedByteBase + lead);
      ++pos;
    }
  }
  return wide;
}

}  // namespace zect::zd
