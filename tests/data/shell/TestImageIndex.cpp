// The image index: fields from the file name, rows in the SQLite store, reading and
// importing an existing Access file.
#include <gtest/gtest.h>

#include <mdbtools.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "basics/StudyInfo.h"
#include "data/shell/ImageIndex.h"
#include "data/shell/ImageRecordFields.h"
#include "data/mdb/MdbTableReader.h"
#include "support/AccessFixture.h"
#include "support/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

using Row = std::map<std::string, std::string>;

// Sets up SQLite stores and Access files in scratch folders, lets the image index or the table
// reader work on them, and checks the outcome through a connection of the tests' own. SqliteFile
// is that connection: Exec prepares a store and Rows reads it back as text. AddImageRecordTo is
// given the path of the Access file but writes to the .sqlite file of the same name beside it, so
// the tests create that store first unless its absence is the point. Where bytes are compared, the
// connection must be closed before the file is read. Tests that need a real Access file are
// skipped when the fixture is not installed.
class SqliteFile {
 public:
  // sqlite3_open creates a database that is missing, so a check that no store exists has to come
  // before a SqliteFile is made for that path.
  explicit SqliteFile(const fs::path& path) { sqlite3_open(path.c_str(), &db_); }
  ~SqliteFile() { sqlite3_close(db_); }
  // A failed ASSERT leaves only this method: the test is marked as failed but goes on. The SQL may
  // hold several statements separated by semicolons.
  void Exec(const std::string& sql) {
    ASSERT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
  }
  // SQL that does not prepare gives an empty list, just as a query without matches does; tests
  // that expect rows therefore check their number first.
  std::vector<Row> Rows(const std::string& sql) {
    std::vector<Row> rows;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) return rows;
    while (sqlite3_step(statement) == SQLITE_ROW) {
      Row row;
      for (int i = 0; i < sqlite3_column_count(statement); ++i) {
        // SQLite converts numbers to text here, so an ID of 1 reads "1". The text lasts only until
        // the next step, which is why it is copied into the row. NULL comes as a null pointer and
        // is stored as "<null>", distinct from an empty string.
        const auto* text = sqlite3_column_text(statement, i);
        row[sqlite3_column_name(statement, i)] =
            text ? reinterpret_cast<const char*>(text) : "<null>";
      }
      rows.push_back(row);
    }
    // Must come before the destructor runs: sqlite3_close refuses to close a connection that still
    // has open statements.
    sqlite3_finalize(statement);
    return rows;
  }

 private:
  sqlite3* db_ = nullptr;
};

// An INTEGER PRIMARY KEY is numbered by SQLite when the insert leaves it out, so the first record
// gets ID 1. Archived is there to show that a column the index does not write gets its default.
constexpr const char* kImageDbSchema =
    "CREATE TABLE ImageDB (ID INTEGER PRIMARY KEY, Name TEXT, SeriesID TEXT, UID TEXT, "
    "Birthday TEXT, Sex TEXT, ExamDate TEXT, ExplorerTime TEXT, Dir TEXT, CheckOutDate TEXT, "
    "Description TEXT, Mode TEXT, Archived TEXT DEFAULT 'no')";

// The series time 101500 matches none of the times in the file names, so a test can tell which of
// the two went into ExplorerTime. The name mixes scripts to exercise the conversion from wide text
// to UTF-8.
StudyInfoRecord Study() {
  StudyInfoRecord study;
  study.PatientName = L"Zhang^San 张三";
  study.PatientID = L"P-0042";
  study.SeriesInstanceUID = L"1.2.840.1.7";
  study.BirthDate = L"19800102";
  study.PatientSex = L"M";
  study.SeriesTime = L"101500";
  return study;
}

}  // namespace

// Single digits are padded to two: 2020-3-5_9-7-3.45 gives 2020-03-05 and 09:07:03, and the digits
// after the dot are dropped. The folder 1.2 and the backslash path check that only the last path
// component counts.
TEST(ImageRecordFields, DateAndTimeFromFileName) {
  struct {
    std::wstring path, date, time;
  } cases[] = {
      {L"/opt/t/CT-DATA/Picture/P1/1.2/2020-3-5_9-7-3.45.bmp", L"2020-03-05", L"09:07:03"},
      {L"/any/folder/2021-11-25_14-30-59.7.bmp", L"2021-11-25", L"14:30:59"},
      {L"2021-1-31_0-0-0.0.bmp", L"2021-01-31", L"00:00:00"},
      {L"C:\\Pic\\2019-12-1_23-59-9.999.bmp", L"2019-12-01", L"23:59:09"},
  };
  for (const auto& c : cases) {
    const ImageFileDateTime when = ImageDateTimeFromPath(c.path);
    EXPECT_EQ(when.date, c.date) << c.path;
    EXPECT_EQ(when.time, c.time) << c.path;
  }
}

// Kind 4 has a mode text but takes its time from the file name; kinds outside 0 to 4 have neither
// a mode nor the series time.
TEST(ImageRecordFields, ModeByKind) {
  struct {
    int kind;
    std::wstring mode;
    bool seriesTime;
  } cases[] = {{0, L"CT", true},    {1, L"PAN", true}, {2, L"PART_CT", true}, {3, L"CEPH", true},
               {4, L"ELSE", false}, {5, L"", false},   {-1, L"", false}};
  for (const auto& c : cases) {
    EXPECT_EQ(ImageModeText(c.kind), c.mode) << c.kind;
    EXPECT_EQ(ImageKindUsesSeriesTime(c.kind), c.seriesTime) << c.kind;
  }
}

TEST(ImageIndex, RowsOfTheExamples) {
  ScratchFolder scratch("tolvane-imagedb");
  const fs::path mdb = scratch.Path() / "patientdb.mdb";
  EXPECT_EQ(ImageIndexStorePath(mdb.wstring()), (scratch.Path() / "patientdb.sqlite").wstring());
  // The temporary closes its connection at the end of the statement, before the index opens the
  // store.
  SqliteFile(scratch.Path() / "patientdb.sqlite").Exec(kImageDbSchema);
  // Once the store exists the Access file is never read again (this one could not be).
  std::ofstream(mdb) << "not an Access file";

  // No picture is created at either path: date, time and Dir come from the path text alone.
  const std::wstring first = (scratch.Path() / "Picture" / "2020-3-5_9-7-3.45.bmp").wstring();
  const std::wstring second = L"relative/2021-11-25_14-30-59.7.bmp";
  ASSERT_EQ(AddImageRecordTo(mdb.wstring(), Study(), 4, first), ImageIndexResult::Ok);
  ASSERT_EQ(AddImageRecordTo(mdb.wstring(), Study(), 0, second), ImageIndexResult::Ok);
  // Kind 9 is outside the known ones, and the record is still added.
  ASSERT_EQ(AddImageRecordTo(mdb.wstring(), Study(), 9, second), ImageIndexResult::Ok);

  SqliteFile store(scratch.Path() / "patientdb.sqlite");
  const auto rows = store.Rows("SELECT * FROM ImageDB ORDER BY ID");
  ASSERT_EQ(rows.size(), 3u);
  const Row& elseRow = rows[0];
  EXPECT_EQ(elseRow.at("ID"), "1");
  EXPECT_EQ(elseRow.at("Name"), "Zhang^San 张三");
  EXPECT_EQ(elseRow.at("SeriesID"), "P-0042");
  EXPECT_EQ(elseRow.at("UID"), "1.2.840.1.7");
  EXPECT_EQ(elseRow.at("Birthday"), "19800102");
  EXPECT_EQ(elseRow.at("Sex"), "M");
  EXPECT_EQ(elseRow.at("ExamDate"), "2020-03-05");
  EXPECT_EQ(elseRow.at("CheckOutDate"), "2020-03-05");
  EXPECT_EQ(elseRow.at("ExplorerTime"), "09:07:03");
  // Dir keeps the path as it was passed in; the relative one of the second record stays relative.
  EXPECT_EQ(elseRow.at("Dir"), fs::path(first).string());
  EXPECT_EQ(elseRow.at("Description"), "--");
  EXPECT_EQ(elseRow.at("Mode"), "ELSE");
  EXPECT_EQ(elseRow.at("Archived"), "no");  // other columns keep their defaults

  EXPECT_EQ(rows[1].at("Mode"), "CT");
  EXPECT_EQ(rows[1].at("ExplorerTime"), "101500");  // the series time for kinds 0 to 3
  EXPECT_EQ(rows[1].at("ExamDate"), "2021-11-25");
  EXPECT_EQ(rows[1].at("Dir"), "relative/2021-11-25_14-30-59.7.bmp");
  EXPECT_EQ(rows[2].at("Mode"), "<null>");  // other kinds leave Mode unset
  EXPECT_EQ(rows[2].at("ExplorerTime"), "14:30:59");
}

TEST(ImageIndex, ValuesAreBoundNeverSpliced) {
  ScratchFolder scratch("tolvane-imagedb");
  const fs::path mdb = scratch.Path() / "patientdb.mdb";
  SqliteFile(scratch.Path() / "patientdb.sqlite").Exec(kImageDbSchema);
  StudyInfoRecord study = Study();
  // Pasted into the SQL text, the quote after the O would end the string and the rest would run as
  // SQL. Bound as a value, it comes back unchanged in a single row.
  study.PatientName = L"O'Brien'); DROP TABLE ImageDB; --";
  ASSERT_EQ(AddImageRecordTo(mdb.wstring(), study, 4, L"/p/2020-1-1_1-1-1.1.bmp"),
            ImageIndexResult::Ok);
  const auto rows =
      SqliteFile(scratch.Path() / "patientdb.sqlite").Rows("SELECT Name FROM ImageDB");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].at("Name"), "O'Brien'); DROP TABLE ImageDB; --");
}

// One store is built up step by step: no file, a file without the table, a table without Mode.
// Each refusal must leave nothing behind for the next step to find.
TEST(ImageIndex, MissingDatabaseTableOrColumnLeavesNoRow) {
  ScratchFolder scratch("tolvane-imagedb");
  const fs::path mdb = scratch.Path() / "patientdb.mdb";
  EXPECT_EQ(AddImageRecordTo(mdb.wstring(), Study(), 4, L"/p/2020-1-1_1-1-1.1.bmp"),
            ImageIndexResult::NoDatabase);
  EXPECT_FALSE(fs::exists(scratch.Path() / "patientdb.sqlite"));  // never created here

  // This connection stays open while the index writes through its own. That works because each
  // Exec commits at once and holds no lock afterwards.
  SqliteFile store(scratch.Path() / "patientdb.sqlite");
  store.Exec("CREATE TABLE Other (x TEXT)");
  EXPECT_EQ(AddImageRecordTo(mdb.wstring(), Study(), 4, L"/p/2020-1-1_1-1-1.1.bmp"),
            ImageIndexResult::WriteFailed);
  store.Exec(
      "CREATE TABLE ImageDB (Name TEXT, SeriesID TEXT, UID TEXT, Birthday TEXT, Sex TEXT, "
      "ExamDate TEXT, ExplorerTime TEXT, Dir TEXT, CheckOutDate TEXT, Description TEXT)");
  EXPECT_EQ(AddImageRecordTo(mdb.wstring(), Study(), 4, L"/p/2020-1-1_1-1-1.1.bmp"),
            ImageIndexResult::WriteFailed);  // no Mode column: the whole row is abandoned
  EXPECT_TRUE(store.Rows("SELECT * FROM ImageDB").empty());
  // The table that was just refused now takes the record: kind 6 has no mode text, so the missing
  // column is not needed.
  EXPECT_EQ(AddImageRecordTo(mdb.wstring(), Study(), 6, L"/p/2020-1-1_1-1-1.1.bmp"),
            ImageIndexResult::Ok);  // no Mode to write
}

// Reads the whole file unconverted, for comparing a store before and after a call. A file that
// cannot be opened gives an empty string.
std::string FileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Other programs write the image index too, and its store may hold statements of its own: a
// trigger that deletes the other patients' records at the insert (also one whose kind is
// written otherwise than SQLite writes it, which a look for 'trigger' misses), a view. The
// insert is refused before anything is written: the records stay and the file keeps its bytes.
TEST(ImageIndex, AStoreThatRunsItsOwnStatementsIsRefusedUntouched) {
  // If the insert went through, the new name Zhang^San would differ from both existing ones and
  // the trigger would delete both records.
  constexpr const char* kWipe =
      "CREATE TRIGGER wipe AFTER INSERT ON ImageDB BEGIN "
      "DELETE FROM ImageDB WHERE Name <> NEW.Name; END;";
  // The second case edits the schema table itself: it creates the trigger normally, then changes
  // its recorded type from 'trigger' to 'Trigger'.
  const struct {
    const char* name;
    std::string sql;
  } cases[] = {
      {"trigger deleting the other records", kWipe},
      {"trigger of a kind written in capitals",
       std::string(kWipe) +
           "PRAGMA writable_schema=ON; UPDATE sqlite_master SET type='Trigger' WHERE name='wipe';"},
      {"view", "CREATE VIEW Patients AS SELECT DISTINCT Name FROM ImageDB;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case, so no trigger or view carries over to the next.
    ScratchFolder scratch("tolvane-imagedb");
    const fs::path mdb = scratch.Path() / "patientdb.mdb";
    const fs::path store = scratch.Path() / "patientdb.sqlite";
    {
      SqliteFile file(store);
      file.Exec(kImageDbSchema);
      // The records go in before the case's SQL. With the trigger already in place, inserting
      // Other^Two would delete Other^One.
      file.Exec("INSERT INTO ImageDB (Name) VALUES ('Other^One'), ('Other^Two');" + c.sql);
    }
    // Read after the block above has closed its connection, so the bytes are those of the finished
    // store.
    const std::string before = FileBytes(store);
    EXPECT_EQ(AddImageRecordTo(mdb.wstring(), Study(), 4, L"/p/2020-1-1_1-1-1.1.bmp"),
              ImageIndexResult::Refused);
    // Compared inside EXPECT_TRUE so that a failure prints the short message and not two binary
    // files.
    EXPECT_TRUE(FileBytes(store) == before) << "the store changed";
    // Reading fires no trigger, so this counts what the refused insert left.
    EXPECT_EQ(SqliteFile(store).Rows("SELECT Name FROM ImageDB ORDER BY ID").size(), 2u);
  }
}

// A conflict rule of another program's table never deletes a record nor drops the program's
// unseen: every record is described "--", and this table allows a description once. The insert
// is refused and the other patients' records stay.
TEST(ImageIndex, AConflictRuleOfTheStoresOwnNeitherDeletesRecordsNorDropsTheRecord) {
  // Left to itself, REPLACE deletes the older row that collides and IGNORE skips the new one while
  // the statement still reports success. Neither shows as an SQL error.
  for (const char* rule : {"REPLACE", "IGNORE"}) {
    SCOPED_TRACE(rule);
    ScratchFolder scratch("tolvane-imagedb");
    const fs::path mdb = scratch.Path() / "patientdb.mdb";
    const fs::path store = scratch.Path() / "patientdb.sqlite";
    {
      SqliteFile file(store);
      std::string schema = kImageDbSchema;
      // The last ')' closes the table definition, and a table constraint has to follow the
      // columns, so the rule goes right before it: DEFAULT 'no', UNIQUE (Description) ON CONFLICT
      // REPLACE).
      schema.insert(schema.rfind(')'), std::string(", UNIQUE (Description) ON CONFLICT ") + rule);
      file.Exec(schema);
      // Carries the description "--" that the index writes for its own records, so the next insert
      // is bound to collide.
      file.Exec("INSERT INTO ImageDB (Name, Description) VALUES ('Other^One', '--')");
    }
    const std::string before = FileBytes(store);
    // WriteFailed, not Refused: the store holds no trigger or view, and the insert fails on the
    // collision.
    EXPECT_EQ(AddImageRecordTo(mdb.wstring(), Study(), 4, L"/p/2020-1-1_1-1-1.1.bmp"),
              ImageIndexResult::WriteFailed);
    EXPECT_TRUE(FileBytes(store) == before) << "the store changed";
  }
}

TEST(MdbTableReader, ReadsAnExistingAccessFile) {
  ScratchFolder scratch("tolvane-mdb");
  const fs::path mdb = UnpackAccessFixture(scratch.Path(), "testodbc.mdb");
  if (mdb.empty()) GTEST_SKIP() << "no Access fixture (package fp-units-db)";

  MdbTableContent content;
  ASSERT_EQ(ReadMdbTable(mdb.wstring(), "FPdev", content), MdbReadResult::Ok);
  ASSERT_EQ(content.columns.size(), 3u);
  EXPECT_EQ(content.columns[0].name, "id");
  EXPECT_EQ(content.columns[0].mdbType, MDB_LONGINT);
  EXPECT_EQ(content.columns[1].name, "UserName");
  EXPECT_EQ(content.columns[2].name, "InstEmail");
  ASSERT_GE(content.rows.size(), 4u);
  // Cells are text whatever the column type: the id column is MDB_LONGINT, yet its value reads
  // "1".
  EXPECT_EQ(content.rows[0][0], "1");
  EXPECT_EQ(content.rows[0][1], "Michael Van Canneyt");
  EXPECT_EQ(content.rows[3][2], "d.s.p.mantione@twi.tudelft.nl");

  // A missing table is told apart from a file that cannot be opened; a file of other content and a
  // missing file both give CannotOpen.
  EXPECT_EQ(ReadMdbTable(mdb.wstring(), "ImageDB", content), MdbReadResult::NoSuchTable);
  std::ofstream(scratch.Path() / "fake.mdb") << "not an Access file";
  EXPECT_EQ(ReadMdbTable((scratch.Path() / "fake.mdb").wstring(), "FPdev", content),
            MdbReadResult::CannotOpen);
  EXPECT_EQ(ReadMdbTable((scratch.Path() / "missing.mdb").wstring(), "FPdev", content),
            MdbReadResult::CannotOpen);
}

TEST(MdbTableReader, ImportKeepsIdsAndLeavesTheAccessFileAlone) {
  ScratchFolder scratch("tolvane-mdb");
  const fs::path mdb = UnpackAccessFixture(scratch.Path(), "testodbc.mdb");
  if (mdb.empty()) GTEST_SKIP() << "no Access fixture (package fp-units-db)";
  // Taken before the import, so that any write to the Access file shows in its size or time.
  const auto sizeBefore = fs::file_size(mdb);
  const auto timeBefore = fs::last_write_time(mdb);

  const fs::path store = scratch.Path() / "testodbc.sqlite";
  ASSERT_EQ(ImportMdbIntoSqlite(mdb.wstring(), "FPdev", store.wstring()), ImageIndexResult::Ok);
  const auto rows = SqliteFile(store).Rows("SELECT id, UserName FROM FPdev ORDER BY id");
  ASSERT_GE(rows.size(), 4u);
  // With rows ordered by id, the second having id 2 shows that the numbers came over from the
  // Access table.
  EXPECT_EQ(rows[1].at("id"), "2");
  EXPECT_EQ(rows[1].at("UserName"), "Florian Klaempfl");
  EXPECT_EQ(fs::file_size(mdb), sizeBefore);
  EXPECT_EQ(fs::last_write_time(mdb), timeBefore);
  // Neither the store nor anything else in the folder may keep a .part name once the import has
  // succeeded.
  for (const auto& entry : fs::directory_iterator(scratch.Path())) {
    EXPECT_EQ(entry.path().string().find(".part"), std::string::npos) << entry.path();
  }
}

TEST(ImageIndex, AccessFileWithoutImageTableGivesNoStore) {
  ScratchFolder scratch("tolvane-mdb");
  // Unpacked under this name, the file maps to patientdb.sqlite, which does not exist yet, so
  // adding a record has to import first.
  const fs::path mdb = UnpackAccessFixture(scratch.Path(), "patientdb.mdb");
  if (mdb.empty()) GTEST_SKIP() << "no Access fixture (package fp-units-db)";
  EXPECT_EQ(AddImageRecordTo(mdb.wstring(), Study(), 4, L"/p/2020-1-1_1-1-1.1.bmp"),
            ImageIndexResult::ImportFailed);
  // A store left by the failed import would be taken as the index next time, and the Access file
  // would not be read again.
  EXPECT_FALSE(fs::exists(scratch.Path() / "patientdb.sqlite"));
}
