/*
 * Builds the installation's folder paths by appending fixed parts to one process-wide install
 * root. The root is either set by SetInstallRoot or derived from the executable on the first
 * GetInstallRoot, then kept. A mutex guards both ways, and a later SetInstallRoot changes only
 * paths requested after it.
 */
#include "app/core/AppPaths.h"

#include <filesystem>
#include <mutex>
#include <optional>

#include "platform/core/TextCodec.h"

namespace {

std::mutex& RootMutex() {
  static std::mutex mutex;
  return mutex;
}

// No value means the root is not decided yet; an empty string counts as decided.
std::optional<std::wstring>& FixedRoot() {
  static std::optional<std::wstring> root;
  return root;
}

std::wstring Root() { return AppPaths::GetInstallRoot(); }

}  // namespace

std::wstring AppPaths::InstallRootFromExecutable(std::wstring_view executablePath) {
  std::wstring_view path = executablePath;
  // "/opt/app/Bin/prog" becomes "/opt/app/Bin", then "/opt/app". "/Bin/prog" gives an empty
  // result, since the second cut finds its slash at position 0.
  for (int cut = 0; cut < 2; ++cut) {
    const auto slash = path.rfind(L'/');
    if (slash == std::wstring_view::npos || slash == 0) return {};
    path = path.substr(0, slash);
  }
  return std::wstring(path);
}

std::wstring AppPaths::ExecutablePath() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::wstring() : plat::Utf8ToWide(exe.string());
}

std::wstring AppPaths::ExecutableFolder() {
  const std::wstring exe = ExecutablePath();
  // An unreadable link gives an empty path, which has no slash and so yields an empty folder.
  const auto slash = exe.rfind(L'/');
  return slash == std::wstring::npos ? std::wstring() : exe.substr(0, slash + 1);
}

void AppPaths::SetInstallRoot(std::wstring root) {
  std::lock_guard lock(RootMutex());
  FixedRoot() = std::move(root);
}

std::wstring AppPaths::GetInstallRoot() {
  std::lock_guard lock(RootMutex());
  // Runs under the non-recursive lock, so the functions called here must not ask for the root
  // themselves.
  if (!FixedRoot()) FixedRoot() = InstallRootFromExecutable(ExecutablePath());
  return *FixedRoot();
}

std::wstring AppPaths::GetBinPath() { return Root() + L"/Bin/"; }
std::wstring AppPaths::GetConfigPath() { return Root() + L"/Config/"; }
std::wstring AppPaths::GetConfigFilePath() { return Root() + L"/Config/Tolvane.cfg"; }
std::wstring AppPaths::GetLanguagePath() { return Root() + L"/Config/Language/"; }
std::wstring AppPaths::GetDataPath() { return Root() + L"/CT-DATA"; }
std::wstring AppPaths::GetSliceDataPath() { return Root() + L"/CT-DATA/SLC/"; }
std::wstring AppPaths::GetPrintPath() { return Root() + L"/Print/"; }
std::wstring AppPaths::GetPrintCTPath() { return Root() + L"/Print/CT/"; }
std::wstring AppPaths::GetDefaultPanPath() { return Root() + L"/Resource/DefaultPan/"; }
std::wstring AppPaths::GetDefault3DApPath() { return Root() + L"/Resource/Default3DApParams/"; }
