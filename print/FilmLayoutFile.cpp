/*
 * Turns the bytes of a layout file into page cells. ReadLayoutFile fetches the bytes,
 * ParseLayoutFileBytes decodes them to plain ASCII text, and ParseLayoutRecords scans that text
 * four numbers at a time. None of the three checks whether a cell lies on the page:
 * LayoutCellFitsPage and LayoutGivesACell do that separately. The name functions work on strings
 * alone and touch no file.
 */
#include "print/FilmLayoutFile.h"

#include <clocale>
#include <cstdio>
#include <cwctype>
#include <locale.h>

#include "platform/core/FileBytes.h"
#include "platform/core/Paths.h"
#include "platform/core/TextCodec.h"

namespace {

// scanf reads numbers by the C library's current locale; the files always use ".".
class CLocaleScope {
 public:
  // uselocale switches the calling thread only. When newlocale fails, c_ is null and both
  // constructor and destructor leave the locale alone.
  CLocaleScope() : c_(newlocale(LC_ALL_MASK, "C", nullptr)) {
    if (c_) previous_ = uselocale(c_);
  }
  ~CLocaleScope() {
    if (c_) {
      // The earlier locale goes back first, because a locale still in use must not be freed.
      uselocale(previous_);
      freelocale(c_);
    }
  }
  CLocaleScope(const CLocaleScope&) = delete;
  CLocaleScope& operator=(const CLocaleScope&) = delete;

 private:
  locale_t c_;
  locale_t previous_ = LC_GLOBAL_LOCALE;
};

}  // namespace

bool LayoutCellFitsPage(double left, double top, double right, double bottom) {
  // Negated as a whole so that a NaN, which scanf accepts as a number, fails as well.
  for (double v : {left, top, right, bottom})
    if (!(v >= 0 && v <= 1)) return false;
  return left <= right && top <= bottom;
}

bool LayoutGivesACell(const std::vector<FPGrid>& cells) {
  for (const FPGrid& cell : cells)
    if (LayoutCellFitsPage(cell.left, cell.top, cell.right, cell.bottom)) return true;
  return false;
}

bool LayoutNamesEqualIgnoringCase(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::towlower(a[i]) != std::towlower(b[i])) return false;
  return true;
}

std::wstring LayoutNameFromPath(std::wstring_view path) {
  std::wstring_view rest = path;
  const std::size_t dot = rest.rfind(L'.');
  // "/films/A4.FPL" loses its extension here and its directory below, leaving "A4".
  if (dot != std::wstring_view::npos && dot > 0) {
    if (!LayoutNamesEqualIgnoringCase(rest.substr(dot), L".fpl")) return {};
    rest = rest.substr(0, dot);
  }
  const std::size_t slash = rest.rfind(L'/');
  if (slash != std::wstring_view::npos && slash > 0) rest = rest.substr(slash + 1);
  return std::wstring(rest);
}

std::vector<FPGrid> ParseLayoutRecords(std::string_view text) {
  const std::string buffer(text);  // sscanf needs the terminating zero
  CLocaleScope cLocale;
  std::vector<FPGrid> cells;
  const char* at = buffer.c_str();
  for (;;) {
    FPGrid cell;
    int consumed = 0;
    // Like fscanf with "%f,%f,%f,%f;": a missing ";" after four numbers still counts the
    // record; the next read then starts at the character that did not match.
    if (std::sscanf(at, "%f,%f,%f,%f%n", &cell.left, &cell.top, &cell.right, &cell.bottom,
                    &consumed) != 4) {
      break;
    }
    // Only a complete record gets here; a partly filled cell is dropped with the break.
    cells.push_back(cell);
    // %n does not count among the four conversions. For "0,0,0.5,1;" it gives 9, which puts the
    // pointer on the ";".
    at += consumed;
    if (*at == ';') ++at;
  }
  return cells;
}

std::vector<FPGrid> ParseLayoutFileBytes(std::string_view bytes) {
  std::wstring text;
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    text = plat::Utf8ToWide(bytes.substr(3));
  } else {
    if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFF\xFE") bytes.remove_prefix(2);
    text = plat::DecodeUtf16LE(bytes);
  }
  // Characters outside ASCII (and zeros) cannot belong to a number: they end the reading.
  std::string narrow;
  narrow.reserve(text.size());
  for (wchar_t c : text) narrow.push_back(c > 0 && c < 128 ? static_cast<char>(c) : '?');
  return ParseLayoutRecords(narrow);
}

std::optional<std::vector<FPGrid>> ReadLayoutFile(const std::wstring& path) {
  const std::optional<std::string> bytes = plat::ReadFileBytes(plat::NativePath(path));
  // Unreadable is nullopt; a file that was read but holds no record gives an empty vector.
  if (!bytes) return std::nullopt;
  return ParseLayoutFileBytes(*bytes);
}
