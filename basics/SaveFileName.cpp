#include "basics/SaveFileName.h"

#include <filesystem>
#include <system_error>

#include "platform/core/Paths.h"

namespace {

/// ".dcm" for a filter of the one pattern "*.dcm" ("DICOM file (*.dcm)"); empty for several
/// patterns or a wildcard extension ("*", "*.*", "*.jpg *.jpeg").
std::wstring FilterExtension(const std::wstring& filter) {
  const auto open = filter.rfind(L'(');
  const auto close = filter.rfind(L')');
  const std::wstring pattern =
      open != std::wstring::npos && close != std::wstring::npos && close > open
          ? filter.substr(open + 1, close - open - 1)
          : filter;
  if (pattern.size() < 3 || pattern.compare(0, 2, L"*.") != 0 ||
      pattern.find_first_of(L"*?[ ", 2) != std::wstring::npos)
    return {};
  return pattern.substr(1);
}

/// Whether the file name, not its folders, holds a dot.
bool HasExtension(const std::wstring& path) {
  const auto dot = path.rfind(L'.');
  const auto slash = path.rfind(L'/');
  return dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash);
}

}  // namespace

std::optional<std::wstring> SavedFilePath(const std::wstring& confirmedPath,
                                          const std::wstring& selectedFilter,
                                          const std::wstring& defaultExtension,
                                          const ReplaceQuestion& askReplace) {
  if (HasExtension(confirmedPath)) return confirmedPath;
  std::wstring extension = FilterExtension(selectedFilter);
  if (extension.empty()) extension = defaultExtension;
  const std::wstring path = confirmedPath + extension;
  // The box confirmed the name without the extension: this file nobody has agreed to replace.
  std::error_code error;
  if (path != confirmedPath && std::filesystem::exists(plat::NativePath(path), error) &&
      !askReplace(path))
    return std::nullopt;
  return path;
}
