#pragma once
// The implant library: manufacturers, their product lines and the implants of each, kept in
// the library folder's SQLite store with one model file per implant under "data/". The only
// code that touches the store. Result codes: 0 success, 1 a store error or a failed file copy
// or delete, 3 invalid input or a precondition not met.
//
// Names and model numbers are bound as parameters and compared as plain text ignoring (ASCII)
// case: a quote is an ordinary character and "%" or "_" match only themselves.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/mdb/SqliteHandles.h"
#include "implant/ImplantLibRecords.h"

namespace zect::zil {

class CImplantLib {
 public:
  CImplantLib();
  virtual ~CImplantLib();
  CImplantLib(const CImplantLib&) = delete;
  CImplantLib& operator=(const CImplantLib&) = delete;

  bool IsOpen() const { return IsOpenFlag; }
  /// Closes the store when open; always 0.
  int Close();
  /// The folder under which the package import makes "temp"; a '/' is appended when missing.
  void SetWorkFolder(const std::wstring& folder);
  const std::wstring& GetWorkFolder() const { return WorkFolder; }
  const std::wstring& GetLibraryFolder() const { return LibraryFolder; }
  /// The library folder followed by "data/" once opened.
  const std::wstring& GetDataFolder() const { return DataFolder; }

  /// Opens the store of the library folder. 3 for an empty or missing folder; 0 at once when
  /// already open; 1 when there is no store (an Access file without a store is imported once,
  /// IDs kept) or it is damaged, or its three tables (and the notes of staged models, when
  /// there) are not plain tables with the library's columns, or it holds a trigger or a view
  /// (refused before anything is written; LastFailure tells which). On
  /// success makes the data folder, backs the store up and finishes what a killed import or add
  /// left: of the staged model files of a merge or add no longer running, those whose rows were
  /// committed are moved into place and the others removed; and the import folders under the
  /// work folder's "temp" that no running import holds are removed.
  /// The store has no accounts: user and password are accepted and not used.
  int Open(const std::wstring& libraryFolder, const std::wstring& userId = {},
           const std::wstring& password = {});
  /// Copies the store to "implantlib.sqlite.bak" beside it; 0 or 1.
  int BackupDatabase();

  /// Listings. The array stays owned here and is valid until the next listing of its kind.
  /// No rows: count 0, first null, 0 (the previous array is kept).
  int ListManufacturers(int& count, ManufacturerRecord*& first);
  /// Ordered by product line name; an empty manufacturer name lists every manufacturer's.
  int ListProductLines(int& count, ProductLineRecord*& first,
                       std::wstring_view manufacturerName = {});
  /// Ordered by model number; a bound not above 0 is no condition, an empty name none either.
  /// Each record's DataFilepath is its model file.
  int SearchImplants(int& count, ImplantRecord*& first, double occlusalMin, double occlusalMax,
                     double apicalMin, double apicalMax, double lengthMin, double lengthMax,
                     std::wstring_view productLineName = {},
                     std::wstring_view manufacturerName = {});

  /// Trims the name in the record, finds the first manufacturer of that name or adds one, and
  /// writes its ID into the record.
  int FindOrAddManufacturer(ManufacturerRecord* record);
  /// The same for a product line of the embedded manufacturer (found or added first).
  int FindOrAddProductLine(ProductLineRecord* record);
  /// Adds the implant, or overwrites the one with the same manufacturer, product line and
  /// model number; copies the model file named by DataFilepath (when not empty) into the tree
  /// and writes back all IDs and the new DataFilepath. A new maker, line or implant gets the
  /// next ID of its table (as a merge gives). A diameter or length outside 0 to 30 mm (or not
  /// finite) is refused with 3 before anything is stored. Outside a merge it is one
  /// transaction: on a failure nothing is stored and the record is left as it was; its model
  /// file is staged and noted with the rows as a merge's are, so that an opening after a kill
  /// moves it in.
  int AddImplant(ImplantRecord* record);
  /// Deletes the first matching implant row (an empty model number with a non-zero ImplantID
  /// matches any model), then its product line and manufacturer when they become empty, then
  /// the model file of the deleted row. No match: 0, nothing changed.
  int DeleteImplant(const ImplantRecord* record);
  /// Empties "temp" in the work folder (making it when missing), keeping only the folders
  /// of imports still running (in this or another process).
  bool ClearTempFolder();

  /// Imports a library package (a password-protected 7-Zip archive of a library folder): a
  /// copy of it is listed and extracted into a private folder under "temp" in the work folder
  /// (the password on 7-Zip's standard input), the listing, the extraction and the reading of
  /// the package's store together waiting at most timeoutMs, and merged with MergeFrom. 3 for
  /// a missing program or package or a closed library; 1 when the copy fails or 7-Zip does
  /// not start, fails, refuses the archive or is still running at the time-out (it is ended;
  /// nothing is merged); else the code of ImportLibraryFolder (LastMerge tells what a merge
  /// left out, LastFailure why an import failed). "temp" is emptied afterwards whatever the
  /// result.
  int ImportPackage(const std::wstring& sevenZip, const std::wstring& package, int timeoutMs,
                    const std::string& password);
  /// Opens the library folder as a second library and merges it into this one: 3 for an empty
  /// or missing folder, else Open's code when not 0, else MergeFrom's. The folder comes from
  /// outside: it is opened read-only and its reading (Open and the listing) must end within
  /// timeoutMs, else it fails with 1.
  int ImportLibraryFolder(const std::wstring& folder, const std::wstring& userId = {},
                          const std::wstring& password = {}, int timeoutMs = 60000);
  /// Adds every implant of `other` (an open library) with its model file, matching
  /// manufacturers, product lines and implants by name, in one transaction: 3 for none, and
  /// for one that lists no implant (LastFailure NoImplants); 1 when the other library cannot
  /// be listed. An implant whose model file is missing, cannot be told from another row's (its
  /// IDs not its own) or is no sound model of its sizes (JudgeModelFile), or whose sizes make
  /// no body, is left out, keeping what this library has (3, the others are still added); any
  /// other failure undoes the whole merge, model files included, and gives its code. Model
  /// files are staged beside their targets and moved into place only once the rows are
  /// committed; the store notes them with the rows, so that an opening after a kill knows
  /// which to finish.
  int MergeFrom(CImplantLib* other);

  /// A step of a merge: a model file staged (told with how many so far), the rows committed
  /// (0), a staged file moved into place (how many so far).
  enum class MergeStep { Staged, Committed, MovedIn };
  /// Told every step of the merges and of the adds on their own that follow (an add tells its
  /// rows written with its model staged, once); for tests that stop one at a given step.
  void WatchMergeSteps(std::function<void(MergeStep, int)> watcher);

  /// What the last merge (MergeFrom, or an import through it) did with the other library's
  /// implants; all 0 when it did not get to them.
  struct MergeCounts {
    int imported = 0;
    int withoutModel = 0;   ///< left out: no model file, or one that is no sound model
    int beyondReach = 0;    ///< left out: a model reaching beyond 100 mm of its origin, which
                            ///< no implant does (a part of a head, a unit below mm)
    int badSizes = 0;       ///< left out: a diameter or length that is no length
    int otherSize = 0;      ///< left out: a model that does not fit its own row (another unit)
    int withoutOwnIds = 0;  ///< left out: IDs not its own (none, or another row's too), so its
                            ///< model file cannot be told from another's
    int LeftOut() const {
      return withoutModel + beyondReach + badSizes + otherSize + withoutOwnIds;
    }
  };
  const MergeCounts& LastMerge() const { return LastMergeCounts; }

  /// The model file of an implant: DataFolder + "M/P/I".
  std::wstring ModelFilePath(int manufacturerId, int productLineId, int implantId) const;

  /// Why the last Open, import or merge failed: what the user is told, and whether a longer
  /// wait could help (only after a time-out). None after a success or a partial merge.
  enum class Failure {
    None,
    TimedOut,      ///< the extraction or the outside store's reading ran past its time-out
    RunsOwnSql,    ///< the store holds triggers or views (sqlite::CheckStoreSchema)
    NoLibrary,     ///< no store, or one that is empty, damaged or lacks the library's tables
    RowsRefused,   ///< this library's store refused the rows (a column, check or unique rule
                   ///< of its own: its rule never replaces a row nor drops a write)
    NotExtracted,  ///< 7-Zip failed on the package or refused it, before its time-out
    NoImplants,    ///< the other library holds no implant: there is nothing to import
    Other,         ///< no 7-Zip or package, a file that cannot be copied, a store error
  };
  Failure LastFailure() const { return LastFailureKind; }

 private:
  /// Reports a store error (as the system's error text on standard output) and gives 1.
  int StoreError(std::string_view what) const;
  /// Notes why an opening or import failed, reports what failed, and gives 1.
  int Fail(Failure why, std::string_view what);
  /// A failure of an outside store's reading: a time-out when its deadline stopped a
  /// statement.
  Failure TimedOutOr(Failure otherwise) const;
  /// From the next Open on, the store is an outside one: opened read-only, and every
  /// statement (and the import of an Access file) is stopped at the deadline.
  void SetOutsideStoreDeadline(std::chrono::steady_clock::time_point deadline);

  std::wstring WorkFolder;
  std::wstring LibraryFolder;
  std::wstring DataFolder = L"data/";
  sqlite::Database Connection;
  bool IsOpenFlag = false;
  std::vector<ManufacturerRecord> Manufacturers;
  std::vector<ProductLineRecord> ProductLines;
  std::vector<ImplantRecord> Implants;
  static constexpr wchar_t kStagedSuffix[] = L".merging";
  /// An outside store's deadline, and whether it stopped a statement: what tells a time-out
  /// from a damaged store.
  struct OutsideLimit {
    std::chrono::steady_clock::time_point deadline;
    bool stopped = false;
  };
  std::optional<OutsideLimit> Outside;
  /// Progress handler of an outside store: stops the running statement past its deadline.
  static int StopPastDeadline(void* limit);
  /// During MergeFrom or AddImplant: the model files copied beside their targets, to be moved
  /// in.
  std::vector<std::wstring>* StagedModels = nullptr;
  MergeCounts LastMergeCounts;
  Failure LastFailureKind = Failure::None;
  std::function<void(MergeStep, int)> MergeWatcher;
  void Tell(MergeStep step, int count) const {
    if (MergeWatcher) MergeWatcher(step, count);
  }
  /// AddImplant's rows and model file, within a transaction of the caller's: the file is
  /// copied beside its target and noted in StagedModels.
  int WriteImplant(ImplantRecord* record);
  /// Removes the staged copies of rows not committed.
  void DiscardStaged(const std::vector<std::wstring>& staged) const;
  /// Moves the staged model files of committed rows into place; false when one could not be
  /// moved.
  bool MoveStagedIn(const std::vector<std::wstring>& staged);
  /// Notes the staged targets in the store, within the merge's or add's transaction: the rowids
  /// of the notes, first and last; nothing on a store error.
  std::optional<std::pair<sqlite3_int64, sqlite3_int64>> NoteStagedModels(
      const std::vector<std::wstring>& targets);
  /// Drops the notes of a merge or an add whose staged files are all moved in.
  void DropStagedNotes(std::pair<sqlite3_int64, sqlite3_int64> notes);
  /// Finishes what a killed merge or add left in the data folder: a staged model file whose
  /// target the store notes (its rows were committed) is moved into place, any other is removed.
  void FinishKilledMerges();
};

}  // namespace zect::zil
