/*
 * Converts text between wide strings and UTF-8, UTF-16 and the code pages iconv knows. UTF-8 and
 * UTF-16 are handled by hand, while ConvertFromCodePage and ConvertToCodePage open an iconv
 * descriptor for each call and share the loop in RunIconv. Malformed input does not stop a
 * conversion: a replacement character takes its place. WideToAnsi and AnsiToWide use the code page
 * held in one atomic, which SetAnsiCodePage changes for the whole process.
 */
#include "platform/core/TextCodec.h"

#include <iconv.h>

#include <atomic>
#include <cerrno>
#include <memory>

namespace plat {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }
bool IsScalar(char32_t c) { return c <= 0x10FFFF && !IsSurrogate(c); }

// Decodes one UTF-8 sequence at bytes[pos]; advances pos; U+FFFD for a bad one
// (one byte consumed, so decoding resynchronises at the next byte).
char32_t DecodeUtf8At(std::string_view bytes, size_t& pos) {
  const auto lead = static_cast<unsigned char>(bytes[pos]);
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  int length = 0;
  char32_t value = 0;
  // The smallest value that needs this length, used below to refuse overlong forms.
  char32_t minimum = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, value = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, value = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, value = lead & 0x07, minimum = 0x10000;
  } else {
    ++pos;
    return kReplacement;
  }
  // A sequence cut off by the end of the input costs one byte here; its remaining bytes are then
  // refused one by one, so E2 82 at the end gives two replacements.
  if (pos + length > bytes.size()) {
    ++pos;
    return kReplacement;
  }
  for (int i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(bytes[pos + i]);
    if ((next & 0xC0) != 0x80) {
      ++pos;
      return kReplacement;
    }
    // Each following byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    value = (value << 6) | (next & 0x3F);
  }
  // C0 80 decodes to 0, below the minimum 0x80, and ED A0 80 to the surrogate 0xD800; both are
  // refused.
  if (value < minimum || !IsScalar(value)) {
    ++pos;
    return kReplacement;
  }
  pos += length;
  return value;
}

struct IconvCloser {
  void operator()(void* cd) const { iconv_close(static_cast<iconv_t>(cd)); }
};
using IconvHandle = std::unique_ptr<void, IconvCloser>;

IconvHandle OpenIconv(const char* to, const char* from) {
  iconv_t cd = iconv_open(to, from);
  // iconv_open reports failure as -1, not null; turned into null here, so the closer never gets it
  // and callers can test the handle.
  if (cd == reinterpret_cast<iconv_t>(-1)) return nullptr;
  return IconvHandle(cd);
}

// Runs iconv over the input; on a sequence it cannot convert it writes
// `replacement` and skips `skip` input bytes. Flushes shift states at the end.
std::string RunIconv(iconv_t cd, std::string_view input, std::string_view replacement,
                     size_t skip) {
  std::string output(input.size() * 4 + 16, '\0');
  char* in = const_cast<char*>(input.data());
  size_t inLeft = input.size();
  size_t used = 0;
  // Repeats while the output is full. iconv moves the input pointers past what it has converted,
  // so each turn goes on from there; the output pointer is worked out anew from used, because
  // resize may move the buffer.
  auto convert = [&](char** inPtr, size_t* inLeftPtr) -> size_t {
    for (;;) {
      char* out = output.data() + used;
      size_t outLeft = output.size() - used;
      const size_t rc = iconv(cd, inPtr, inLeftPtr, &out, &outLeft);
      used = output.size() - outLeft;
      if (rc != static_cast<size_t>(-1) || errno != E2BIG) return rc;
      output.resize(output.size() * 2 + 16);
    }
  };
  while (inLeft > 0) {
    if (convert(&in, &inLeft) != static_cast<size_t>(-1)) break;
    // EILSEQ or a cut-off sequence at the end (EINVAL): replace and go on.
    if (output.size() < used + replacement.size())
      output.resize(used * 2 + replacement.size() + 16);
    output.replace(used, replacement.size(), replacement);
    used += replacement.size();
    // The input may end with fewer than skip bytes, as with a cut-off wide character; the limit
    // keeps inLeft from wrapping below zero.
    const size_t step = std::min(skip, inLeft);
    in += step;
    inLeft -= step;
    // Puts the descriptor back in its initial state, so the broken sequence does not affect what
    // follows.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  // With no input, iconv writes whatever closing shift sequence the target encoding needs; this
  // must come before the output is cut to used.
  convert(nullptr, nullptr);
  output.resize(used);
  return output;
}

std::atomic<unsigned> ansiCodePage{936};

}  // namespace

std::u16string WideToUtf16(std::wstring_view text) {
  std::u16string result;
  result.reserve(text.size());
  for (wchar_t wc : text) {
    char32_t c = static_cast<char32_t>(wc);
    // Lone surrogates and values beyond 0x10FFFF are replaced, so the result is well-formed
    // UTF-16.
    if (!IsScalar(c)) c = kReplacement;
    if (c >= 0x10000) {
      // U+1F600 leaves 0xF600: the upper bits 0x3D give 0xD83D, the lower ten bits 0x200 give
      // 0xDE00.
      c -= 0x10000;
      result.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      result.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      result.push_back(static_cast<char16_t>(c));
    }
  }
  return result;
}

std::wstring Utf16ToWide(std::u16string_view text) {
  std::wstring result;
  result.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    // Only a high unit directly followed by a low one makes a pair; the bounds test must precede
    // the look at the next unit.
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      result.push_back(
          static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00)));
      ++i;
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      result.push_back(static_cast<wchar_t>(kReplacement));
    } else {
      result.push_back(static_cast<wchar_t>(unit));
    }
  }
  return result;
}

std::string EncodeUtf16LE(std::wstring_view text) {
  const std::u16string units = WideToUtf16(text);
  std::string bytes;
  bytes.reserve(units.size() * 2);
  for (char16_t unit : units) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes;
}

std::wstring DecodeUtf16LE(std::string_view bytes) {
  // An odd last byte is dropped. A byte-order mark is not removed: it comes out as U+FEFF.
  std::u16string units(bytes.size() / 2, u'\0');
  for (size_t i = 0; i < units.size(); ++i)
    units[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                     (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
  return Utf16ToWide(units);
}

std::string WideToUtf8(std::wstring_view text) {
  std::string result;
  result.reserve(text.size());
  for (wchar_t wc : text) {
    char32_t c = static_cast<char32_t>(wc);
    if (!IsScalar(c)) c = kReplacement;
    if (c < 0x80) {
      result.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      // U+00E9 gives C3 (0xC0 with 3) and A9 (0x80 with 0x29).
      result.push_back(static_cast<char>(0xC0 | (c >> 6)));
      result.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      result.push_back(static_cast<char>(0xE0 | (c >> 12)));
      result.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      result.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      result.push_back(static_cast<char>(0xF0 | (c >> 18)));
      result.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      result.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      result.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return result;
}

std::wstring Utf8ToWide(std::string_view bytes) {
  std::wstring result;
  result.reserve(bytes.size());
  for (size_t pos = 0; pos < bytes.size();)
    result.push_back(static_cast<wchar_t>(DecodeUtf8At(bytes, pos)));
  return result;
}

bool IsValidUtf8(std::string_view bytes) {
  for (size_t pos = 0; pos < bytes.size();) {
    const size_t start = pos;
    // The decoded value alone cannot tell an error from a real U+FFFD, so the number of bytes
    // consumed decides.
    if (DecodeUtf8At(bytes, pos) == kReplacement && pos == start + 1) {
      // A literal U+FFFD is three bytes long; a single consumed byte is an error.
      return false;
    }
  }
  return true;
}

// nullopt means only that iconv has no such converter; bytes it cannot convert become U+FFFD, one
// byte skipped for each.
std::optional<std::wstring> ConvertFromCodePage(std::string_view bytes, const char* iconvName) {
  IconvHandle cd = OpenIconv("WCHAR_T", iconvName);
  if (!cd) return std::nullopt;
  const wchar_t replacement = static_cast<wchar_t>(kReplacement);
  const std::string wide = RunIconv(
      static_cast<iconv_t>(cd.get()), bytes,
      std::string_view(reinterpret_cast<const char*>(&replacement), sizeof replacement), 1);
  return std::wstring(reinterpret_cast<const wchar_t*>(wide.data()), wide.size() / sizeof(wchar_t));
}

std::optional<std::string> ConvertToCodePage(std::wstring_view text, const char* iconvName) {
  IconvHandle cd = OpenIconv(iconvName, "WCHAR_T");
  if (!cd) return std::nullopt;
  // Skips a whole wchar_t for a character the code page lacks, so the input stays aligned on
  // characters.
  return RunIconv(
      static_cast<iconv_t>(cd.get()),
      std::string_view(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t)),
      "?", sizeof(wchar_t));
}

std::string CodePageIconvName(unsigned codePage) {
  switch (codePage) {
    case 65001: return "UTF-8";
    case 20127: return "ASCII";
    case 1200: return "UTF-16LE";
    case 28591: return "ISO-8859-1";
    // The name is not checked here: 1252 gives CP1252, and a number unknown to iconv shows up when
    // the converter is opened.
    default: return "CP" + std::to_string(codePage);
  }
}

bool SetAnsiCodePage(unsigned codePage) {
  // Opens a converter as a trial and closes it at once; on failure the earlier code page stays in
  // force.
  if (!OpenIconv("WCHAR_T", CodePageIconvName(codePage).c_str())) return false;
  ansiCodePage.store(codePage);
  return true;
}

unsigned AnsiCodePage() { return ansiCodePage.load(); }

std::string WideToAnsi(std::wstring_view text) {
  return ConvertToCodePage(text, CodePageIconvName(AnsiCodePage()).c_str()).value_or(std::string());
}

std::wstring AnsiToWide(std::string_view bytes) {
  return ConvertFromCodePage(bytes, CodePageIconvName(AnsiCodePage()).c_str())
      .value_or(std::wstring());
}

std::string CutAnsiText(std::string_view text, size_t maxBytes) {
  if (text.size() <= maxBytes) return std::string(text);
  // A character of these code pages is at most four bytes; decoding from the start tells a
  // whole character from a lead byte left alone, which the bytes alone cannot.
  constexpr size_t kLongestCharacter = 4;
  // Tries maxBytes and up to three bytes less, and takes the first head that survives the round
  // trip. With three two-byte characters and maxBytes 5, the lone lead byte at the end is lost in
  // the round trip, so 4 bytes are returned.
  for (size_t n = maxBytes; n + kLongestCharacter > maxBytes && n > 0; --n) {
    const std::string_view head = text.substr(0, n);
    if (WideToAnsi(AnsiToWide(head)) == head) return std::string(head);
  }
  // Reached when no tried length survives, for instance when an invalid byte stands early in the
  // text, or when maxBytes is 0; the cut is then made by bytes alone.
  return std::string(text.substr(0, maxBytes));
}

}  // namespace plat
