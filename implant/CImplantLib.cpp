/*
 * Keeps a library of dental implants in an SQLite store, with one model file per implant in
 * folders named by the row IDs. Open checks the store, backs it up and finishes additions that a
 * killed process left halfway; the other calls then use the one connection. Lists and searches
 * copy rows into member arrays and hand out pointers into them, which last until the same kind of
 * query next finds rows. A model file is first copied under a staging suffix and noted in the
 * store, and takes its final name after the rows are committed. An outside-store deadline and the
 * work folder have to be set before Open, which acts on both.
 */
#include "implant/CImplantLib.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <set>

#include "basics/ImplantSize.h"
#include "data/archive/PrivateFolder.h"
#include "data/mdb/MdbImport.h"
#include "data/mdb/SqliteStoreSchema.h"
#include "implant/ImplantLibSchema.h"
#include "platform/core/HeldFolder.h"
#include "platform/core/Paths.h"
#include "platform/core/Process.h"
#include "platform/core/TextCodec.h"

namespace fs = std::filesystem;

namespace zect::zil {

namespace {

constexpr const char* kContext = "implant library";

/// The model files a merge or an add staged (paths under the data folder, "M/P/I"), noted with
/// its rows and dropped once they are moved in: what the store tells an opening after a kill.
/// Made by the first merge or add of a model file.
constexpr const char* kStagedNotesTable = "StagedModelT";
// Run before each batch of notes, so it must accept an existing table. The table has no key of its
// own; the notes are addressed by SQLite's rowid.
constexpr const char* kStagedNotesSchema =
    "CREATE TABLE IF NOT EXISTS StagedModelT (ModelPath TEXT NOT NULL)";

// Strips blanks at both ends and keeps those inside, so "  BL 4.1 " becomes "BL 4.1". Text of
// blanks alone becomes empty, which the queries take as no name given.
std::wstring Trimmed(const std::wstring& text) {
  constexpr const wchar_t* kBlanks = L" \t\r\n\v\f";
  const auto first = text.find_first_not_of(kBlanks);
  if (first == std::wstring::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// An empty folder stays empty: with a slash added it would name the root of the file system.
std::wstring WithSlash(const std::wstring& folder) {
  return folder.empty() || folder.back() == L'/' ? folder : folder + L'/';
}

fs::path Native(const std::wstring& path) { return fs::path(plat::NativePath(path)); }

void Bind(sqlite3_stmt* statement, int index, const std::wstring& text) {
  sqlite::BindText(statement, index, plat::WideToUtf8(text));
}

// The text is fetched before its byte count, because fetching may convert the value and change its
// length. NULL becomes an empty string.
std::wstring TextColumn(sqlite3_stmt* statement, int column) {
  const auto* text = sqlite3_column_text(statement, column);
  if (!text) return {};
  return plat::Utf8ToWide(std::string_view(reinterpret_cast<const char*>(text),
                                           sqlite3_column_bytes(statement, column)));
}

int IntColumn(sqlite3_stmt* statement, int column) {
  return static_cast<int>(sqlite3_column_int64(statement, column));
}

/// A statement with its parameters, built up condition by condition.
struct Query {
  std::string sql;
  // The bind at position i fills the (i + 1)th question mark of the text, so a condition and its
  // bind have to be appended together and in the same order.
  std::vector<std::function<void(sqlite3_stmt*, int)>> binds;
};

/// Runs a prepared statement to its end, collecting one value per row.
template <typename Row, typename Read>
std::optional<std::vector<Row>> Collect(sqlite3* db, const Query& query, Read read) {
  // None means the store failed, an empty list that the query ran and found nothing. Callers have
  // to keep the two apart.
  sqlite::Statement statement = sqlite::Prepare(db, query.sql, kContext);
  if (!statement) return std::nullopt;
  for (std::size_t i = 0; i < query.binds.size(); ++i)
    query.binds[i](statement.get(), static_cast<int>(i + 1));
  std::vector<Row> rows;
  int rc = SQLITE_ROW;
  while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) rows.push_back(read(statement.get()));
  // The loop also ends on an error or when the deadline handler interrupts the statement. The rows
  // read so far are then dropped, so a cut-off list is not taken for a full one.
  if (rc != SQLITE_DONE) return std::nullopt;
  return rows;
}

/// Runs a statement without results. Every write names its conflict handling (OR ABORT), which
/// overrides a table's own ON CONFLICT clause: an outside store's REPLACE would delete the rows a
/// write collides with, its IGNORE drop the write unseen.
bool Change(sqlite3* db, const Query& query) {
  sqlite::Statement statement = sqlite::Prepare(db, query.sql, kContext);
  if (!statement) return false;
  for (std::size_t i = 0; i < query.binds.size(); ++i)
    query.binds[i](statement.get(), static_cast<int>(i + 1));
  return sqlite3_step(statement.get()) == SQLITE_DONE;
}

/// The ID for a new row of the table, written with the row: past every ID the column holds and
/// every one the store ever gave (its AUTOINCREMENT count), so that none comes back after a
/// delete. Not the store's new rowid: a table of another key (WITHOUT ROWID, or keyed by a name)
/// sets none, or one that is not the row's ID, and every new row would be filed under a stale
/// one. None on a store error, or when IDs run past what a record holds.
std::optional<int32_t> NextId(sqlite3* db, const char* table, const char* column) {
  // MAX over an empty table still gives one row, holding NULL, which reads as 0. The cast makes
  // IDs stored as text compare as numbers, where "9" would otherwise come after "10".
  const auto largest = Collect<sqlite3_int64>(
      db, {std::string("SELECT MAX(CAST(") + column + " AS INTEGER)) FROM " + table, {}},
      [](sqlite3_stmt* s) { return sqlite3_column_int64(s, 0); });
  // SQLite makes sqlite_sequence with the first AUTOINCREMENT table. Asked for in a store without
  // one, it would be an error and no ID could be given.
  const auto counters = Collect<int>(
      db, {"SELECT 1 FROM sqlite_master WHERE type='table' AND name='sqlite_sequence'", {}},
      [](sqlite3_stmt*) { return 1; });
  if (!largest || !counters) return std::nullopt;
  sqlite3_int64 last = largest->empty() ? 0 : std::max<sqlite3_int64>(0, largest->front());
  if (!counters->empty()) {
    const auto given = Collect<sqlite3_int64>(
        db, {"SELECT seq FROM sqlite_sequence WHERE name=? COLLATE NOCASE",
             {[table](sqlite3_stmt* s, int i) { sqlite::BindText(s, i, table); }}},
        [](sqlite3_stmt* s) { return sqlite3_column_int64(s, 0); });
    if (!given) return std::nullopt;
    // Example: the largest ID left is 7, but 9 was given and deleted since. The counter says 9, so
    // the new row gets 10.
    for (const sqlite3_int64 seq : *given) last = std::max(last, seq);
  }
  // Checked before adding one: at 2147483647 the sum would no longer fit the 32-bit ID.
  if (last >= std::numeric_limits<int32_t>::max()) return std::nullopt;
  return static_cast<int32_t>(last + 1);
}

auto BindWide(std::wstring text) {
  // The closure owns its text, because the query runs after the caller's temporary string may be
  // gone.
  return [text = std::move(text)](sqlite3_stmt* s, int i) { Bind(s, i, text); };
}
auto BindInt(sqlite3_int64 value) {
  return [value](sqlite3_stmt* s, int i) { sqlite3_bind_int64(s, i, value); };
}
auto BindDouble(double value) {
  return [value](sqlite3_stmt* s, int i) { sqlite3_bind_double(s, i, value); };
}

/// Whether the object of that name (ignoring case, as SQLite does) is a plain table: a view (or
/// a virtual table) may compute without end, and a store from outside may hold one under a
/// table's name. None when there is no object of that name.
std::optional<bool> IsPlainTable(sqlite3* db, const char* name) {
  const Query query{"SELECT type, sql FROM sqlite_master WHERE name=? COLLATE NOCASE",
                    {[name](sqlite3_stmt* s, int i) { sqlite::BindText(s, i, name); }}};
  // SQLite lists a virtual table with type "table" too, so the type alone is not enough. Its
  // stored statement begins with CREATE VIRTUAL TABLE and fails the comparison of the first 12
  // characters.
  const auto rows = Collect<bool>(db, query, [](sqlite3_stmt* s) {
    const auto* type = sqlite3_column_text(s, 0);
    const auto* sql = sqlite3_column_text(s, 1);
    return type && sql && std::string_view(reinterpret_cast<const char*>(type)) == "table" &&
           sqlite3_strnicmp(reinterpret_cast<const char*>(sql), "CREATE TABLE", 12) == 0;
  });
  // A failed read counts as not plain rather than as absent, since absence is acceptable for the
  // notes table.
  if (!rows) return false;
  if (rows->empty()) return std::nullopt;
  return rows->size() == 1 && rows->front();
}

/// True when every table and column the library uses is there, as plain tables (the notes of
/// staged models only once a merge made them), and the file is sound.
bool IsSoundStore(sqlite3* db) {
  // Compared with true, so a missing table (none) is refused just like a view.
  for (const char* name : {"ManufacturerT", "ProductLineT", "ImplantT"})
    if (IsPlainTable(db, name) != true) return false;
  const std::optional<bool> notes = IsPlainTable(db, kStagedNotesTable);
  if (notes == false) return false;
  // quick_check gives the single row "ok" for a sound file and otherwise rows that describe the
  // damage, so the first row decides.
  sqlite::Statement check = sqlite::Prepare(db, "PRAGMA quick_check", kContext);
  if (!check || sqlite3_step(check.get()) != SQLITE_ROW) return false;
  const auto* verdict = sqlite3_column_text(check.get(), 0);
  if (!verdict || std::string_view(reinterpret_cast<const char*>(verdict)) != "ok") return false;
  // Preparing is enough: SQLite resolves table and column names while compiling, so a missing
  // column fails here without a row being read.
  for (const char* probe :
       {"SELECT ManufacturerID, ManufacturerName FROM ManufacturerT LIMIT 0",
        "SELECT ProductLineID, ManufacturerID, ProductLineName FROM ProductLineT LIMIT 0",
        "SELECT ImplantID, ManufacturerID, ProductLineID, ModelNumber, OcclusalDiameter, "
        "ApicalDiameter, ImplantLength, ImplantColor, DataFilepath FROM ImplantT LIMIT 0"}) {
    if (!sqlite::Prepare(db, probe, kContext)) return false;
  }
  // The notes are told apart by their rowids.
  return !notes || sqlite::Prepare(db,
                                   std::string("SELECT rowid, ModelPath FROM ") +
                                       kStagedNotesTable + " LIMIT 0",
                                   kContext);
}

// Moves the rows into the member array and points the caller at them, which ends the life of the
// array handed out before. The pointer is taken after the move because it must refer to the
// member's storage. On an empty result count and first are left alone, so callers set them
// beforehand.
template <typename Record>
int HandOut(std::vector<Record>&& rows, std::vector<Record>& kept, int& count, Record*& first) {
  if (rows.empty()) return 0;  // the previous array stays valid
  kept = std::move(rows);
  count = static_cast<int>(kept.size());
  first = kept.data();
  return 0;
}

}  // namespace

CImplantLib::CImplantLib() = default;

CImplantLib::~CImplantLib() { Close(); }

// The record arrays are not cleared, so pointers already handed out survive closing. Open can be
// called again afterwards.
int CImplantLib::Close() {
  Connection.reset();
  IsOpenFlag = false;
  return 0;
}

// Its presence changes how Open works: the store is opened read-only, its statements and an Access
// import get a time limit, and leftovers of killed merges are not touched. A new limit also
// forgets an earlier stop.
void CImplantLib::SetOutsideStoreDeadline(std::chrono::steady_clock::time_point deadline) {
  Outside = OutsideLimit{deadline};
}

// SQLite calls this while a statement runs, and a result other than 0 interrupts it. The statement
// then fails like one with a store error, so the flag is what later tells the two apart.
int CImplantLib::StopPastDeadline(void* limit) {
  auto& outside = *static_cast<OutsideLimit*>(limit);
  if (std::chrono::steady_clock::now() < outside.deadline) return 0;
  outside.stopped = true;
  return 1;
}

void CImplantLib::SetWorkFolder(const std::wstring& folder) { WorkFolder = WithSlash(folder); }

// Prints the connection's latest error, so it has to be called before another statement replaces
// that. Returns 1, which lets callers report and return in one line.
int CImplantLib::StoreError(std::string_view what) const {
  const char* reason = Connection ? sqlite3_errmsg(Connection.get()) : "library not open";
  std::printf("%.*s: %s\n", static_cast<int>(what.size()), what.data(), reason);
  std::fflush(stdout);
  return 1;
}

int CImplantLib::Fail(Failure why, std::string_view what) {
  LastFailureKind = why;
  std::printf("%.*s\n", static_cast<int>(what.size()), what.data());
  std::fflush(stdout);
  return 1;
}

// Used where a store read has failed: a stop at the deadline takes precedence over the failure the
// caller would otherwise name.
CImplantLib::Failure CImplantLib::TimedOutOr(Failure otherwise) const {
  return Outside && Outside->stopped ? Failure::TimedOut : otherwise;
}

std::wstring CImplantLib::ModelFilePath(int manufacturerId, int productLineId,
                                        int implantId) const {
  return DataFolder + std::to_wstring(manufacturerId) + L'/' + std::to_wstring(productLineId) +
         L'/' + std::to_wstring(implantId);
}

// Returns 0 when the library is open, 3 when the folder is missing and 1 for other failures, with
// the kind kept in LastFailureKind. The schema check comes before the soundness check, and both
// before the backup, the data folder and the repair of killed merges.
int CImplantLib::Open(const std::wstring& libraryFolder, const std::wstring& userId,
                      const std::wstring& password) {
  std::error_code error;
  if (libraryFolder.empty() || !fs::is_directory(Native(libraryFolder), error)) {
    LastFailureKind = Failure::NoLibrary;
    return 3;
  }
  // An open library stays as it is, even when another folder is given; Close has to come first to
  // change libraries.
  if (IsOpenFlag) return 0;
  LastFailureKind = Failure::None;
  LibraryFolder = libraryFolder;
  DataFolder = WithSlash(libraryFolder) + L"data/";

  const std::wstring folder = WithSlash(libraryFolder);
  const std::wstring store = folder + plat::Utf8ToWide(kLibraryStoreName);
  const std::wstring access = folder + plat::Utf8ToWide(kLibraryAccessName);
  if (!fs::exists(Native(store), error)) {
    // An older installation's Access file becomes the store once; it is only read.
    if (!fs::exists(Native(access), error))
      return Fail(Failure::NoLibrary, "no implant library store");
    const char* const* names = LibraryTableNames();
    MdbImportBounds bounds;
    // The import gets the time left at this point, so importing and the later checks share one
    // deadline instead of each having its own.
    if (Outside) bounds.timeoutMs = plat::MillisecondsLeft(Outside->deadline);
    if (const MdbImportResult imported = ImportMdbTables(
            access, {names, names + kLibraryTableCount}, store, MdbKeyNumbers::NeverReuse, bounds);
        imported != MdbImportResult::Ok)
      return Fail(imported == MdbImportResult::TimedOut ? Failure::TimedOut : Failure::NoLibrary,
                  "cannot import implantlib.mdb");
  }
  sqlite::Database db =
      sqlite::Open(plat::NativePath(store), Outside ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE);
  // Checked every thousand steps: an outside store's statements end at its deadline.
  if (db && Outside) sqlite3_progress_handler(db.get(), 1000, StopPastDeadline, &*Outside);
  if (!db) return Fail(Failure::NoLibrary, "cannot open the implant library store");
  // Before anything else reads or writes it: the store's own statements would run at them.
  switch (sqlite::CheckStoreSchema(db.get(), kContext)) {
    case sqlite::StoreSchema::Plain: break;
    case sqlite::StoreSchema::RunsOwnSql:
      return Fail(Failure::RunsOwnSql,
                  "the implant library store holds triggers or views, which are not run");
    case sqlite::StoreSchema::Unreadable:
      return Fail(TimedOutOr(Failure::NoLibrary), "cannot read the implant library store");
  }
  if (!IsSoundStore(db.get()))
    return Fail(TimedOutOr(Failure::NoLibrary), "cannot open the implant library store");
  // Set after the checks have passed, so a failed Open leaves no connection behind and the other
  // methods go on refusing.
  Connection = std::move(db);
  IsOpenFlag = true;
  fs::create_directories(Native(DataFolder), error);
  // Only a store that opened soundly replaces the backup.
  (void)BackupDatabase();
  // Both steps rename or delete files, and the first may delete rows, which a store opened
  // read-only would not allow.
  if (!Outside) {
    FinishKilledMerges();
    if (!WorkFolder.empty()) PrivateFolder::RemoveAbandoned(Native(WorkFolder + L"temp"));
  }
  return 0;
}

void CImplantLib::WatchMergeSteps(std::function<void(MergeStep, int)> watcher) {
  MergeWatcher = std::move(watcher);
}

// Runs inside the caller's transaction, so notes and implant rows are committed together or not at
// all. Gives the first and last rowid of the new notes, for example {3, 5} for three files when
// two older notes exist. Targets must begin with the data folder, since its length is cut off
// their front.
std::optional<std::pair<sqlite3_int64, sqlite3_int64>> CImplantLib::NoteStagedModels(
    const std::vector<std::wstring>& targets) {
  // The range for no files: its end lies before its start, which DropStagedNotes takes as nothing
  // to delete.
  std::pair<sqlite3_int64, sqlite3_int64> rows{0, -1};
  if (targets.empty()) return rows;
  sqlite3* db = Connection.get();
  if (!sqlite::Execute(db, kStagedNotesSchema, kContext)) return std::nullopt;
  sqlite::Statement note = sqlite::Prepare(
      db, std::string("INSERT OR ABORT INTO ") + kStagedNotesTable + " (ModelPath) VALUES (?)",
      kContext);
  if (!note) return std::nullopt;
  for (const std::wstring& target : targets) {
    // Under the data folder, so that a library folder moved meanwhile still finds its files.
    Bind(note.get(), 1, target.substr(DataFolder.size()));
    if (sqlite3_step(note.get()) != SQLITE_DONE) return std::nullopt;
    // A stepped statement has to be reset before SQLite accepts the next value for it.
    sqlite3_reset(note.get());
    rows.second = sqlite3_last_insert_rowid(db);
    // 0 stands for not yet set, which works because SQLite numbers the rows of this table from 1.
    if (rows.first == 0) rows.first = rows.second;
  }
  return rows;
}

void CImplantLib::DropStagedNotes(std::pair<sqlite3_int64, sqlite3_int64> notes) {
  // The transaction that made them wrote alone, so their rowids run without a gap.
  if (notes.second < notes.first) return;
  const bool dropped = Change(Connection.get(), {std::string("DELETE FROM ") + kStagedNotesTable +
                                                     " WHERE rowid BETWEEN ? AND ?",
                                                 {BindInt(notes.first), BindInt(notes.second)}});
  // Left over, the notes are dropped by the next opening.
  if (!dropped) (void)StoreError("the notes of the staged models stay");
}

// Removes the staged copies and leaves a model already under the final name untouched. Errors can
// be ignored: a copy that stays has no committed note, so the next opening that gets the folder
// lock deletes it.
void CImplantLib::DiscardStaged(const std::vector<std::wstring>& staged) const {
  std::error_code ignored;
  for (const std::wstring& target : staged) fs::remove(Native(target + kStagedSuffix), ignored);
}

// Goes on after a failed rename, so one blocked file does not hold up the rest. On false the
// caller keeps the notes, from which a later opening tries again.
bool CImplantLib::MoveStagedIn(const std::vector<std::wstring>& staged) {
  std::error_code error;
  bool movedIn = true;
  for (std::size_t i = 0; i < staged.size(); ++i) {
    // The rename replaces an older model of the same implant in one step, so a reader finds the
    // old file or the new one, not half of one.
    fs::rename(Native(staged[i] + kStagedSuffix), Native(staged[i]), error);
    if (error) movedIn = false;
    Tell(MergeStep::MovedIn, static_cast<int>(i + 1));
  }
  return movedIn;
}

// Decides by the notes what to do with each staged file. A noted one belongs to committed rows and
// is moved to its final name; one without a note comes from a transaction that did not commit and
// is deleted.
void CImplantLib::FinishKilledMerges() {
  // A running merge (here or in another process) holds the data folder shared.
  const plat::FolderLock noMerge(Native(DataFolder), plat::FolderLock::Kind::ExclusiveIfFree);
  // AddImplant holds the same folder shared from before its copy until its notes are dropped.
  // Going on without the exclusive lock could delete a file whose rows are about to be committed.
  if (!noMerge.Held()) return;
  sqlite3* db = Connection.get();
  // The targets of committed rows; no table: no merge ever committed here.
  const auto tables =
      Collect<int>(db,
                   {"SELECT 1 FROM sqlite_master WHERE type='table' AND name=? COLLATE NOCASE",
                    {[](sqlite3_stmt* s, int i) { sqlite::BindText(s, i, kStagedNotesTable); }}},
                   [](sqlite3_stmt*) { return 1; });
  if (!tables) return;  // the store cannot tell: every staged file stays for a later opening
  std::set<std::wstring> committed;
  if (!tables->empty()) {
    const auto notes =
        Collect<std::wstring>(db, {std::string("SELECT ModelPath FROM ") + kStagedNotesTable, {}},
                              [](sqlite3_stmt* s) { return TextColumn(s, 0); });
    if (!notes) return;
    committed.insert(notes->begin(), notes->end());
  }
  const std::wstring suffix = kStagedSuffix;
  // The names are collected before anything is renamed or deleted, so the folder walk does not run
  // over entries that change under it.
  std::vector<std::wstring> staged;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(Native(DataFolder), error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    const std::wstring path = plat::WidePath(it->path().string());
    // Under "/lib/data/", a file "/lib/data/3/12/57" plus the suffix yields "3/12/57", the form
    // the notes use. The length test comes first so that folder and suffix cannot overlap and the
    // name between them is not empty.
    if (path.size() > DataFolder.size() + suffix.size() &&
        path.compare(0, DataFolder.size(), DataFolder) == 0 &&
        path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0 &&
        it->is_regular_file(error))
      staged.push_back(
          path.substr(DataFolder.size(), path.size() - DataFolder.size() - suffix.size()));
  }
  bool finished = true;
  for (const std::wstring& target : staged) {
    const fs::path file = Native(DataFolder + target + kStagedSuffix);
    // A note whose staged file is gone needs no work: the process was killed after the move, and
    // just the note is left to drop.
    if (committed.count(target)) {
      fs::rename(file, Native(DataFolder + target), error);
      if (error) finished = false;  // noted still: tried again at the next opening
    } else {
      fs::remove(file, error);
    }
  }
  // The notes go together, and only if no rename failed; dropping them earlier would make the next
  // opening delete a file that still belongs to a row.
  if (finished && !committed.empty() &&
      !Change(db, {std::string("DELETE FROM ") + kStagedNotesTable, {}}))
    (void)StoreError("Open: the notes of a killed merge stay");
}

int CImplantLib::BackupDatabase() {
  const std::wstring folder = WithSlash(LibraryFolder);
  const fs::path store = Native(folder + plat::Utf8ToWide(kLibraryStoreName));
  const fs::path backup = Native(folder + plat::Utf8ToWide(kLibraryBackupName));
  // The copy is written beside the backup and renamed over it when complete, so a full disk or a
  // kill during copying leaves the previous backup usable.
  const fs::path part = backup.string() + ".part";
  std::error_code error;
  fs::copy_file(store, part, fs::copy_options::overwrite_existing, error);
  if (!error) fs::rename(part, backup, error);
  if (error) {
    fs::remove(part, error);
    return 1;
  }
  return 0;
}

int CImplantLib::ListManufacturers(int& count, ManufacturerRecord*& first) {
  // Set before the first possible return, so a caller that looks at the count after a failure sees
  // no records.
  count = 0;
  if (!Connection) return StoreError("ListManufacturers");
  const Query query{
      "SELECT ManufacturerID, ManufacturerName FROM ManufacturerT "
      "ORDER BY ManufacturerName COLLATE NOCASE, ManufacturerID",
      {}};
  auto rows = Collect<ManufacturerRecord>(Connection.get(), query, [](sqlite3_stmt* s) {
    return ManufacturerRecord{IntColumn(s, 0), TextColumn(s, 1)};
  });
  if (!rows) return StoreError("ListManufacturers");
  // HandOut does not touch the pointer for an empty result, so it is cleared here.
  if (rows->empty()) first = nullptr;
  return HandOut(std::move(*rows), Manufacturers, count, first);
}

int CImplantLib::ListProductLines(int& count, ProductLineRecord*& first,
                                  std::wstring_view manufacturerName) {
  count = 0;
  if (!Connection) return StoreError("ListProductLines");
  // The inner join leaves out a product line whose manufacturer row is missing, since its record
  // could not be filled.
  Query query{
      "SELECT ProductLineT.ProductLineID, ProductLineT.ProductLineName, "
      "ManufacturerT.ManufacturerID, ManufacturerT.ManufacturerName "
      "FROM ProductLineT JOIN ManufacturerT "
      "ON ProductLineT.ManufacturerID=ManufacturerT.ManufacturerID",
      {}};
  const std::wstring manufacturer = Trimmed(std::wstring(manufacturerName));
  // A blank name means the lines of all manufacturers, not those of a manufacturer without a name.
  if (!manufacturer.empty()) {
    query.sql += " WHERE ManufacturerT.ManufacturerName=? COLLATE NOCASE";
    query.binds.push_back(BindWide(manufacturer));
  }
  query.sql += " ORDER BY ProductLineT.ProductLineName COLLATE NOCASE, ProductLineT.ProductLineID";
  auto rows = Collect<ProductLineRecord>(Connection.get(), query, [](sqlite3_stmt* s) {
    return ProductLineRecord{IntColumn(s, 0), TextColumn(s, 1), {IntColumn(s, 2), TextColumn(s, 3)}};
  });
  if (!rows) return StoreError("ListProductLines");
  if (rows->empty()) first = nullptr;
  return HandOut(std::move(*rows), ProductLines, count, first);
}

// Builds one query from the limits and names that are given and derives each model path from the
// IDs found. Count and pointer are cleared first, so both a failure and an empty result leave no
// stale records with the caller.
int CImplantLib::SearchImplants(int& count, ImplantRecord*& first, double occlusalMin,
                                double occlusalMax, double apicalMin, double apicalMax,
                                double lengthMin, double lengthMax,
                                std::wstring_view productLineName,
                                std::wstring_view manufacturerName) {
  count = 0;
  first = nullptr;
  if (!Connection) return StoreError("SearchImplants");
  // The last condition ties the line to the same manufacturer as the implant. A row whose line
  // belongs to another manufacturer is not found.
  Query query{
      "SELECT ImplantT.ImplantID, ImplantT.ModelNumber, ImplantT.OcclusalDiameter, "
      "ImplantT.ApicalDiameter, ImplantT.ImplantLength, ImplantT.ImplantColor, "
      "ProductLineT.ProductLineID, ProductLineT.ProductLineName, ManufacturerT.ManufacturerID, "
      "ManufacturerT.ManufacturerName FROM ImplantT, ProductLineT, ManufacturerT WHERE "
      "ImplantT.ManufacturerID=ManufacturerT.ManufacturerID AND "
      "ImplantT.ProductLineID=ProductLineT.ProductLineID AND "
      "ProductLineT.ManufacturerID=ManufacturerT.ManufacturerID",
      {}};
  const struct {
    double value;
    const char* condition;
  } bounds[] = {{occlusalMin, " AND OcclusalDiameter>=?"}, {occlusalMax, " AND OcclusalDiameter<=?"},
                {apicalMin, " AND ApicalDiameter>=?"},     {apicalMax, " AND ApicalDiameter<=?"},
                {lengthMin, " AND ImplantLength>=?"},      {lengthMax, " AND ImplantLength<=?"}};
  for (const auto& bound : bounds) {
    // Written as a negation so that NaN is skipped as well as zero and negative values. With
    // occlusalMin 4 and occlusalMax 0 the query asks for diameters of at least 4 and sets no upper
    // limit.
    if (!(bound.value > 0)) continue;
    query.sql += bound.condition;
    query.binds.push_back(BindDouble(bound.value));
  }
  const struct {
    std::wstring name;
    const char* condition;
  } names[] = {{Trimmed(std::wstring(productLineName)), " AND ProductLineName=? COLLATE NOCASE"},
               {Trimmed(std::wstring(manufacturerName)), " AND ManufacturerName=? COLLATE NOCASE"}};
  for (const auto& name : names) {
    if (name.name.empty()) continue;
    query.sql += name.condition;
    query.binds.push_back(BindWide(name.name));
  }
  query.sql += " ORDER BY ImplantT.ModelNumber COLLATE NOCASE, ImplantT.ImplantID";
  auto rows = Collect<ImplantRecord>(Connection.get(), query, [this](sqlite3_stmt* s) {
    ImplantRecord r;
    r.ImplantID = IntColumn(s, 0);
    r.ModelNumber = TextColumn(s, 1);
    r.OcclusalDiameter = sqlite3_column_double(s, 2);
    r.ApicalDiameter = sqlite3_column_double(s, 3);
    r.ImplantLength = sqlite3_column_double(s, 4);
    r.ImplantColor = IntColumn(s, 5);
    r.ProductLine.ProductLineID = IntColumn(s, 6);
    r.ProductLine.ProductLineName = TextColumn(s, 7);
    r.ProductLine.Manufacturer.ManufacturerID = IntColumn(s, 8);
    r.ProductLine.Manufacturer.ManufacturerName = TextColumn(s, 9);
    // Made from the IDs and not read from the DataFilepath column, which WriteImplant leaves
    // empty. The file itself is not checked, and an implant added without a model has none.
    r.DataFilepath = ModelFilePath(r.ProductLine.Manufacturer.ManufacturerID,
                                   r.ProductLine.ProductLineID, r.ImplantID);
    return r;
  });
  if (!rows) return StoreError("SearchImplants");
  return HandOut(std::move(*rows), Implants, count, first);
}

// Finds the manufacturer by name or inserts it, and writes the trimmed name and the ID back into
// the record. SQLite's NOCASE folds the letters A to Z alone, so names that differ in the case of
// an umlaut count as two manufacturers.
int CImplantLib::FindOrAddManufacturer(ManufacturerRecord* record) {
  if (!record || !IsOpenFlag) return 3;
  record->ManufacturerName = Trimmed(record->ManufacturerName);
  // If several rows match, the lowest ID is taken, so repeated calls settle on the same one.
  const Query find{
      "SELECT ManufacturerID FROM ManufacturerT WHERE ManufacturerName=? COLLATE NOCASE "
      "ORDER BY ManufacturerID LIMIT 1",
      {BindWide(record->ManufacturerName)}};
  auto found = Collect<int>(Connection.get(), find, [](sqlite3_stmt* s) { return IntColumn(s, 0); });
  if (!found) return StoreError("FindOrAddManufacturer");
  if (!found->empty()) {
    record->ManufacturerID = found->front();
    return 0;
  }
  const auto id = NextId(Connection.get(), "ManufacturerT", "ManufacturerID");
  if (!id || !Change(Connection.get(), {"INSERT OR ABORT INTO ManufacturerT (ManufacturerID, "
                                        "ManufacturerName) VALUES (?, ?)",
                                        {BindInt(*id), BindWide(record->ManufacturerName)}}))
    return StoreError("FindOrAddManufacturer");
  record->ManufacturerID = *id;
  return 0;
}

// Settles the manufacturer first, because a line is looked up and stored under its manufacturer's
// ID. A new manufacturer is already written if the line then fails; the transaction AddImplant
// opens is what undoes it.
int CImplantLib::FindOrAddProductLine(ProductLineRecord* record) {
  if (!record || !IsOpenFlag || FindOrAddManufacturer(&record->Manufacturer) != 0) return 3;
  record->ProductLineName = Trimmed(record->ProductLineName);
  const int manufacturer = record->Manufacturer.ManufacturerID;
  // The name counts within one manufacturer, so two manufacturers may each have a line of the same
  // name with its own ID.
  const Query find{
      "SELECT ProductLineID FROM ProductLineT WHERE ManufacturerID=? AND "
      "ProductLineName=? COLLATE NOCASE ORDER BY ProductLineID LIMIT 1",
      {BindInt(manufacturer), BindWide(record->ProductLineName)}};
  auto found = Collect<int>(Connection.get(), find, [](sqlite3_stmt* s) { return IntColumn(s, 0); });
  if (!found) return StoreError("FindOrAddProductLine");
  if (!found->empty()) {
    record->ProductLineID = found->front();
    return 0;
  }
  const auto id = NextId(Connection.get(), "ProductLineT", "ProductLineID");
  if (!id || !Change(Connection.get(), {"INSERT OR ABORT INTO ProductLineT (ProductLineID, "
                                        "ManufacturerID, ProductLineName) VALUES (?, ?, ?)",
                                        {BindInt(*id), BindInt(manufacturer),
                                         BindWide(record->ProductLineName)}}))
    return StoreError("FindOrAddProductLine");
  record->ProductLineID = *id;
  return 0;
}

int CImplantLib::AddImplant(ImplantRecord* record) {
  if (!record || !IsOpenFlag) return 3;
  // One implant of a merge: within its transaction, its model file staged with the others.
  if (StagedModels) return WriteImplant(record);
  // On its own (a user implant, the demo library): its maker, line and row are written
  // together or not at all, the caller's record is left as it was on a failure, and its model
  // file moves in once the rows are committed. The staged file is noted with the rows, as a
  // merge notes its own: killed before the move, the next opening moves it in.
  const plat::FolderLock adding(Native(DataFolder), plat::FolderLock::Kind::Shared);
  // WriteImplant trims names and fills in IDs and the path as it goes, so a copy is needed to put
  // the record back.
  const ImplantRecord given = *record;
  std::vector<std::wstring> staged;
  std::optional<std::pair<sqlite3_int64, sqlite3_int64>> notes;
  {
    sqlite::Transaction transaction(Connection.get(), kContext);
    if (!transaction.Started()) return StoreError("AddImplant");
    // Tells WriteImplant where to list its copies. It points to a local list and must be cleared
    // before this method returns, or the next call would take itself for part of a merge and write
    // into a dead list.
    StagedModels = &staged;
    const int written = WriteImplant(record);
    StagedModels = nullptr;
    if (written == 0) {
      Tell(MergeStep::Staged, static_cast<int>(staged.size()));
      // Noted before the commit: noted after it, a kill in between would leave committed rows
      // whose staged file the next opening deletes.
      notes = NoteStagedModels(staged);
    }
    // Commit is reached only when both the rows and the notes are written. Otherwise the copies
    // are removed here, as a rollback covers the store but not files.
    if (written != 0 || !notes || !transaction.Commit()) {
      DiscardStaged(staged);
      *record = given;
      return written != 0 ? written : StoreError("AddImplant");
    }
  }
  Tell(MergeStep::Committed, 0);
  // The rows are committed by now, so the record keeps its new IDs even on this failure, and the
  // notes stay for the next opening to retry the move.
  if (!MoveStagedIn(staged)) return StoreError("AddImplant: cannot move the model file in");
  DropStagedNotes(*notes);
  return 0;
}

// Checks the input, settles manufacturer and line, writes the row and then stages the model file.
// It relies on its caller for an open transaction and a list in StagedModels, and does not undo
// its own steps on failure. A result of 3 means refused input or an unusable folder, 1 a store or
// copy error.
int CImplantLib::WriteImplant(ImplantRecord* record) {
  // NaN and the infinities would be planted as nothing and break every project that holds one;
  // the store keeps the range the user-implant dialog takes.
  for (const double size : {record->OcclusalDiameter, record->ApicalDiameter, record->ImplantLength})
    if (!implant_size::InRange(size)) return 3;
  const std::wstring source = record->DataFilepath;
  std::error_code error;
  // Checked before the first row is written, so a wrong path costs no change to the store.
  if (!source.empty() && !fs::is_regular_file(Native(source), error)) return 3;
  if (FindOrAddProductLine(&record->ProductLine) != 0) return 3;
  record->ModelNumber = Trimmed(record->ModelNumber);
  const int manufacturer = record->ProductLine.Manufacturer.ManufacturerID;
  const int productLine = record->ProductLine.ProductLineID;

  // Manufacturer, line and model number together identify an implant. Adding the same one again
  // updates its row and keeps its ID, so the new model replaces the old file under the same name.
  const Query find{
      "SELECT ImplantID FROM ImplantT WHERE ManufacturerID=? AND ProductLineID=? AND "
      "ModelNumber=? COLLATE NOCASE ORDER BY ImplantID LIMIT 1",
      {BindInt(manufacturer), BindInt(productLine), BindWide(record->ModelNumber)}};
  auto found = Collect<int>(Connection.get(), find, [](sqlite3_stmt* s) { return IntColumn(s, 0); });
  if (!found) return StoreError("AddImplant");
  std::optional<int32_t> id;
  if (found->empty())
    id = NextId(Connection.get(), "ImplantT", "ImplantID");
  else
    id = found->front();
  if (!id) return StoreError("AddImplant");
  // One list of values serves both statements, so INSERT and UPDATE must name their parameters in
  // this same order, with the implant's ID last.
  Query write{"", {BindInt(manufacturer), BindInt(productLine), BindWide(record->ModelNumber),
                   BindDouble(record->OcclusalDiameter), BindDouble(record->ApicalDiameter),
                   BindDouble(record->ImplantLength), BindInt(record->ImplantColor), BindInt(*id)}};
  write.sql = found->empty()
                  ? "INSERT OR ABORT INTO ImplantT (ManufacturerID, ProductLineID, ModelNumber, "
                    "OcclusalDiameter, ApicalDiameter, ImplantLength, ImplantColor, ImplantID, "
                    "DataFilepath) VALUES (?, ?, ?, ?, ?, ?, ?, ?, '')"
                  : "UPDATE OR ABORT ImplantT SET ManufacturerID=?, ProductLineID=?, "
                    "ModelNumber=?, OcclusalDiameter=?, ApicalDiameter=?, ImplantLength=?, "
                    "ImplantColor=?, DataFilepath='' WHERE ImplantID=?";
  if (!Change(Connection.get(), write)) return StoreError("AddImplant");
  record->ImplantID = *id;

  const std::wstring folder = DataFolder + std::to_wstring(manufacturer) + L'/' +
                              std::to_wstring(productLine);
  fs::create_directories(Native(folder), error);
  // Tested separately because the folder usually exists already, and what counts is that a folder
  // is there now.
  if (!fs::is_directory(Native(folder), error)) return 3;
  // Without a source the row stands alone; when an existing implant is updated this way, its
  // earlier model file stays.
  if (source.empty()) return 0;
  const std::wstring target = ModelFilePath(manufacturer, productLine, record->ImplantID);
  // The model may already be the library's own file (same file, whatever the name says).
  const bool sameFile = fs::exists(Native(target), error) &&
                        fs::equivalent(Native(source), Native(target), error);
  if (!sameFile) {
    // Copied beside the target, moved in once its rows are committed.
    fs::copy_file(Native(source), Native(target + kStagedSuffix),
                  fs::copy_options::overwrite_existing, error);
    if (error) return StoreError("AddImplant: cannot copy the model file");
    // A merge may bring the same implant twice. The second copy overwrites the first staged file,
    // and a second entry would make the second rename fail, as the file has already moved.
    if (std::find(StagedModels->begin(), StagedModels->end(), target) == StagedModels->end())
      StagedModels->push_back(target);
  }
  // The final path, although the file still carries the staging suffix until the caller has
  // committed and moved it in.
  record->DataFilepath = target;
  return 0;
}

// Deletes the first implant that matches the given fields, then its product line and manufacturer
// if they are left empty, and its model file last. Returns 0 also when nothing matches.
int CImplantLib::DeleteImplant(const ImplantRecord* record) {
  if (!record || !IsOpenFlag) return 3;
  const std::wstring model = Trimmed(record->ModelNumber);
  if (model.empty() && record->ImplantID == 0) return 3;

  // The constant condition lets the conditions that follow begin with AND, whichever of them comes
  // first.
  Query find{"SELECT ImplantID, ManufacturerID, ProductLineID FROM ImplantT WHERE 1", {}};
  if (!model.empty()) {
    find.sql += " AND ModelNumber=? COLLATE NOCASE";
    find.binds.push_back(BindWide(model));
  }
  if (record->ImplantID > 0) {
    find.sql += " AND ImplantID=?";
    find.binds.push_back(BindInt(record->ImplantID));
  }
  const struct {
    double value;
    const char* condition;
  } values[] = {{record->OcclusalDiameter, " AND OcclusalDiameter=?"},
                {record->ApicalDiameter, " AND ApicalDiameter=?"},
                {record->ImplantLength, " AND ImplantLength=?"}};
  for (const auto& value : values) {
    // A size of zero, below zero or NaN is not compared. A given one has to equal the stored
    // number exactly, so it should come from a record that was read from the store.
    if (!(value.value > 0)) continue;
    find.sql += value.condition;
    find.binds.push_back(BindDouble(value.value));
  }
  if (record->ImplantColor > 0) {
    find.sql += " AND ImplantColor=?";
    find.binds.push_back(BindInt(record->ImplantColor));
  }
  // One row at most is deleted, the one with the lowest ID, even if the fields fit several.
  find.sql += " ORDER BY ImplantID LIMIT 1";

  struct Row {
    int implant, manufacturer, productLine;
  };
  sqlite3* db = Connection.get();
  // Begun before the search, so that the row found and the later counts belong to the same state
  // of the store. The early returns below leave without a commit.
  sqlite::Transaction transaction(db, kContext);
  if (!transaction.Started()) return StoreError("DeleteImplant");
  const auto rows = Collect<Row>(db, find, [](sqlite3_stmt* s) {
    return Row{IntColumn(s, 0), IntColumn(s, 1), IntColumn(s, 2)};
  });
  if (!rows) return StoreError("DeleteImplant");
  if (rows->empty()) return 0;
  const Row row = rows->front();

  // Gives the first column of the rows found; it serves the two counts and also the lookup of the
  // line's manufacturer.
  auto count = [&](const char* sql, int id) {
    return Collect<int>(db, {sql, {BindInt(id)}}, [](sqlite3_stmt* s) { return IntColumn(s, 0); });
  };
  bool ok = Change(db, {"DELETE FROM ImplantT WHERE ImplantID=?", {BindInt(row.implant)}});
  const auto implantsLeft = ok ? count("SELECT COUNT(*) FROM ImplantT WHERE ProductLineID=?",
                                       row.productLine)
                               : std::nullopt;
  // An empty optional carries the failure onward: after a failed step the later ones are not run,
  // and the test before the commit refuses.
  ok = implantsLeft.has_value();
  if (ok && implantsLeft->front() == 0) {
    // Read before the line is deleted, since its row is what names the manufacturer to check
    // afterwards.
    const auto owner = count("SELECT ManufacturerID FROM ProductLineT WHERE ProductLineID=?",
                             row.productLine);
    ok = owner.has_value();
    // No owner means the line's row was already missing. That is not an error, and the implant's
    // own deletion is still committed.
    if (ok && !owner->empty()) {
      ok = Change(db, {"DELETE FROM ProductLineT WHERE ProductLineID=?", {BindInt(row.productLine)}});
      const auto linesLeft =
          ok ? count("SELECT COUNT(*) FROM ProductLineT WHERE ManufacturerID=?", owner->front())
             : std::nullopt;
      ok = linesLeft.has_value();
      if (ok && linesLeft->front() == 0)
        ok = Change(db, {"DELETE FROM ManufacturerT WHERE ManufacturerID=?",
                         {BindInt(owner->front())}});
    }
  }
  // The file is removed after the commit, so a failed commit leaves the row with its model still
  // in place.
  if (!ok || !transaction.Commit()) return StoreError("DeleteImplant");

  // The deleted row's own model file, whatever IDs the caller gave.
  const fs::path file = Native(ModelFilePath(row.manufacturer, row.productLine, row.implant));
  std::error_code error;
  // A missing file is no failure. When an existing one cannot be removed the result is 1, although
  // the rows are already gone.
  if (fs::exists(file, error) && !fs::remove(file, error)) return 1;
  return 0;
}

// Empties the work folder's "temp" and creates it if needed, so after true the folder exists.
// Entries held by a running import are passed over and do not turn the result to false.
bool CImplantLib::ClearTempFolder() {
  if (WorkFolder.empty()) return false;  // never a "temp" of whatever folder is current
  const fs::path temp = Native(WorkFolder + L"temp");
  std::error_code error;
  fs::create_directories(temp, error);
  if (error || !fs::is_directory(temp, error)) return false;
  bool cleared = true;
  // Listed first and removed afterwards, because deleting entries during the walk could make the
  // iterator miss some.
  std::vector<fs::path> entries;
  for (fs::directory_iterator it(temp, error), end; !error && it != end; it.increment(error))
    entries.push_back(it->path());
  if (error) return false;
  for (const fs::path& entry : entries) {
    // A folder held by a running import stays; the lock is kept while the folder goes.
    const bool folder = fs::is_directory(fs::symlink_status(entry, error));
    // The link itself is examined above, not its destination, so a link to a folder counts as a
    // plain entry, goes without a lock, and what it points to stays.
    const plat::FolderLock free(entry, plat::FolderLock::Kind::ExclusiveIfFree);
    if (folder && !free.Held()) continue;
    fs::remove_all(entry, error);
    // One entry that cannot be removed spoils the result but does not stop the clearing of the
    // rest.
    if (error) cleared = false;
  }
  return cleared;
}

}  // namespace zect::zil
