/*
 * Converts between wide strings and UTF-8 or GBK bytes through iconv. One helper runs the
 * conversion loop; the public functions differ only in the character sets, the source unit size
 * and the replacement they give it.
 */
#include "data/archive/ArchiveText.h"

#include <iconv.h>

#include <cerrno>

namespace {

/// Converts with iconv, putting `replacement` for each character the target lacks.
std::string Convert(const char* to, const char* from, const char* data, size_t size,
                    size_t unitSize, const std::string& replacement) {
  iconv_t cd = iconv_open(to, from);
  // A pair of character sets iconv does not know gives an empty string.
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  std::string out;
  char buffer[1024];
  char* in = const_cast<char*>(data);
  size_t inLeft = size;
  while (inLeft > 0) {
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    const size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    out.append(buffer, outPtr - buffer);
    // E2BIG only means the buffer is full: its content is already appended, and iconv has moved in
    // and inLeft on, so the next round continues from there.
    if (rc == static_cast<size_t>(-1) && errno != E2BIG) {
      // EILSEQ or EINVAL: skip one source unit and put the replacement.
      const size_t skip = std::min(unitSize, inLeft);
      in += skip;
      inLeft -= skip;
      out += replacement;
    }
  }
  iconv_close(cd);
  return out;
}

}  // namespace

std::string WideToUtf8(const std::wstring& text) {
  return Convert("UTF-8", "WCHAR_T", reinterpret_cast<const char*>(text.data()),
                 text.size() * sizeof(wchar_t), sizeof(wchar_t), "\xEF\xBF\xBD");
}

std::string WideToGbk(const std::wstring& text) {
  return Convert("GBK", "WCHAR_T", reinterpret_cast<const char*>(text.data()),
                 text.size() * sizeof(wchar_t), sizeof(wchar_t), "?");
}

std::wstring Utf8ToWide(const std::string& text) {
  // The replacement is appended as raw bytes, so it must already be in the target encoding, here
  // one whole wchar_t.
  const std::string wide = Convert("WCHAR_T", "UTF-8", text.data(), text.size(), 1,
                                   std::string(reinterpret_cast<const char*>(L"\xFFFD"),
                                               sizeof(wchar_t)));
  return std::wstring(reinterpret_cast<const wchar_t*>(wide.data()), wide.size() / sizeof(wchar_t));
}
