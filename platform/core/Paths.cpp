#include "platform/core/Paths.h"

#include "platform/core/TextCodec.h"

#include <unistd.h>

#include <climits>

namespace plat {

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

std::string NativePath(std::wstring_view path) { return WideToUtf8(path); }

std::wstring WidePath(std::string_view nativePath) { return Utf8ToWide(nativePath); }

}  // namespace plat
