/*
 * Reads and writes single keys in INI-style text files. A lookup takes the decoded lines from a
 * process-wide cache, finds the first matching section and the first matching key in it, then
 * trims and unquotes the value; the string and integer readers build on that. A write goes past
 * the cache: under its own mutex it reads the file afresh, changes or inserts a line and replaces
 * the contents. The cache needs no notice, since each load compares the file's stamp.
 */
#include "platform/core/PrivateProfile.h"

#include "platform/core/FileBytes.h"
#include "platform/core/Paths.h"
#include "platform/core/TextCodec.h"

#include <algorithm>
#include <sys/stat.h>

#include <climits>
#include <ctime>
#include <cwctype>
#include <list>
#include <memory>
#include <mutex>
#include <vector>

namespace plat {

namespace {

enum class FileEncoding { Utf8, Utf8WithBom, Utf16LE, Ansi };

// lineEnd is taken from the first line alone and Encode puts it after every line, so a file with
// mixed line ends comes out uniform.
struct ProfileText {
  std::vector<std::wstring> lines;
  FileEncoding encoding = FileEncoding::Utf8;
  std::wstring lineEnd = L"\n";
};

bool IsBlank(wchar_t c) {
  return c == L' ' || c == L'\t' || c == L'\r' || c == L'\v' || c == L'\f';
}

std::wstring_view Trim(std::wstring_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// ASCII letters fold without the C locale; towlower, used for the rest, depends on it.
wchar_t FoldCase(wchar_t c) {
  if (c < 0x80) return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c + 32) : c;
  return static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
}

bool SameName(std::wstring_view a, std::wstring_view b) {
  a = Trim(a);
  b = Trim(b);
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  return true;
}

ProfileText Decode(const std::string& bytes) {
  ProfileText text;
  std::wstring all;
  if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') {
    text.encoding = FileEncoding::Utf16LE;
    all = DecodeUtf16LE(std::string_view(bytes).substr(2));
  } else if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    text.encoding = FileEncoding::Utf8WithBom;
    all = Utf8ToWide(std::string_view(bytes).substr(3));
  } else if (IsValidUtf8(bytes)) {
    all = Utf8ToWide(bytes);
  } else {
    // Files written by the Windows program in its code page.
    text.encoding = FileEncoding::Ansi;
    all = AnsiToWide(bytes);
  }
  // Splits at line feeds and takes off one carriage return before each. "a\r\nb" gives the lines
  // "a" and "b" with "\r\n" as line end. A final line feed adds no empty line, because start then
  // equals the size.
  size_t start = 0;
  while (start < all.size()) {
    size_t end = all.find(L'\n', start);
    if (end == std::wstring::npos) end = all.size();
    size_t stop = end;
    if (stop > start && all[stop - 1] == L'\r') {
      --stop;
      if (text.lines.empty()) text.lineEnd = L"\r\n";
    }
    text.lines.emplace_back(all, start, stop - start);
    start = end + 1;
  }
  return text;
}

std::string Encode(const ProfileText& text) {
  std::wstring all;
  // The last line gets a line end even if the file had none there.
  for (const auto& line : text.lines) all += line + text.lineEnd;
  switch (text.encoding) {
    case FileEncoding::Utf16LE: return "\xFF\xFE" + EncodeUtf16LE(all);
    case FileEncoding::Utf8WithBom: return "\xEF\xBB\xBF" + WideToUtf8(all);
    default: return WideToUtf8(all);
  }
}

// The section name of a header line "[name]", or nullopt for other lines.
std::optional<std::wstring_view> SectionHeader(std::wstring_view line) {
  line = Trim(line);
  if (line.empty() || line.front() != L'[') return std::nullopt;
  // The last bracket closes the name and text after it is ignored: "[a] note" names section "a".
  // The front is '[', so close is at least 1 and close - 1 cannot wrap.
  const size_t close = line.rfind(L']');
  if (close == std::wstring_view::npos) return std::nullopt;
  return Trim(line.substr(1, close - 1));
}

struct KeyLine {
  std::wstring_view key;
  std::wstring_view value;
};

// The first equals sign splits the line: "k = a=b" has key "k" and value "a=b". Both are views
// into the line and must not outlive it.
std::optional<KeyLine> ParseKeyLine(std::wstring_view line) {
  line = Trim(line);
  if (line.empty() || line.front() == L';') return std::nullopt;
  const size_t equals = line.find(L'=');
  if (equals == std::wstring_view::npos) return std::nullopt;
  return KeyLine{Trim(line.substr(0, equals)), Trim(line.substr(equals + 1))};
}

struct Location {
  size_t sectionLine = SIZE_MAX;  // header of the first matching section
  size_t sectionEnd = 0;          // one past its last line
  size_t keyLine = SIZE_MAX;      // first matching key inside it
};

// For the lines "[a]", "x=1", "" and "[b]", looking up x in a gives sectionLine 0, keyLine 1 and
// sectionEnd 3. sectionEnd means nothing while sectionLine is SIZE_MAX.
Location Locate(const ProfileText& text, std::wstring_view section, std::wstring_view key) {
  Location where;
  for (size_t i = 0; i < text.lines.size(); ++i) {
    if (auto name = SectionHeader(text.lines[i])) {
      if (where.sectionLine != SIZE_MAX) break;  // the first matching section only
      if (SameName(*name, section)) where.sectionLine = i;
      where.sectionEnd = i + 1;
      continue;
    }
    if (where.sectionLine == SIZE_MAX) continue;
    where.sectionEnd = i + 1;
    if (where.keyLine == SIZE_MAX)
      if (auto entry = ParseKeyLine(text.lines[i]); entry && SameName(entry->key, key))
        where.keyLine = i;
  }
  return where;
}

std::wstring_view StripQuotes(std::wstring_view value) {
  if (value.size() >= 2 && (value.front() == L'"' || value.front() == L'\'') &&
      value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

// The value as it must stand in the file so that a read gives it back.
std::wstring FileValue(std::wstring_view value) {
  std::wstring result;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] == L'\r' || value[i] == L'\n') {
      // A carriage return with its line feed counts as one break, so "a\r\nb" gets a single
      // backslash and n between its letters and the entry stays on one line.
      if (value[i] == L'\r' && i + 1 < value.size() && value[i + 1] == L'\n') ++i;
      result += L"\\n";
    } else {
      result += value[i];
    }
  }
  // Outer blanks or a matching quote pair would be lost to Trim and StripQuotes on reading. One
  // more pair protects them: "x" including its quotes is stored as ""x"", and reading removes only
  // the outer pair.
  const bool strippable = !result.empty() && (IsBlank(result.front()) || IsBlank(result.back()) ||
                                              StripQuotes(result).size() != result.size());
  return strippable ? L"\"" + result + L"\"" : result;
}

// Refuses names that would change how the written line is parsed: a key with '=' would be cut
// there, and one starting with '[' or ';' could be taken for a header or skipped as a comment.
bool ValidNames(std::wstring_view section, std::wstring_view key) {
  auto hasLineBreak = [](std::wstring_view s) {
    return s.find_first_of(L"\r\n") != std::wstring_view::npos;
  };
  const std::wstring_view trimmedKey = Trim(key);
  return !Trim(section).empty() && section.find(L']') == std::wstring_view::npos &&
         !hasLineBreak(section) && !trimmedKey.empty() &&
         key.find(L'=') == std::wstring_view::npos && !hasLineBreak(key) &&
         trimmedKey.front() != L'[' && trimmedKey.front() != L';';
}

// Parsed files, each kept while the file's identity, size and modification time
// stay the same: a lookup still sees every change, without decoding a large
// language file for each text. The change time counts too, as a copy that keeps
// the old modification time cannot set it back. File times are coarse (a clock
// tick), so a copy read within a second of the file's last change is never
// trusted: an edit in place in the same tick would leave the stamp unchanged.
class ProfileCache {
 public:
  // Reading and decoding happen outside the lock, so two threads may decode the same file; the
  // later one replaces the entry. The stamp is taken before the read, so a change in between
  // leaves an outdated stamp that the next call rejects.
  std::shared_ptr<const ProfileText> Load(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return nullptr;
    const Stamp stamp{info.st_dev,         info.st_ino,          info.st_size,
                      info.st_mtim.tv_sec, info.st_mtim.tv_nsec, info.st_ctim.tv_sec,
                      info.st_ctim.tv_nsec};
    {
      std::lock_guard lock(mutex_);
      for (const auto& entry : entries_)
        if (entry.path == path && entry.stamp == stamp && entry.settled) return entry.text;
    }
    const auto bytes = ReadFileBytes(path);
    if (!bytes) return nullptr;
    auto text = std::make_shared<const ProfileText>(Decode(*bytes));
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // Only whole seconds are compared, so a difference of 1 may be mere milliseconds: changed at
    // 100.99, read at 101.01. A difference of 2 means that more than one second has passed.
    const bool settled = now.tv_sec - stamp.changeSeconds >= 2;
    std::lock_guard lock(mutex_);
    entries_.remove_if([&](const Entry& entry) { return entry.path == path; });
    entries_.push_front(Entry{path, stamp, settled, text});
    // A hit does not move its entry, so the one loaded longest ago goes first, however often it is
    // used.
    if (entries_.size() > kMaxFiles) entries_.pop_back();
    return text;
  }

 private:
  struct Stamp {
    dev_t device;
    ino_t inode;
    off_t size;
    time_t seconds;
    long nanoseconds;
    time_t changeSeconds;
    long changeNanoseconds;
    bool operator==(const Stamp&) const = default;
  };
  struct Entry {
    std::string path;
    Stamp stamp;
    bool settled;  // read well after the last change
    std::shared_ptr<const ProfileText> text;
  };
  static constexpr size_t kMaxFiles = 8;
  std::mutex mutex_;
  std::list<Entry> entries_;
};

ProfileCache& Cache() {
  static ProfileCache cache;
  return cache;
}

// Held over the whole read, change and replace of a write. Otherwise two threads could start from
// the same text, and the second would erase the first one's key. Other processes are not held
// back.
std::mutex& WriteMutex() {
  static std::mutex mutex;
  return mutex;
}

}  // namespace

std::optional<std::wstring> FindPrivateProfileValue(std::wstring_view section,
                                                    std::wstring_view key,
                                                    std::wstring_view filePath) {
  if (Trim(section).empty() || Trim(key).empty()) return std::nullopt;
  const auto text = Cache().Load(NativePath(filePath));
  if (!text) return std::nullopt;
  const Location where = Locate(*text, section, key);
  if (where.keyLine == SIZE_MAX) return std::nullopt;
  return std::wstring(StripQuotes(ParseKeyLine(text->lines[where.keyLine])->value));
}

std::wstring GetPrivateProfileString(std::wstring_view section, std::wstring_view key,
                                     std::wstring_view defaultValue, std::wstring_view filePath,
                                     std::size_t capacity) {
  if (capacity == 0) return {};
  std::wstring value;
  if (auto found = FindPrivateProfileValue(section, key, filePath)) {
    value = std::move(*found);
  } else {
    while (!defaultValue.empty() && IsBlank(defaultValue.back())) defaultValue.remove_suffix(1);
    value = defaultValue;
  }
  // capacity counts the terminator, as in Win32: with 5, at most 4 characters are returned.
  if (value.size() > capacity - 1) value.resize(capacity - 1);
  return value;
}

int GetPrivateProfileInt(std::wstring_view section, std::wstring_view key, int defaultValue,
                         std::wstring_view filePath) {
  const auto found = FindPrivateProfileValue(section, key, filePath);
  if (!found || found->empty()) return defaultValue;
  std::wstring_view text = Trim(*found);
  bool negative = false;
  if (!text.empty() && (text.front() == L'-' || text.front() == L'+')) {
    negative = text.front() == L'-';
    text.remove_prefix(1);
  }
  // Digits count up to the first other character: "12px" gives 12, and "abc" gives 0, not the
  // default. The cap of 1LL << 32 keeps a long run of digits from overflowing and still lies
  // outside int, so the clamp yields INT_MAX or INT_MIN.
  long long magnitude = 0;
  for (wchar_t c : text) {
    if (c < L'0' || c > L'9') break;
    magnitude = std::min<long long>(magnitude * 10 + (c - L'0'), 1LL << 32);
  }
  const long long value = negative ? -magnitude : magnitude;
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

bool WritePrivateProfileString(std::wstring_view section, std::wstring_view key,
                               std::wstring_view value, std::wstring_view filePath,
                               ProfileFileAccess access) {
  if (!ValidNames(section, key) || filePath.empty()) return false;
  const std::string path = NativePath(filePath);
  std::lock_guard lock(WriteMutex());
  ProfileText text;
  const auto bytes = ReadFileBytes(path);
  struct stat info {};
  // A file that exists but cannot be read must not be replaced by this one key.
  if (!bytes && ::stat(path.c_str(), &info) == 0) return false;
  if (bytes) text = Decode(*bytes);
  if (text.encoding == FileEncoding::Ansi) text.encoding = FileEncoding::Utf8;

  const std::wstring entry = std::wstring(Trim(key)) + L"=" + FileValue(value);
  const Location where = Locate(text, section, key);
  if (where.keyLine != SIZE_MAX) {
    // Keep the key as the file spells it.
    text.lines[where.keyLine] =
        std::wstring(ParseKeyLine(text.lines[where.keyLine])->key) + L"=" + FileValue(value);
  } else if (where.sectionLine != SIZE_MAX) {
    // A new key goes after the section's last non-blank line: with "[a]", "x=1", "" and "[b]",
    // insertAt falls from 3 to 2, which keeps the blank line before "[b]".
    size_t insertAt = where.sectionEnd;
    while (insertAt > where.sectionLine + 1 && Trim(text.lines[insertAt - 1]).empty()) --insertAt;
    text.lines.insert(text.lines.begin() + static_cast<std::ptrdiff_t>(insertAt), entry);
  } else {
    if (!text.lines.empty() && !Trim(text.lines.back()).empty()) text.lines.emplace_back();
    text.lines.push_back(L"[" + std::wstring(Trim(section)) + L"]");
    text.lines.push_back(entry);
  }
  const std::string encoded = Encode(text);
  // Without a difference the file is left untouched, so its stamp and a cached copy stay valid.
  if (bytes && *bytes == encoded) return true;
  return ReplaceFileContents(path, encoded, access == ProfileFileAccess::OwnerOnly ? 0600 : 0666);
}

}  // namespace plat
