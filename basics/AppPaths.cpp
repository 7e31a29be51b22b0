/*
 * Builds each installation folder by appending a fixed suffix to the install root. The root sits
 * in one optional guarded by a mutex, filled either by SetInstallRoot or by the first getter that
 * needs it. Paths are composed anew on each call, so a root set later affects only later calls.
 */
#include "basics/AppPaths.h"

#include <mutex>
#include <optional>

#include "platform/core/Paths.h"

namespace {

// A function-local static is built on first use, so it also works during static initialisation.
std::mutex& RootMutex() {
  static std::mutex mutex;
  return mutex;
}

std::optional<std::wstring>& FixedRoot() {
  static std::optional<std::wstring> root;
  return root;
}

std::wstring Root() { return AppPaths::GetInstallRoot(); }

}  // namespace

std::wstring AppPaths::ExecutableFolder() { return plat::ExecutableFolder(); }

void AppPaths::SetInstallRoot(std::wstring root) {
  std::lock_guard lock(RootMutex());
  FixedRoot() = std::move(root);
}

std::wstring AppPaths::GetInstallRoot() {
  std::lock_guard lock(RootMutex());
  // Tests for presence, not emptiness: an empty root counts as set and is not looked up again.
  if (!FixedRoot()) FixedRoot() = plat::InstallRoot();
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
