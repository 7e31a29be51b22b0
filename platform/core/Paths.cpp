#include "platform/core/Paths.h"

#include "platform/core/TextCodec.h"

#include <unistd.h>

#include <climits>

namespace plat {

namespace {

// File names are bytes on Linux and need not be UTF-8 (a folder copied from a GBK or
// Latin-1 system). A byte that is not part of valid UTF-8 travels as U+DC80 + byte, a
// lone surrogate that no decoded name contains, so every name converts back to its bytes.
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

std::wstring ExecutablePath() {
  std::string buffer(PATH_MAX, '\0');
  const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
  if (length <= 0 || static_cast<size_t>(length) >= buffer.size()) return {};
  buffer.resize(static_cast<size_t>(length));
  return WidePath(buffer);
}

std::wstring ExecutableFolder() {
  const std::wstring exe = ExecutablePath();
  const size_t slash = exe.rfind(L'/');
  return slash == std::wstring::npos ? std::wstring() : exe.substr(0, slash + 1);
}

std::wstring InstallRootOf(std::wstring_view executablePath) {
  std::wstring_view path = executablePath;
  for (int level = 0; level < 2; ++level) {
    const size_t slash = path.rfind(L'/');
    if (slash == std::wstring_view::npos || slash == 0) return {};
    path = path.substr(0, slash);
  }
  return std::wstring(path);
}

std::wstring InstallRoot() { return InstallRootOf(ExecutablePath()); }

std::wstring JoinPath(std::wstring_view first, std::wstring_view second) {
  if (first.empty()) return std::wstring(second);
  if (second.empty()) return std::wstring(first);
  while (first.size() > 1 && first.back() == L'/') first.remove_suffix(1);
  while (!second.empty() && second.front() == L'/') second.remove_prefix(1);
  std::wstring joined(first);
  if (joined.back() != L'/') joined += L'/';
  joined += second;
  return joined;
}

std::string NativePath(std::wstring_view path) {
  std::string bytes;
  size_t runStart = 0;
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i < path.size() && !IsEscapedByte(path[i])) continue;
    bytes += WideToUtf8(path.substr(runStart, i - runStart));
    if (i < path.size()) bytes += static_cast<char>(path[i] - kEscapedByteBase);
    runStart = i + 1;
  }
  return bytes;
}

std::wstring WidePath(std::string_view nativePath) {
  std::wstring wide;
  for (size_t pos = 0; pos < nativePath.size();) {
    const auto lead = static_cast<unsigned char>(nativePath[pos]);
    if (lead < 0x80) {
      wide += static_cast<wchar_t>(lead);
      ++pos;
      continue;
    }
    // Only a sequence that decodes to one character and encodes back to itself counts.
    const size_t length = Utf8SequenceLength(lead);
    const std::string_view sequence = nativePath.substr(pos, length);
    const std::wstring decoded =
        length > 0 && sequence.size() == length ? Utf8ToWide(sequence) : std::wstring();
    if (decoded.size() == 1 && (decoded[0] < 0xD800 || decoded[0] > 0xDFFF) &&
        WideToUtf8(decoded) == sequence) {
      wide += decoded;
      pos += length;
    } else {
      wide += static_cast<wchar_t>(kEscapedByteBase + lead);
      ++pos;
    }
  }
  return wide;
}

}  // namespace plat
