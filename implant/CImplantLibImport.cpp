// Importing library packages into the implant library: extract, open as a second library,
// merge by names.
#include <filesystem>
#include <vector>

#include "data/archive/PrivateFolder.h"
#include "data/archive/SevenZipArchiver.h"
#include "implant/CImplantLib.h"
#include "platform/core/Paths.h"
#include "platform/core/Trace.h"

namespace zect::zil {

namespace fs = std::filesystem;

namespace {

fs::path Native(const std::wstring& path) { return fs::path(plat::NativePath(path)); }

bool IsFile(const std::wstring& path) {
  std::error_code error;
  return !path.empty() && fs::is_regular_file(Native(path), error);
}

}  // namespace

int CImplantLib::ImportPackage(const std::wstring& sevenZip, const std::wstring& package,
                               int timeoutMs, const std::string& password) {
  if (!IsFile(sevenZip) || !IsFile(package) || !IsOpenFlag || WorkFolder.empty()) return 3;
  int result = 1;
  {
    const fs::path scratchRoot = Native(WorkFolder + L"temp");
    std::error_code error;
    fs::create_directories(scratchRoot, error);
    PrivateFolder import(scratchRoot);
    if (import.Valid()) {
      const fs::path copy = import.Path() / "tmp.ilp";
      PrivateFolder tree(import.Path());
      if (tree.Valid() &&
          fs::copy_file(Native(package), copy, fs::copy_options::overwrite_existing, error) && !error) {
        const SevenZipResult unpacked =
            SevenZipArchiver(Native(sevenZip)).UnpackTree(copy, tree.Path(), password, timeoutMs);
        if (unpacked == SevenZipResult::Ok)
          result = ImportLibraryFolder(plat::WidePath(tree.Path().string()) + L"/");
        else
          plat::OutputDebugStringW(L"ImportPackage: the package could not be extracted");
      }
    }
  }
  ClearTempFolder();
  return result;
}

int CImplantLib::ImportLibraryFolder(const std::wstring& folder, const std::wstring& userId,
                                     const std::wstring& password) {
  std::error_code error;
  if (folder.empty() || !fs::is_directory(Native(folder), error)) return 3;
  CImplantLib package;
  const int opened = package.Open(folder, userId, password);
  if (opened != 0) return opened;
  return MergeFrom(&package);
}

int CImplantLib::MergeFrom(CImplantLib* other) {
  if (!other) return 3;
  int count = 0;
  ImplantRecord* first = nullptr;
  std::vector<ImplantRecord> rows;
  if (other->SearchImplants(count, first, 0, 0, 0, 0, 0, 0) == 0 && count > 0)
    rows.assign(first, first + count);
  int result = 0;
  for (ImplantRecord row : rows) {
    row.DataFilepath = other->ModelFilePath(row.ProductLine.Manufacturer.ManufacturerID,
                                            row.ProductLine.ProductLineID, row.ImplantID);
    const int added = AddImplant(&row);
    if (result == 0) result = added;
  }
  return result;
}

}  // namespace zect::zil
