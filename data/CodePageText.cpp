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

}  // namespace

std::wstring NarrowToWide(std::string_view text, int codePage) {
  return plat::ConvertFromCodePage(text, IconvName(codePage).c_str()).value_or(std::wstring());
}

std::string WideToNarrow(std::wstring_view text, int codePage) {
  return plat::ConvertToCodePage(text, IconvName(codePage).c_str()).value_or(std::string());
}

}  // namespace zect::zd
