/*
 * Checks how film layouts are read and put on a page, from the text of a layout file to the pixel
 * rectangles of its cells. The parsing tests work on plain strings; the others drive the fixture's
 * page, which has to be made at a given size before a layout can be applied. File tests write
 * their bytes into a scratch folder, load or import them through the page, then apply a layout by
 * name or index and read back the cells. Layout records hold fractions of the page, so the
 * expected pixels are those fractions times the page size.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "FilmPageFixture.h"
#include "basics/AppGlobals.h"
#include "platform/core/Paths.h"
#include "print/FilmLayoutFile.h"
#include "support/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

// Four quarter cells, row by row. A record is left, top, right, bottom and ends with a semicolon,
// the last one too.
const std::string kQuad = "0,0,0.5,0.5;0.5,0,1,0.5;0,0.5,0.5,1;0.5,0.5,1,1;";

// Works for ASCII only: the low byte comes first and the high byte is zero. No byte order mark is
// added, so a case that needs one puts it in front.
std::string Utf16(const std::string& ascii) {
  std::string bytes;
  for (char c : ascii) {
    bytes.push_back(c);
    bytes.push_back('\0');
  }
  return bytes;
}

// Binary mode keeps line ends and zero bytes as given. The temporary stream closes at the end of
// the statement, so the file is complete before the page reads it. The folder must already exist.
void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A file that cannot be opened reads as an empty string, so comparing with non-empty bytes also
// proves that the file is there.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(LayoutNameFromPath, Table) {
  // The extension is matched without regard to case while the name keeps its own. Another
  // extension gives an empty name, which the folder test below relies on.
  struct {
    const wchar_t* path;
    const wchar_t* name;
  } cases[] = {
      {L"/print/layout/Quad.fpl", L"Quad"},
      {L"/print/layout/QUAD.FPL", L"QUAD"},
      {L"Quad.fpl", L"Quad"},
      {L"/print/layout/notes.txt", L""},
      {L"/print/layout/Quad", L"Quad"},  // no extension: the last component
      {L"/print/lay.out/Quad", L""},     // a dot in a folder name is taken as the extension
      {L"/print/a\\b.fpl", L"a\\b"},     // a backslash is not a separator here
      {L".fpl", L".fpl"},                // a dot at position 0 is no extension
  };
  for (const auto& c : cases) EXPECT_EQ(LayoutNameFromPath(c.path), c.name) << c.path;
}

TEST(ParseLayoutRecords, ReadsUntilARecordFails) {
  // A failed record ends the reading instead of being skipped: in the third case the second record
  // is well formed, yet the count is 0. Records read before the failure are kept.
  struct {
    const char* text;
    std::size_t cells;
  } cases[] = {
      {"0,0,0.5,0.5;0.5,0,1,0.5;0,0.5,0.5,1;0.5,0.5,1,1;", 4},
      {"0.0,0.05,0.5,0.98;\r\n  0.5,0.05,1,0.98;\r\n", 2},  // white space before numbers
      {"0.1,0.2,0.3;0,0,1,1;", 0},                         // three numbers stop reading
      {"0,0,1,1;0.1,0.2,0.3;0,0,1,1;", 1},
      {"0,0,1,1 ;0,0,1,1;", 1},  // the ";" must follow the fourth number
      {"0,0,1,1;junk", 1},
      {"0, 0, 1, 1;", 1},  // a space after a comma precedes a number
      {"0 ,0,1,1;", 0},    // but not before a comma
      {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseLayoutRecords(c.text).size(), c.cells) << c.text;
}

TEST(ParseLayoutRecords, ScanfNumberForms) {
  const std::vector<FPGrid> cells = ParseLayoutRecords("1e-1,.5,+1,1.5;");
  ASSERT_EQ(cells.size(), 1u);
  EXPECT_FLOAT_EQ(cells[0].left, 0.1f);
  EXPECT_FLOAT_EQ(cells[0].top, 0.5f);
  EXPECT_FLOAT_EQ(cells[0].right, 1.0f);
  EXPECT_FLOAT_EQ(cells[0].bottom, 1.5f);  // kept here; dropped when applied
}

TEST(ParseLayoutFileBytes, EncodingByByteOrderMark) {
  // Without a mark the bytes are taken in pairs. The UTF-8 text "0," then becomes the single unit
  // 0x2C30, which is no digit, so the first record already fails. An odd last byte has no partner
  // and leaves the four records before it intact.
  struct {
    const char* what;
    std::string bytes;
    std::size_t cells;
  } cases[] = {
      {"UTF-16LE without a mark", Utf16(kQuad), 4},
      {"UTF-16LE with its mark", "\xFF\xFE" + Utf16(kQuad), 4},
      {"UTF-8 with its mark", "\xEF\xBB\xBF" + kQuad, 4},
      {"UTF-8 without a mark reads as UTF-16LE", kQuad, 0},
      {"odd trailing byte", Utf16(kQuad) + "x", 4},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseLayoutFileBytes(c.bytes).size(), c.cells) << c.what;
}

class FilmLayouts : public FilmPageFixture {};

TEST_F(FilmLayouts, GridOneByOneSpansBetweenTheBands) {
  MakePage(2800, 3400);
  ASSERT_TRUE(page.ApplyGridLayoutByName(L"1 X 1", false));
  ASSERT_EQ(page.FilmCells().size(), 1u);
  // On a page 3400 high the bands end at 0.05 x 3400 = 170 and begin at 0.98 x 3400 = 3332; the
  // width is used in full.
  EXPECT_EQ(page.FilmCells()[0], (FilmRect{0, 170, 2800, 3332}));
  // Screen cells are the film cells scaled and truncated.
  const double s = page.ScreenScale();
  EXPECT_EQ(page.ScreenCells()[0], (FilmRect{0, static_cast<int>(170 * s), static_cast<int>(2800 * s),
                                             static_cast<int>(3332 * s)}));
}

TEST_F(FilmLayouts, GridsAreColumnsByRowsRowByRow) {
  MakePage(2800, 3400);
  ASSERT_TRUE(page.ApplyGridLayoutByName(L"2 X 3", false));
  const std::vector<FilmRect>& cells = page.FilmCells();
  ASSERT_EQ(cells.size(), 6u);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    // With two columns an even index is the left cell, and index i - 2 is the cell directly above.
    EXPECT_EQ(cells[i].left, i % 2 == 0 ? 0 : 1400) << i;
    EXPECT_EQ(cells[i].Width(), 1400) << i;
    if (i % 2 == 1) {
      EXPECT_EQ(cells[i].top, cells[i - 1].top) << i;  // two cells per row
    }
    if (i >= 2) {
      EXPECT_GT(cells[i].top, cells[i - 2].top) << i;  // rows go down
    }
  }
  EXPECT_EQ(cells.front().top, 170);
  EXPECT_EQ(cells.back().bottom, 3332);

  for (const std::wstring& name : FilmLayoutNames) {
    ASSERT_TRUE(page.ApplyGridLayoutByName(name, false));
    // For "2 X 3", stoi stops at the space after 2; the second call starts behind the X and skips
    // the space before 3.
    const int columns = std::stoi(name);
    const int rows = std::stoi(name.substr(name.find(L'X') + 1));
    EXPECT_EQ(page.FilmCells().size(), static_cast<std::size_t>(columns * rows))
        << std::string(name.begin(), name.end());
  }
  // Grid names must match exactly: a small x without spaces is not one of them.
  EXPECT_FALSE(page.ApplyGridLayoutByName(L"1x1", false));
}

TEST_F(FilmLayouts, CellRectsOutsideThePageAreRejected) {
  EXPECT_FALSE(page.AddCellRect(0, 0, 1, 1, false));  // no page yet
  EXPECT_FALSE(page.ApplyGridLayout(1, 1, false));
  MakePage(1000, 1000);
  // Edges may coincide, so a cell without area is accepted; a left beyond the right, a top beyond
  // the bottom, a value outside 0 to 1 or a NaN is refused.
  struct {
    double l, t, r, b;
    bool ok;
  } cases[] = {{0, 0, 1, 1, true},     {0.5, 0.5, 0.5, 0.5, true}, {-0.1, 0, 1, 1, false},
               {0, 0, 1.5, 1, false},  {0.6, 0, 0.5, 1, false},    {0, 0.6, 1, 0.5, false},
               {0, 0, 1, NAN, false}};
  for (const auto& c : cases)
    EXPECT_EQ(page.AddCellRect(c.l, c.t, c.r, c.b, false), c.ok) << c.l << " " << c.r;
}

TEST_F(FilmLayouts, ImportAppliesAndRefusesNamesByCase) {
  ScratchFolder scratch;
  const fs::path folder = scratch.Path() / "layout";
  const fs::path elsewhere = scratch.Path() / "elsewhere";
  fs::create_directories(folder);
  fs::create_directories(elsewhere);
  WriteBytes(elsewhere / "Quad.fpl", Utf16(kQuad));
  // Differs from the file above only in case, so the two exist side by side only on a
  // case-sensitive file system.
  WriteBytes(elsewhere / "QUAD.fpl", Utf16(kQuad));
  // The literal is split because a hex escape takes every hex digit that follows: joined, \xBF
  // would swallow the first 0 of the record.
  WriteBytes(elsewhere / "Wide.fpl", "\xEF\xBB\xBF" "0,0,1.5,1;0,0.05,1,0.98;");
  MakePage(2800, 3400);
  ASSERT_TRUE(page.LoadLayoutFolder(folder.wstring()));
  // Written after the folder was loaded, so the page does not know this name and the import below
  // meets a file on disk, not a taken name.
  WriteBytes(folder / "Wide.fpl", "kept");
  EXPECT_EQ(page.LayoutFolder(), folder.wstring() + L"/");
  EXPECT_EQ(page.ImportLayoutFile(L""), LayoutImport::Unreadable);
  EXPECT_EQ(page.ImportLayoutFile((elsewhere / "missing.fpl").wstring()), LayoutImport::Unreadable);

  ASSERT_EQ(page.ImportLayoutFile((elsewhere / "Quad.fpl").wstring()), LayoutImport::Imported);
  EXPECT_EQ(page.ImportLayoutFile((elsewhere / "QUAD.fpl").wstring()), LayoutImport::NameTaken);
  EXPECT_EQ(ReadBytes(folder / "Quad.fpl"), Utf16(kQuad));  // copied into the folder

  ASSERT_TRUE(page.ApplyLayoutByName(L"Quad", false));
  EXPECT_EQ(page.FilmCells(), (std::vector<FilmRect>{{0, 0, 1400, 1700},
                                                      {1400, 0, 2800, 1700},
                                                      {0, 1700, 1400, 3400},
                                                      {1400, 1700, 2800, 3400}}));
  // Applying compares names with their case, whereas importing refuses a name that differs only in
  // case.
  EXPECT_FALSE(page.ApplyLayoutByName(L"quad", false));
  EXPECT_FALSE(page.ApplyLayoutByName(L"", false));

  // A cell with 1.5 is loaded but dropped when applied; an existing copy is not overwritten.
  ASSERT_EQ(page.ImportLayoutFile((elsewhere / "Wide.fpl").wstring()), LayoutImport::Imported);
  EXPECT_EQ(ReadBytes(folder / "Wide.fpl"), "kept");
  ASSERT_TRUE(page.ApplyLayoutByName(L"Wide", false));
  EXPECT_EQ(page.FilmCells(), (std::vector<FilmRect>{{0, 170, 2800, 3332}}));
  EXPECT_EQ(page.GetLayoutNames(), (std::vector<std::wstring>{L"Quad", L"Wide"}));
  // Two layouts are loaded, so index 2 is one past the last.
  EXPECT_FALSE(page.ApplyLayout(2, false));
}

// A file none of whose records makes a cell is refused: not listed, not copied into the layout
// folder, the page's cells kept. The encoding rule stays: UTF-8 without its mark reads as UTF-16.
TEST_F(FilmLayouts, ImportRefusesAFileThatGivesNoCell) {
  ScratchFolder scratch;
  const fs::path folder = scratch.Path() / "layout";
  const fs::path elsewhere = scratch.Path() / "elsewhere";
  fs::create_directories(folder);
  fs::create_directories(elsewhere);
  MakePage(2800, 3400);
  ASSERT_TRUE(page.LoadLayoutFolder(folder.wstring()));
  // Gives the page four cells, so a refused import that touched them would show in the count
  // below.
  ASSERT_TRUE(page.ApplyGridLayout(2, 2, false));
  // Three ways to end without a cell: text that cannot be read as records, no text, and records
  // that parse but are refused as cells, for 1.5 past the edge, 0.6 right of 0.5, and -0.1.
  struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"UTF-8 without its mark.fpl", kQuad},
      {"Empty.fpl", ""},
      {"Off the page.fpl", Utf16("0,0,1.5,1;0.6,0,0.5,1;-0.1,0,1,1;")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(elsewhere / c.name, c.bytes);
    EXPECT_EQ(page.ImportLayoutFile((elsewhere / c.name).wstring()), LayoutImport::NoCell);
    EXPECT_TRUE(page.GetLayoutNames().empty());
    EXPECT_FALSE(fs::exists(folder / c.name));
    EXPECT_EQ(page.FilmCells().size(), 4u);
  }
  // The same text with its mark makes the layout.
  WriteBytes(elsewhere / "Quad.fpl", "\xEF\xBB\xBF" + kQuad);
  EXPECT_EQ(page.ImportLayoutFile((elsewhere / "Quad.fpl").wstring()), LayoutImport::Imported);
  EXPECT_EQ(page.GetLayoutNames(), std::vector<std::wstring>{L"Quad"});
}

TEST_F(FilmLayouts, FolderLoadSkipsDotFilesAndFoldersAndNamesOtherFilesEmpty) {
  ScratchFolder scratch;
  const fs::path folder = scratch.Path() / "layout";
  // A folder with the layout extension, to show that the extension alone does not make an entry a
  // layout.
  fs::create_directories(folder / "sub.fpl");
  WriteBytes(folder / "Quad.fpl", Utf16(kQuad));
  WriteBytes(folder / ".hidden.fpl", Utf16(kQuad));
  WriteBytes(folder / "notes.txt", "some notes");
  WriteBytes(folder / "more.txt", "more notes");
  MakePage(2800, 3400);
  EXPECT_FALSE(page.LoadLayoutFolder(L""));
  EXPECT_FALSE(page.LoadLayoutFolder((folder / "none").wstring()));
  ASSERT_TRUE(page.LoadLayoutFolder(folder.wstring()));
  std::vector<std::wstring> names = page.GetLayoutNames();
  // Directory order is not fixed, so the names are sorted before comparing; for the same reason
  // either text file may be the one that gets the empty name.
  std::sort(names.begin(), names.end());
  // One text file takes the empty name; the second is refused because the name is taken.
  EXPECT_EQ(names, (std::vector<std::wstring>{L"", L"Quad"}));
  // The layout with the empty name is stored as that name plus the extension, which leaves just
  // ".fpl".
  EXPECT_TRUE(fs::exists(folder / ".fpl"));
  // The text file holds no record, yet its layout can be applied: loading a folder does not refuse
  // a file without cells as an import does.
  ASSERT_TRUE(page.ApplyLayout(0, false) && page.ApplyLayout(1, false));

  // Loading again replaces the layouts (".fpl" itself is never loaded).
  ASSERT_TRUE(page.LoadLayoutFolder(folder.wstring() + L"/"));
  EXPECT_EQ(page.GetLayoutNames().size(), 2u);
}

// An installation under a folder named in Latin-1 ("café", not UTF-8) loads its layouts, a file
// named so among them.
TEST_F(FilmLayouts, FolderAndFileNamedInLatin1AreLoaded) {
  ScratchFolder scratch;
  // The lone byte E9 is not valid UTF-8, so the path is built from bytes and passed on through
  // plat::WidePath.
  const fs::path folder = scratch.Path() / "Programme caf\xe9/Print/CT/layout";
  fs::create_directories(folder);
  WriteBytes(folder / "Quad.fpl", Utf16(kQuad));
  WriteBytes(folder / "Quad caf\xe9.fpl", Utf16(kQuad));
  MakePage(2800, 3400);
  ASSERT_TRUE(page.LoadLayoutFolder(plat::WidePath(folder.string())));
  std::vector<std::wstring> names = page.GetLayoutNames();
  std::sort(names.begin(), names.end());
  ASSERT_EQ(names.size(), 2u);
  // "Quad" is a prefix of the other name and so sorts first, whatever wide character stands for
  // the byte E9. Converting back with plat::NativePath must return the original byte.
  EXPECT_EQ(names[0], L"Quad");
  EXPECT_EQ(plat::NativePath(names[1]), "Quad caf\xe9");
  ASSERT_TRUE(page.ApplyLayoutByName(names[1], false));
  EXPECT_EQ(page.FilmCells().size(), 4u);
}

TEST_F(FilmLayouts, PreviewKeepsPageCellsAndSelection) {
  MakePage(2800, 3400);
  ASSERT_TRUE(page.ApplyGridLayout(2, 2, false));
  ASSERT_TRUE(page.SelectCell(3));
  ASSERT_TRUE(page.ClearCell(FilmRect{0, 0, 10, 10}));
  page.SetInverted(true);
  // Copies, not references: comparing the page with itself after the preview would prove nothing.
  const std::vector<std::int16_t> before = page.Page();
  const std::vector<FilmRect> cells = page.FilmCells();

  ASSERT_TRUE(page.ApplyGridLayoutByName(L"3 X 3", true));
  EXPECT_EQ(page.Page(), before);
  EXPECT_EQ(page.FilmCells(), cells);
  // Selection counts from 1, as 0 below means that no cell is selected.
  EXPECT_EQ(page.SelectedCell(), 3u);
  EXPECT_EQ(page.PreviewRects().size(), 9u);
  EXPECT_EQ(page.FlashCounter(), FilmPage::kFlashSteps);

  // Applying empties the cells, the selection, the page and the band texts.
  ASSERT_TRUE(page.ApplyGridLayout(1, 2, false));
  EXPECT_EQ(page.FilmCells().size(), 2u);
  EXPECT_EQ(page.SelectedCell(), 0u);
  EXPECT_EQ(page.FlashCounter(), 0);
  EXPECT_TRUE(page.FooterCentre().empty());
  EXPECT_TRUE(AllEqual(FilmRect{0, 0, 2800, 3400}, 4096));
}
