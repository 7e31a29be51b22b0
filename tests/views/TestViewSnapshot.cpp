// Snapshots of a view: names by the local time, folders by patient and series with
// sanitised names, the picture itself, the image index row of cell snapshots.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <vtkNew.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

#include <filesystem>
#include <fstream>

#include "basics/AppPaths.h"
#include "basics/StudyInfo.h"
#include "support/ScratchFolder.h"
#include "views/ViewSnapshot.h"

namespace fs = std::filesystem;

// Each field is written as a plain number without padding: 5 March gives 3-5, and 48 milliseconds
// give .48, not .048.
TEST(ViewSnapshot, FileNameHasNoLeadingZeros) {
  struct {
    SnapshotTime time;
    std::wstring name;
  } cases[] = {
      {{2020, 3, 5, 9, 7, 2, 48}, L"2020-3-5_9-7-2.48.bmp"},
      {{2021, 11, 25, 14, 30, 59, 7}, L"2021-11-25_14-30-59.7.bmp"},
      {{2022, 1, 1, 0, 0, 0, 0}, L"2022-1-1_0-0-0.0.bmp"},
  };
  for (const auto& c : cases) EXPECT_EQ(SnapshotFileName(c.time), c.name);
  // The clock can only be checked by bounds, so these are loose.
  const SnapshotTime now = SnapshotTime::Now();
  EXPECT_GE(now.year, 2024);
  EXPECT_LT(now.millisecond, 1000);
}

// Separators and the NUL become dots, so a name stays one folder level: ../../etc turns into 2 + 1
// + 2 + 1 = 6 dots before etc. A bare .. shrinks to a single dot, which names the same folder and
// not its parent.
TEST(ViewSnapshot, FolderNamesFromDicomCannotEscape) {
  struct {
    std::wstring in, out;
  } cases[] = {
      {L"P-0042", L"P-0042"}, {L"..", L"."},
      {L".", L"."},           {L"../../etc", L"......etc"},
      {L"a/b\\c", L"a.b.c"},  {std::wstring(L"x\0y", 3), L"x.y"},
      {L"A<B", L"A<B"},  // a valid name here; only the retry replaces it
  };
  for (const auto& c : cases) EXPECT_EQ(SanitisedFolderName(c.in), c.out) << c.in.size();
  // This replacement takes a whole path, so slashes stay. In the last part the star becomes one
  // dot and the four characters after the 2 become four.
  EXPECT_EQ(ReplaceReservedFolderCharacters(L"/d/Picture/A<B/1*2?\"|>/"),
            L"/d/Picture/A.B/1.2..../");

  ScratchFolder scratch("tolvane-snapshot");
  const std::wstring folder =
      MakeSnapshotFolder(scratch.Path().wstring(), L"../../escape", L"1.2/../..");
  EXPECT_EQ(folder, (scratch.Path() / "Picture" / "......escape" / "1.2......").wstring() + L"/");
  EXPECT_TRUE(fs::is_directory(folder));
  // The place the raw name would have reached has to stay empty, next to the scratch folder.
  EXPECT_FALSE(fs::exists(scratch.Path().parent_path() / "escape"));
}

TEST(ViewSnapshot, FailedFolderIsRetriedWithReservedCharactersReplaced) {
  ScratchFolder scratch("tolvane-snapshot");
  fs::create_directories(scratch.Path() / "Picture" / "A<B");
  // A plain file takes the name the series folder needs, so creating the folder fails at the last
  // level although A<B exists. The retry then replaces the characters in both names and builds a
  // fresh branch.
  std::ofstream(scratch.Path() / "Picture" / "A<B" / "1|2") << "in the way";
  const std::wstring folder = MakeSnapshotFolder(scratch.Path().wstring(), L"A<B", L"1|2");
  EXPECT_EQ(folder, (scratch.Path() / "Picture" / "A.B" / "1.2").wstring() + L"/");
  EXPECT_TRUE(fs::is_directory(folder));
}

TEST(ViewSnapshot, WritesTheViewAndOpensIt) {
  ScratchFolder scratch("tolvane-snapshot");
  vtkNew<vtkRenderWindow> window;
  window->SetSize(120, 80);
  window->SetOffScreenRendering(1);
  vtkNew<vtkRenderer> renderer;
  renderer->SetBackground(0.0, 1.0, 0.0);
  window->AddRenderer(renderer);
  window->Render();

  std::wstring opened;
  SnapshotOptions options;
  options.open = [&](const std::wstring& path) { opened = path; };
  const std::wstring path = SaveViewSnapshotTo(window, scratch.Path().wstring(), L"P1", L"1.2.3",
                                               {2020, 3, 5, 9, 7, 2, 48}, options);
  EXPECT_EQ(path, (scratch.Path() / "Picture/P1/1.2.3/2020-3-5_9-7-2.48.bmp").wstring());
  EXPECT_EQ(opened, path);
  ASSERT_TRUE(fs::exists(path));
  std::ifstream in(fs::path(path), std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
  // The headers of this BMP take 54 bytes, so a longer file has pixels too. Width is stored at
  // byte 18 and height at 22, low byte first.
  ASSERT_GT(bytes.size(), 54u);
  EXPECT_EQ(bytes[0], 'B');
  EXPECT_EQ(bytes[18] | (bytes[19] << 8), 120);
  EXPECT_EQ(bytes[22] | (bytes[23] << 8), 80);
  // Bytes 10 and 11 give the start of the pixels. They are stored blue, green, red, so offset + 1
  // is green and offset + 2 is red.
  const unsigned offset = bytes[10] | (bytes[11] << 8);
  EXPECT_EQ(bytes[offset + 1], 255);  // green, as rendered
  EXPECT_EQ(bytes[offset + 2], 0);
}

// SaveViewSnapshot gets no folder or names: it takes them from the install root and StudyInfo, so
// both are set first. The table has to be there beforehand too, as the test creates it in the
// CT-DATA folder.
TEST(ViewSnapshot, CellSnapshotIsRecordedInTheImageIndex) {
  ScratchFolder scratch("tolvane-snapshot");
  AppPaths::SetInstallRoot(scratch.Path().wstring());
  fs::create_directories(scratch.Path() / "CT-DATA");
  const fs::path store = scratch.Path() / "CT-DATA" / "patientdb.sqlite";
  {
    sqlite3* db = nullptr;
    sqlite3_open(store.c_str(), &db);
    sqlite3_exec(
        db,
        "CREATE TABLE ImageDB (Name TEXT, SeriesID TEXT, UID TEXT, Birthday TEXT, Sex TEXT, "
        "ExamDate TEXT, ExplorerTime TEXT, Dir TEXT, CheckOutDate TEXT, Description TEXT, "
        "Mode TEXT)",
        nullptr, nullptr, nullptr);
    // The set-up connection is closed before the snapshot writes its row, so the two never hold
    // the store together.
    sqlite3_close(db);
  }
  StudyInfo.PatientID = L"P/7";
  StudyInfo.SeriesInstanceUID = L"1.2.9";

  vtkNew<vtkRenderWindow> window;
  window->SetSize(40, 30);
  window->SetOffScreenRendering(1);
  vtkNew<vtkRenderer> renderer;
  window->AddRenderer(renderer);
  window->Render();
  SnapshotOptions options;
  options.recordInImageIndex = true;
  options.open = nullptr;
  const std::wstring path = SaveViewSnapshot(window, options);
  EXPECT_EQ(fs::path(path).parent_path(), scratch.Path() / "CT-DATA" / "Picture" / "P.7" / "1.2.9");
  EXPECT_TRUE(fs::exists(path));

  sqlite3* db = nullptr;
  sqlite3_open(store.c_str(), &db);
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(db, "SELECT Dir, Mode, SeriesID FROM ImageDB", -1, &statement, nullptr);
  ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
  EXPECT_EQ(fs::path(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))),
            fs::path(path));
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)), "ELSE");
  // The row keeps the ID as it stands, P/7, while the folder on disk uses the cleaned P.7.
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 2)), "P/7");
  // SQLite refuses to close a connection that still has an open statement, so the statement is
  // finalised first.
  sqlite3_finalize(statement);
  sqlite3_close(db);
  // StudyInfo is shared by the whole test program, so it goes back to an empty record for the
  // tests that follow.
  StudyInfo = StudyInfoRecord{};
}
