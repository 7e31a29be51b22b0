// Importing library packages into the implant library: extract, open as a second library,
// merge by names.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "basics/ImplantSize.h"
#include "data/archive/PrivateFolder.h"
#include "data/archive/SevenZipArchiver.h"
#include "implant/CImplantLib.h"
#include "implant/ImplantModelFile.h"
#include "platform/core/HeldFolder.h"
#include "platform/core/Paths.h"
#include "platform/core/Process.h"
#include "platform/core/Trace.h"

namespace zect::zil {

namespace fs = std::filesystem;

namespace {

fs::path Native(const std::wstring& path) { return fs::path(plat::NativePath(path)); }

bool IsFile(const std::wstring& path) {
  std::error_code error;
  return !path.empty() && fs::is_regular_file(Native(path), error);
}

/// Whether the last failed statement was stopped by a constraint of the store's own (a column
/// the library does not fill, a check): the store refuses the rows, whatever the wait.
bool RefusedByConstraint(sqlite3* db) { return (sqlite3_errcode(db) & 0xff) == SQLITE_CONSTRAINT; }

}  // namespace

int CImplantLib::ImportPackage(const std::wstring& sevenZip, const std::wstring& package,
                               int timeoutMs, const std::string& password) {
  LastMergeCounts = {};
  LastFailureKind = Failure::Other;
  if (!IsFile(sevenZip) || !IsFile(package) || !IsOpenFlag || WorkFolder.empty()) return 3;
  // The listing, the extraction and the reading of the package's store share the time-out.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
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
            SevenZipArchiver(Native(sevenZip)).UnpackTree(copy, tree.Path(), password,
                                                           plat::MillisecondsLeft(deadline));
        if (unpacked == SevenZipResult::Ok) {
          result = ImportLibraryFolder(plat::WidePath(tree.Path().string()) + L"/", {}, {},
                                       plat::MillisecondsLeft(deadline));
        } else {
          // Only a 7-Zip ended at its time-out may do better with a longer wait. Told by the
          // archiver: the clock read now may still be short of the deadline (the wait was
          // cut to whole milliseconds).
          LastFailureKind =
              unpacked == SevenZipResult::TimedOut ? Failure::TimedOut : Failure::NotExtracted;
          plat::OutputDebugStringW(L"ImportPackage: the package could not be extracted");
        }
      }
    }
  }
  ClearTempFolder();
  return result;
}

int CImplantLib::ImportLibraryFolder(const std::wstring& folder, const std::wstring& userId,
                                     const std::wstring& password, int timeoutMs) {
  std::error_code error;
  LastFailureKind = Failure::NoLibrary;
  if (folder.empty() || !fs::is_directory(Native(folder), error)) return 3;
  CImplantLib package;
  package.SetOutsideStoreDeadline(std::chrono::steady_clock::now() +
                                  std::chrono::milliseconds(std::max(1, timeoutMs)));
  const int opened = package.Open(folder, userId, password);
  if (opened != 0) {
    LastFailureKind = package.LastFailureKind;
    return opened;
  }
  return MergeFrom(&package);
}

int CImplantLib::MergeFrom(CImplantLib* other) {
  LastMergeCounts = {};
  LastFailureKind = Failure::Other;
  if (!other) return 3;
  if (!IsOpenFlag) return 3;
  // Held while staged model files exist, so that no opening takes them for a killed merge's.
  const plat::FolderLock merging(Native(DataFolder), plat::FolderLock::Kind::Shared);
  int count = 0;
  ImplantRecord* first = nullptr;
  // A package that cannot be listed (damaged, or stopped at its deadline) is refused.
  if (other->SearchImplants(count, first, 0, 0, 0, 0, 0, 0) != 0) {
    LastFailureKind = other->TimedOutOr(Failure::NoLibrary);
    return 1;
  }
  const std::vector<ImplantRecord> rows(first, first + count);
  if (rows.empty()) {
    LastFailureKind = Failure::NoImplants;
    return 3;
  }
  // A model file is found by its row's IDs: rows whose IDs are not their own (none, or another
  // row's too, in a store whose ID columns are no keys) cannot tell their files apart.
  std::map<std::wstring, int> rowsOfModelPath;
  for (const ImplantRecord& row : rows)
    ++rowsOfModelPath[other->ModelFilePath(row.ProductLine.Manufacturer.ManufacturerID,
                                           row.ProductLine.ProductLineID, row.ImplantID)];

  std::vector<std::wstring> staged;
  int result = 0;
  MergeCounts counts;
  std::optional<std::pair<sqlite3_int64, sqlite3_int64>> notes;
  {
    // One transaction: a merge is kept whole or not at all, and commits once.
    sqlite::Transaction transaction(Connection.get(), "implant library merge");
    if (!transaction.Started()) return StoreError("MergeFrom");
    StagedModels = &staged;
    struct Unstage {
      std::vector<std::wstring>*& staged;
      ~Unstage() { staged = nullptr; }
    } unstage{StagedModels};
    for (ImplantRecord row : rows) {
      row.DataFilepath = other->ModelFilePath(row.ProductLine.Manufacturer.ManufacturerID,
                                              row.ProductLine.ProductLineID, row.ImplantID);
      // An implant without a sound model file of its own (none, one shared with another row,
      // one the STL reader makes no surface of, or bytes that only look like one: it would
      // replace the library's good model), whose model reaches beyond 100 mm (no implant does),
      // with sizes that make no body (NaN, infinite, 0 or less, beyond the user-implant range),
      // or whose model does not fit those sizes (drawn in another unit: it would plant too small
      // or too large to see), is left out and the library keeps what it has; the others are
      // still added.
      const bool ownIds = row.ImplantID > 0 && rowsOfModelPath[row.DataFilepath] == 1;
      const ImplantModelVerdict model =
          ownIds && IsFile(row.DataFilepath)
              ? JudgeModelFile(plat::NativePath(row.DataFilepath),
                               {row.OcclusalDiameter, row.ApicalDiameter, row.ImplantLength})
              : ImplantModelVerdict::NoModel;
      int* leftOut = nullptr;
      if (!ownIds)
        leftOut = &counts.withoutOwnIds;
      else if (model == ImplantModelVerdict::NoModel)
        leftOut = &counts.withoutModel;
      else if (model == ImplantModelVerdict::BeyondReach)
        leftOut = &counts.beyondReach;
      else if (!implant_size::MakesBody(row.OcclusalDiameter, row.ApicalDiameter,
                                        row.ImplantLength))
        leftOut = &counts.badSizes;
      else if (model == ImplantModelVerdict::OtherSize)
        leftOut = &counts.otherSize;
      if (leftOut) {
        if (result == 0) result = 3;
        ++*leftOut;
        continue;
      }
      if (const int added = AddImplant(&row); added != 0) {
        LastFailureKind =
            RefusedByConstraint(Connection.get()) ? Failure::RowsRefused : Failure::Other;
        DiscardStaged(staged);
        return added;
      }
      ++counts.imported;
      Tell(MergeStep::Staged, static_cast<int>(staged.size()));
    }
    // Committed with the rows: after a kill the next opening moves these files in.
    notes = NoteStagedModels(staged);
    if (!notes || !transaction.Commit()) {
      LastFailureKind =
          RefusedByConstraint(Connection.get()) ? Failure::RowsRefused : Failure::Other;
      DiscardStaged(staged);
      return StoreError("MergeFrom");
    }
  }
  LastFailureKind = Failure::None;
  LastMergeCounts = counts;
  Tell(MergeStep::Committed, 0);
  if (MoveStagedIn(staged)) {
    DropStagedNotes(*notes);
  } else {
    // A file not moved in keeps its note: the next opening tries again.
    LastFailureKind = Failure::Other;
    result = StoreError("MergeFrom: cannot move a model file in");
  }
  return result;
}

}  // namespace zect::zil
