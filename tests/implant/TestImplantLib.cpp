// The implant library store: opening, listings, lookups, adding and deleting implants with
// their model files, and what plain-text names and store-assigned IDs guarantee.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <fstream>
#include <map>
#include <set>
#include <utility>

#include "implant/CImplantLib.h"
#include "implant/ImplantLibSchema.h"
#include "support/AccessFixture.h"
#include "StlTestFiles.h"
#include "support/ScratchFolder.h"
#include "tools/StlFacets.h"

namespace fs = std::filesystem;
using namespace zect::zil;

namespace {

std::wstring Wide(const fs::path& path) { return path.wstring(); }

// Replaces what the file held. The stream is a temporary, so it is flushed and closed when the
// statement ends and the content can be read back at once.
void WriteFile(const fs::path& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

// A file that is missing or cannot be opened reads as an empty string; the tests that ask which
// model a file holds take that as no model.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Builds a record with fixed diameters and colour and leaves the IDs at their defaults, for
// AddImplant to fill in. An empty file path means an implant without a model.
ImplantRecord Implant(const std::wstring& brand, const std::wstring& line, const std::wstring& model,
                      double length = 10, const fs::path& file = {}) {
  ImplantRecord r;
  r.ProductLine.Manufacturer.ManufacturerName = brand;
  r.ProductLine.ProductLineName = line;
  r.ModelNumber = model;
  r.OcclusalDiameter = 4.1;
  r.ApicalDiameter = 3.5;
  r.ImplantLength = length;
  r.ImplantColor = 0x00336699;
  r.DataFilepath = file.wstring();
  return r;
}

// Gives each test a fresh folder with an empty store, already opened through lib_. Tests that need
// a second library make it beside this one in the same scratch folder, so that lib_ does not hold
// it open.
class ImplantLibTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = scratch_.Path() / "Implant";
    fs::create_directory(folder_);
    ASSERT_TRUE(CreateEmptyLibraryStore(Wide(folder_)));
    ASSERT_EQ(lib_.Open(Wide(folder_) + L"/"), 0);
  }

  /// A new library folder of that name beside the fixture's, with an empty store.
  fs::path EmptyLibrary(const std::string& name) {
    const fs::path folder = scratch_.Path() / name;
    fs::create_directories(folder);
    EXPECT_TRUE(CreateEmptyLibraryStore(Wide(folder)));
    return folder;
  }

  // Makes a model file outside the library folder. A second call with the same name overwrites the
  // first file, so two models needed at once must have different names.
  fs::path Model(const std::string& name, const std::string& content) {
    const fs::path path = scratch_.Path() / name;
    WriteFile(path, content);
    return path;
  }

  // Runs a search that must succeed and copies its rows out of the array the library points to, so
  // that a test can keep them across later calls. A bound of 0 sets no condition, so a call
  // without arguments lists the whole library.
  std::vector<ImplantRecord> Search(double occlusalMin = 0, double occlusalMax = 0,
                                    double apicalMin = 0, double apicalMax = 0,
                                    double lengthMin = 0, double lengthMax = 0,
                                    std::wstring_view line = {}, std::wstring_view brand = {}) {
    int count = -1;
    ImplantRecord* first = nullptr;
    EXPECT_EQ(lib_.SearchImplants(count, first, occlusalMin, occlusalMax, apicalMin, apicalMax,
                                  lengthMin, lengthMax, line, brand),
              0);
    return first ? std::vector<ImplantRecord>(first, first + count) : std::vector<ImplantRecord>{};
  }

  // Keeps the order of the rows, so comparing with a fixed list also checks how the search sorts
  // them.
  std::vector<std::wstring> Models(const std::vector<ImplantRecord>& rows) {
    std::vector<std::wstring> models;
    for (const auto& r : rows) models.push_back(r.ModelNumber);
    return models;
  }

  // Members are destroyed in reverse order, so lib_ goes before the scratch folder that holds its
  // store.
  ScratchFolder scratch_{"tolvane-implantlib"};
  fs::path folder_;
  CImplantLib lib_;
};

}  // namespace

// A folder that is missing, or an empty path, answers 3. A folder that exists but holds neither a
// store nor a usable Access file answers 1. No failed opening may leave files that a later opening
// could take for a library.
TEST(ImplantLibOpen, WhatOpeningFindsAndCreates) {
  ScratchFolder scratch("tolvane-implantlib");
  const fs::path empty = scratch.Path() / "empty";
  const fs::path notAccess = scratch.Path() / "notaccess";
  fs::create_directories(empty);
  fs::create_directories(notAccess);
  WriteFile(notAccess / kLibraryAccessName, "this is no Access file");

  struct {
    fs::path folder;
    int expected;
  } cases[] = {{scratch.Path() / "missing", 3}, {empty, 1}, {notAccess, 1}};
  for (const auto& c : cases) {
    CImplantLib lib;
    EXPECT_EQ(lib.Open(c.folder.wstring()), c.expected) << c.folder;
    EXPECT_FALSE(lib.IsOpen());
    // A failed open leaves no store, no data folder and no backup behind.
    EXPECT_FALSE(fs::exists(c.folder / kLibraryStoreName)) << c.folder;
    EXPECT_FALSE(fs::exists(c.folder / "data")) << c.folder;
    EXPECT_FALSE(fs::exists(c.folder / kLibraryBackupName)) << c.folder;
  }
  CImplantLib lib;
  EXPECT_EQ(lib.Open(L""), 3);
}

// Here the Access file can be read as one but lacks the library's tables. The conversion therefore
// fails later than with the text file above, and it still must not leave a half-made store.
TEST(ImplantLibOpen, AccessFileWithoutTheLibraryTablesGivesNoStore) {
  ScratchFolder scratch("tolvane-implantlib");
  const fs::path mdb = UnpackAccessFixture(scratch.Path(), kLibraryAccessName);
  if (mdb.empty()) GTEST_SKIP() << "no Access fixture (package fp-units-db)";
  CImplantLib lib;
  EXPECT_EQ(lib.Open(scratch.Path().wstring()), 1);
  EXPECT_FALSE(fs::exists(scratch.Path() / kLibraryStoreName));
}

TEST_F(ImplantLibTest, OpenTwiceMakesTheDataFolderAndBackup) {
  EXPECT_TRUE(lib_.IsOpen());
  // SetUp has already opened this library, so this is a second opening on the same object, now by
  // a path without the closing slash. The data folder's name below comes out with single slashes
  // all the same.
  EXPECT_EQ(lib_.Open(Wide(folder_)), 0);
  EXPECT_TRUE(fs::is_directory(folder_ / "data"));
  EXPECT_TRUE(fs::exists(folder_ / kLibraryBackupName));
  EXPECT_EQ(lib_.GetDataFolder(), Wide(folder_) + L"/data/");
  EXPECT_EQ(lib_.Close(), 0);
  EXPECT_FALSE(lib_.IsOpen());
  int count = 0;
  ManufacturerRecord* first = nullptr;
  EXPECT_EQ(lib_.ListManufacturers(count, first), 1);  // closed: the listing fails
  ImplantRecord r = Implant(L"A", L"4.1", L"M1");
  // On a closed library AddImplant answers 3, as it does for a bad argument, where the listing
  // above answers 1.
  EXPECT_EQ(lib_.AddImplant(&r), 3);
}

TEST_F(ImplantLibTest, EmptyTablesListNothing) {
  int count = -1;
  // The pointers start as non-null values that are not read through, and the count at -1, so a
  // listing that forgets to set its results for an empty table is caught.
  ManufacturerRecord* brands = reinterpret_cast<ManufacturerRecord*>(this);
  ProductLineRecord* lines = reinterpret_cast<ProductLineRecord*>(this);
  EXPECT_EQ(lib_.ListManufacturers(count, brands), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(brands, nullptr);
  EXPECT_EQ(lib_.ListProductLines(count, lines, L"any"), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(lines, nullptr);
  EXPECT_TRUE(Search().empty());
}

TEST_F(ImplantLibTest, NullRecordsAreRefused) {
  EXPECT_EQ(lib_.FindOrAddManufacturer(nullptr), 3);
  EXPECT_EQ(lib_.FindOrAddProductLine(nullptr), 3);
  EXPECT_EQ(lib_.AddImplant(nullptr), 3);
  EXPECT_EQ(lib_.DeleteImplant(nullptr), 3);
  // A path that names no file is refused before anything is stored: the search at the end finds no
  // row. An empty path is another matter and is accepted.
  ImplantRecord missingFile = Implant(L"A", L"4.1", L"M1", 10, scratch_.Path() / "nothing.stl");
  EXPECT_EQ(lib_.AddImplant(&missingFile), 3);
  // With neither a model number nor an ID the record picks out no implant, so the call is refused
  // rather than taken as a match for whatever row comes first.
  ImplantRecord noModelNoId;
  EXPECT_EQ(lib_.DeleteImplant(&noModelNoId), 3);
  EXPECT_TRUE(Search().empty());
}

// The sizes must be finite and lie from 0 to 30, both ends included: a length of 0 or 30 is
// stored, while -0.01 and an apical diameter of 30.01 are refused. The value 1e308 is finite and
// falls to the upper bound. NaN compares false with everything, so a check written as two "out of
// range" comparisons would let it through.
TEST_F(ImplantLibTest, SizesThatAreNotFiniteOrBelowZeroAreRefused) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  const double nan = std::nan("");
  const struct {
    double occlusal, apical, length;
  } cases[] = {{4, 3.5, nan}, {4, 3.5, inf}, {4, 3.5, -inf}, {nan, 3.5, 10},
               {4, inf, 10},  {4, 3.5, -0.01}, {40, 3.5, 10}, {4, 30.01, 10},
               {4, 3.5, 1e308}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.occlusal << " " << c.apical << " " << c.length);
    ImplantRecord r = Implant(L"A", L"4.1", L"M1");
    r.OcclusalDiameter = c.occlusal;
    r.ApicalDiameter = c.apical;
    r.ImplantLength = c.length;
    EXPECT_EQ(lib_.AddImplant(&r), 3);
  }
  // The refusals wrote no row; looked up before the two accepted implants go in.
  EXPECT_TRUE(Search().empty());
  ImplantRecord zero = Implant(L"A", L"4.1", L"M0", 0);
  EXPECT_EQ(lib_.AddImplant(&zero), 0);
  ImplantRecord thirty = Implant(L"A", L"4.1", L"M30", 30);
  EXPECT_EQ(lib_.AddImplant(&thirty), 0);
}

// A damaged store brought in: its implants of no body (a size 0 or less, beyond the 30 mm of
// the user-implant dialog) are left out one by one (3) and the others come in.
TEST_F(ImplantLibTest, AnImportedStoreLeavesOutImplantsOfNoBody) {
  const fs::path other = scratch_.Path() / "other";
  fs::create_directory(other);
  ASSERT_TRUE(CreateEmptyLibraryStore(Wide(other)));
  {
    // The block closes the source library before SQLite opens its store file directly below.
    CImplantLib source;
    ASSERT_EQ(source.Open(Wide(other) + L"/"), 0);
    // A box of the rows' sizes: 4.1 mm across, 10 mm along z.
    std::vector<StlFacet> box = UnitCubeFacets();
    // Floats 0 to 2 are the normal and stay as they are; stretching along the axes does not turn
    // it. Of the corner values, indexes 5, 8 and 11 have remainder 2 and are the z values, which
    // grow to 10; the others grow to 4.1.
    for (StlFacet& facet : box)
      for (int i = 3; i < 12; ++i) facet[i] *= i % 3 == 2 ? 10.0f : 4.1f;
    for (const wchar_t* model : {L"B-1", L"B-2", L"B-3", L"B-4"}) {
      ImplantRecord r =
          Implant(L"Beta", L"4.1", model, 10, Model("model.stl", AsciiStlText(box, "m")));
      ASSERT_EQ(source.AddImplant(&r), 0);
    }
  }
  {
    sqlite3* db = nullptr;
    // The rows are edited behind the library's back because AddImplant would refuse a diameter of
    // 40.
    ASSERT_EQ(sqlite3_open((other / kLibraryStoreName).string().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "UPDATE ImplantT SET ImplantLength=0, ApicalDiameter=0 WHERE ModelNumber='B-2';"
                           "UPDATE ImplantT SET OcclusalDiameter=40 WHERE ModelNumber='B-3';",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  // Here 3 tells that something was left out, not that nothing came in: B-1 and B-4 are listed
  // afterwards.
  EXPECT_EQ(lib_.ImportLibraryFolder(Wide(other) + L"/"), 3);
  EXPECT_EQ(Models(Search()), (std::vector<std::wstring>{L"B-1", L"B-4"}));
}

TEST_F(ImplantLibTest, NamesAreTrimmedInTheCallersRecordAndFoundIgnoringCase) {
  ManufacturerRecord brand{0, L"  Nordic Dental \t"};
  ASSERT_EQ(lib_.FindOrAddManufacturer(&brand), 0);
  EXPECT_EQ(brand.ManufacturerName, L"Nordic Dental");
  // The same brand in capitals must find the first row and return its ID, not add a second brand.
  ManufacturerRecord again{0, L"NORDIC DENTAL"};
  ASSERT_EQ(lib_.FindOrAddManufacturer(&again), 0);
  EXPECT_EQ(again.ManufacturerID, brand.ManufacturerID);

  // The line's brand is given by name alone, in small letters with a blank at the end. It has to
  // be trimmed and matched like a brand looked up directly, which is why one brand is listed
  // below.
  ProductLineRecord line{0, L" 4.1 ", {0, L"nordic dental "}};
  ASSERT_EQ(lib_.FindOrAddProductLine(&line), 0);
  EXPECT_EQ(line.ProductLineName, L"4.1");
  EXPECT_EQ(line.Manufacturer.ManufacturerID, brand.ManufacturerID);
  int count = 0;
  ManufacturerRecord* brands = nullptr;
  ASSERT_EQ(lib_.ListManufacturers(count, brands), 0);
  ASSERT_EQ(count, 1);
  // The spelling first stored stays; later lookups in another case do not rewrite it.
  EXPECT_EQ(brands[0].ManufacturerName, L"Nordic Dental");
}

TEST_F(ImplantLibTest, AddingCopiesTheModelAndWritesBackEveryId) {
  const fs::path source = Model("m1.stl", "first model");
  ImplantRecord r = Implant(L"Brand", L"4.1", L" M-10 ", 10, source);
  ASSERT_EQ(lib_.AddImplant(&r), 0);
  EXPECT_EQ(r.ModelNumber, L"M-10");
  EXPECT_GT(r.ImplantID, 0);
  EXPECT_GT(r.ProductLine.ProductLineID, 0);
  EXPECT_GT(r.ProductLine.Manufacturer.ManufacturerID, 0);
  // The model's place is made of the three IDs, brand, line and implant, with no extension. It
  // follows from the row alone, so names with odd characters do not reach the file system.
  const std::wstring expected = lib_.GetDataFolder() +
                                std::to_wstring(r.ProductLine.Manufacturer.ManufacturerID) + L"/" +
                                std::to_wstring(r.ProductLine.ProductLineID) + L"/" +
                                std::to_wstring(r.ImplantID);
  // The caller gave the path of the source file and gets back the path of the library's copy.
  EXPECT_EQ(r.DataFilepath, expected);
  EXPECT_EQ(ReadFile(r.DataFilepath), "first model");

  const auto rows = Search();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].DataFilepath, expected);
  EXPECT_EQ(rows[0].ImplantColor, 0x00336699);
  EXPECT_DOUBLE_EQ(rows[0].OcclusalDiameter, 4.1);
  EXPECT_EQ(rows[0].ProductLine.Manufacturer.ManufacturerName, L"Brand");
}

TEST_F(ImplantLibTest, SameBrandLineAndModelOverwritesTheRowAndItsModel) {
  ImplantRecord first = Implant(L"Brand", L"4.1", L"m-10", 10, Model("a.stl", "old"));
  ASSERT_EQ(lib_.AddImplant(&first), 0);
  // Brand and model differ from the stored ones in case alone, so this is the same implant. Its ID
  // is kept, and with it the path of its model file, whose content is replaced.
  ImplantRecord second = Implant(L"BRAND", L"4.1", L"M-10", 11.5, Model("b.stl", "new"));
  second.ImplantColor = 0x0000ff00;
  ASSERT_EQ(lib_.AddImplant(&second), 0);
  EXPECT_EQ(second.ImplantID, first.ImplantID);
  const auto rows = Search();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_DOUBLE_EQ(rows[0].ImplantLength, 11.5);
  EXPECT_EQ(rows[0].ImplantColor, 0x0000ff00);
  EXPECT_EQ(ReadFile(second.DataFilepath), "new");
}

TEST_F(ImplantLibTest, EmptyModelPathStoresTheRowWithoutAFile) {
  ImplantRecord r = Implant(L"Brand", L"4.1", L"NoFile");
  ASSERT_EQ(lib_.AddImplant(&r), 0);
  EXPECT_TRUE(r.DataFilepath.empty());
  EXPECT_EQ(Search().size(), 1u);
  // No model file is made, but the folder of its brand and line is.
  EXPECT_FALSE(fs::exists(lib_.ModelFilePath(r.ProductLine.Manufacturer.ManufacturerID,
                                             r.ProductLine.ProductLineID, r.ImplantID)));
  EXPECT_TRUE(fs::is_directory(fs::path(lib_.GetDataFolder()) /
                               std::to_wstring(r.ProductLine.Manufacturer.ManufacturerID) /
                               std::to_wstring(r.ProductLine.ProductLineID)));
}

TEST_F(ImplantLibTest, TheLibrarysOwnModelFileIsNotCopiedOntoItself) {
  ImplantRecord r = Implant(L"Brand", L"4.1", L"M1", 10, Model("m.stl", "kept"));
  ASSERT_EQ(lib_.AddImplant(&r), 0);
  // Again from the library's own file, named through a link: the same file.
  const fs::path link = scratch_.Path() / "link";
  // Comparing the path texts would not show that the link and the stored model are one file. A
  // copy would then open its own source for writing and empty it.
  fs::create_symlink(r.DataFilepath, link);
  ImplantRecord again = r;
  again.DataFilepath = link.wstring();
  ASSERT_EQ(lib_.AddImplant(&again), 0);
  EXPECT_EQ(ReadFile(r.DataFilepath), "kept");
  // The same again with the plain path, where the two texts are equal.
  again.DataFilepath = r.DataFilepath;
  ASSERT_EQ(lib_.AddImplant(&again), 0);
  EXPECT_EQ(ReadFile(r.DataFilepath), "kept");
}

// Names must reach SQL as values, not as part of the statement or as a LIKE pattern. A quote would
// end a literal early, "_" would match any one character and "%" any text.
TEST_F(ImplantLibTest, QuotesPercentAndUnderscoreAreOrdinaryCharacters) {
  ImplantRecord quoted = Implant(L"O'Brien Implants", L"4'1", L"Model 'X'");
  ASSERT_EQ(lib_.AddImplant(&quoted), 0);
  ImplantRecord axb = Implant(L"Brand", L"4.1", L"AxB", 10, Model("axb", "AxB model"));
  ImplantRecord a_b = Implant(L"Brand", L"4.1", L"A_B", 12, Model("a_b", "A_B model"));
  ImplantRecord percent = Implant(L"Brand", L"4.1", L"%", 14);
  for (ImplantRecord* r : {&axb, &a_b, &percent}) ASSERT_EQ(lib_.AddImplant(r), 0);
  // The set drops repeats, so four entries mean four separate rows.
  std::set<int> ids = {quoted.ImplantID, axb.ImplantID, a_b.ImplantID, percent.ImplantID};
  EXPECT_EQ(ids.size(), 4u);  // "A_B" did not overwrite "AxB", "%" matched nothing else
  EXPECT_EQ(ReadFile(axb.DataFilepath), "AxB model");
  EXPECT_EQ(Models(Search(0, 0, 0, 0, 0, 0, L"", L"o'brien implants")),
            std::vector<std::wstring>{L"Model 'X'"});
  // As a pattern "%" would find every brand; as plain text it names none, since here it is a model
  // number. In the same way "4_1" must not find the line "4.1".
  EXPECT_TRUE(Search(0, 0, 0, 0, 0, 0, L"", L"%").empty());
  EXPECT_TRUE(Search(0, 0, 0, 0, 0, 0, L"4_1").empty());

  ImplantRecord deleteUnderscore;
  // Taken as a pattern, A_B would also match AxB, which was added earlier, and the wrong implant
  // would go.
  deleteUnderscore.ModelNumber = L"A_B";
  ASSERT_EQ(lib_.DeleteImplant(&deleteUnderscore), 0);
  const auto left = Models(Search(0, 0, 0, 0, 0, 0, L"", L"Brand"));
  // "%" comes before "AxB" although it was added later and is longer: the rows are sorted by model
  // number.
  EXPECT_EQ(left, (std::vector<std::wstring>{L"%", L"AxB"}));
}

// The six bounds are a lower and an upper one for occlusal diameter, apical diameter and length,
// in that order. Both ends count as inside: the apical range 3.6 to 3.8 finds the implants of
// exactly 3.6 and 3.8. A bound of 0 or less sets no condition, and all conditions given must hold
// together.
TEST_F(ImplantLibTest, SearchConditions) {
  struct Row {
    const wchar_t *brand, *line, *model;
    double occlusal, apical, length;
  } rows[] = {{L"Alpha", L"3.5", L"A-08", 3.5, 3.0, 8},
              {L"Alpha", L"4.1", L"A-10", 4.1, 3.6, 10},
              {L"Beta", L"4.1", L"B-12", 4.1, 3.8, 12},
              {L"Beta", L"5.0", L"B-14", 5.0, 4.2, 14}};
  for (const Row& row : rows) {
    ImplantRecord r = Implant(row.brand, row.line, row.model, row.length);
    r.OcclusalDiameter = row.occlusal;
    r.ApicalDiameter = row.apical;
    ASSERT_EQ(lib_.AddImplant(&r), 0);
  }
  struct {
    const char* what;
    double bounds[6];
    const wchar_t* line;
    const wchar_t* brand;
    std::vector<std::wstring> models;
  } cases[] = {
      {"no condition", {0, 0, 0, 0, 0, 0}, L"", L"", {L"A-08", L"A-10", L"B-12", L"B-14"}},
      {"occlusal from", {4.1, 0, 0, 0, 0, 0}, L"", L"", {L"A-10", L"B-12", L"B-14"}},
      {"occlusal up to", {0, 4.1, 0, 0, 0, 0}, L"", L"", {L"A-08", L"A-10", L"B-12"}},
      {"apical range", {0, 0, 3.6, 3.8, 0, 0}, L"", L"", {L"A-10", L"B-12"}},
      {"length range", {0, 0, 0, 0, 9, 12.5}, L"", L"", {L"A-10", L"B-12"}},
      {"negative is no condition", {-1, -1, -1, -1, -1, -1}, L"", L"", {L"A-08", L"A-10", L"B-12", L"B-14"}},
      {"product line", {0, 0, 0, 0, 0, 0}, L" 4.1 ", L"", {L"A-10", L"B-12"}},
      {"line and brand", {0, 0, 0, 0, 0, 0}, L"4.1", L"beta", {L"B-12"}},
      {"brand and length", {0, 0, 0, 0, 13, 0}, L"", L"Beta", {L"B-14"}},
      {"nothing matches", {6, 0, 0, 0, 0, 0}, L"", L"", {}},
  };
  for (const auto& c : cases) {
    const auto found = Search(c.bounds[0], c.bounds[1], c.bounds[2], c.bounds[3], c.bounds[4],
                              c.bounds[5], c.line, c.brand);
    EXPECT_EQ(Models(found), c.models) << c.what;
  }
  int count = 0;
  ProductLineRecord* lines = nullptr;
  // The brand is trimmed and matched ignoring case here too, and gives its own two lines.
  ASSERT_EQ(lib_.ListProductLines(count, lines, L" BETA"), 0);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(lines[0].ProductLineName, L"4.1");
  EXPECT_EQ(lines[1].ProductLineName, L"5.0");
  EXPECT_EQ(lines[1].Manufacturer.ManufacturerName, L"Beta");
  ASSERT_EQ(lib_.ListProductLines(count, lines), 0);
  // Four and not three: Alpha and Beta each have a line called 4.1, and these are separate rows.
  EXPECT_EQ(count, 4);
}

TEST_F(ImplantLibTest, DeletingTheLastImplantRemovesItsLineAndBrand) {
  ImplantRecord keep = Implant(L"Alpha", L"4.1", L"K");
  ImplantRecord gone = Implant(L"Beta", L"5.0", L"G", 12, Model("g", "g"));
  ASSERT_EQ(lib_.AddImplant(&keep), 0);
  ASSERT_EQ(lib_.AddImplant(&gone), 0);

  ImplantRecord noMatch;
  noMatch.ModelNumber = L"Z";
  // A delete that matches nothing counts as success and leaves the rows alone.
  EXPECT_EQ(lib_.DeleteImplant(&noMatch), 0);
  EXPECT_EQ(Search().size(), 2u);

  ImplantRecord byId;  // empty model: any model, with this ID
  byId.ImplantID = gone.ImplantID;
  ASSERT_EQ(lib_.DeleteImplant(&byId), 0);
  EXPECT_EQ(Models(Search()), std::vector<std::wstring>{L"K"});
  // Deleting the row also deletes its model file.
  EXPECT_FALSE(fs::exists(gone.DataFilepath));
  int count = 0;
  ManufacturerRecord* brands = nullptr;
  ASSERT_EQ(lib_.ListManufacturers(count, brands), 0);
  // Beta had no other implant, so its brand and its line went with it; Alpha keeps both.
  ASSERT_EQ(count, 1);
  EXPECT_EQ(brands[0].ManufacturerName, L"Alpha");
  ProductLineRecord* lines = nullptr;
  ASSERT_EQ(lib_.ListProductLines(count, lines), 0);
  EXPECT_EQ(count, 1);
}

TEST_F(ImplantLibTest, DeletingByModelNumberRemovesOnlyTheFirstRowAndItsOwnFile) {
  ImplantRecord first = Implant(L"Alpha", L"4.1", L"Twin", 10, Model("1", "one"));
  ImplantRecord second = Implant(L"Beta", L"4.1", L"Twin", 10, Model("2", "two"));
  ASSERT_EQ(lib_.AddImplant(&first), 0);
  ASSERT_EQ(lib_.AddImplant(&second), 0);
  ImplantRecord byModel;  // no IDs: the row's own IDs name the file
  // The search ignores case, so "twin" fits both implants, of which the first added goes. The file
  // to delete must be found by that row's IDs, since the record has none of its own.
  byModel.ModelNumber = L"twin";
  ASSERT_EQ(lib_.DeleteImplant(&byModel), 0);
  const auto left = Search();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].ImplantID, second.ImplantID);
  EXPECT_FALSE(fs::exists(first.DataFilepath));
  EXPECT_TRUE(fs::exists(second.DataFilepath));
}

// A model's path is made of IDs, so an ID given twice could tie a new implant to an old file.
// SQLite by default may hand out the highest row number again once its row is deleted, so the
// store has to remember the numbers it has used. Deleting the last implant also removed its line
// and brand, so all three IDs are new.
TEST_F(ImplantLibTest, IdsOfDeletedRowsNeverComeBack) {
  ImplantRecord a = Implant(L"Alpha", L"4.1", L"A");
  ASSERT_EQ(lib_.AddImplant(&a), 0);
  ImplantRecord del;
  del.ImplantID = a.ImplantID;
  ASSERT_EQ(lib_.DeleteImplant(&del), 0);
  ImplantRecord b = Implant(L"Alpha", L"4.1", L"A");
  ASSERT_EQ(lib_.AddImplant(&b), 0);
  EXPECT_GT(b.ImplantID, a.ImplantID);
  EXPECT_GT(b.ProductLine.ProductLineID, a.ProductLine.ProductLineID);
  EXPECT_GT(b.ProductLine.Manufacturer.ManufacturerID, a.ProductLine.Manufacturer.ManufacturerID);
}

TEST_F(ImplantLibTest, ADamagedStoreNeverReplacesTheGoodBackup) {
  ImplantRecord r = Implant(L"Alpha", L"4.1", L"A");
  ASSERT_EQ(lib_.AddImplant(&r), 0);
  // Closed first, so that the next opening reads a finished store file and lib_ does not hold it
  // while it is overwritten.
  lib_.Close();
  {
    CImplantLib reopen;  // backs up the store holding implant A
    ASSERT_EQ(reopen.Open(Wide(folder_)), 0);
  }
  const std::string goodBackup = ReadFile(folder_ / kLibraryBackupName);
  // Plain text in place of the store. The opening has to check the store before it copies it to
  // the backup; in the other order the one good copy would be lost.
  WriteFile(folder_ / kLibraryStoreName, std::string(4096, 'x'));
  CImplantLib damaged;
  EXPECT_EQ(damaged.Open(Wide(folder_)), 1);
  EXPECT_FALSE(damaged.IsOpen());
  EXPECT_EQ(ReadFile(folder_ / kLibraryBackupName), goodBackup);
}

namespace {

/// Runs SQL on a library's store file as another program would; false on an SQLite error.
bool RunOnStore(const fs::path& folder, const std::string& sql) {
  sqlite3* db = nullptr;
  const bool opened = sqlite3_open((folder / kLibraryStoreName).string().c_str(), &db) == SQLITE_OK;
  const bool ran = opened && sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  // sqlite3_open normally gives a handle even when it fails, so the close is needed in both cases;
  // closing a null handle does nothing.
  sqlite3_close(db);
  return ran;
}

/// The one number the query gives on the store file; -1 on an SQLite error.
int CountOnStore(const fs::path& folder, const std::string& query) {
  // Stays at -1 unless the query delivers a row, so a missing table or a store that cannot be read
  // is told apart from a count of 0.
  int count = -1;
  sqlite3* db = nullptr;
  if (sqlite3_open((folder / kLibraryStoreName).string().c_str(), &db) == SQLITE_OK)
    sqlite3_exec(db, query.c_str(), [](void* count, int, char** values, char**) {
      *static_cast<int*>(count) = std::atoi(values[0]);
      // Any other value would make SQLite stop the query with an error.
      return 0;
    }, &count, nullptr);
  sqlite3_close(db);
  return count;
}

/// What a merge killed after its commit leaves in a library of one implant: a new model staged
/// beside the implant's (IDs 1/1/1), noted in the store by `notes` (SQL run on the store file).
struct KilledMerge {
  // The implant's model file, and beside it the new model waiting under the same name with
  // ".merging" added.
  fs::path model, staged;
  // What the two files held when the state was made, to tell afterwards whether they were left
  // alone or the new one was moved in.
  std::string oldBytes, newBytes;
};

// Makes a library of one implant through the normal calls and closes it, then writes the staged
// file and the notes by hand. The source's bytes must differ from the plain cube staged here, or a
// test could not see which model is in place; the callers add "old" to theirs.
KilledMerge MakeKilledMerge(const fs::path& folder, const fs::path& source,
                            const std::string& notes) {
  fs::create_directories(folder);
  EXPECT_TRUE(CreateEmptyLibraryStore(Wide(folder)));
  KilledMerge merge;
  {
    CImplantLib lib;
    EXPECT_EQ(lib.Open(Wide(folder) + L"/"), 0);
    ImplantRecord r = Implant(L"Alpha", L"4.1", L"A", 10, source);
    EXPECT_EQ(lib.AddImplant(&r), 0);
    merge.model = r.DataFilepath;
  }
  // The notes name the model as 1/1/1. Should the first implant of a new store get other IDs, they
  // would point at nothing and the tests built on them would prove nothing.
  EXPECT_EQ(merge.model, folder / "data" / "1" / "1" / "1");
  merge.staged = merge.model.string() + ".merging";
  merge.oldBytes = ReadFile(merge.model);
  merge.newBytes = BinaryStlBytes(UnitCubeFacets(), 12);
  WriteFile(merge.staged, merge.newBytes);
  // The add left the notes' table empty; the merge's notes are made anew.
  EXPECT_TRUE(RunOnStore(folder, "DROP TABLE IF EXISTS StagedModelT;" + notes)) << notes;
  return merge;
}

}  // namespace

// Stores a crafted file turns against the opening: a trigger that fires at the opening's DELETE
// of the notes of a killed merge (here emptying the library), whatever the case of the notes'
// name or how its kind is written; the notes as a view, a view of any other name. The opening
// refuses them, says why and touches nothing.
TEST_F(ImplantLibTest, AStoreWithATriggerOrWithNotesThatAreNoTableIsRefusedUntouched) {
  // The added "old" sets the implant's model apart from the staged one, which is the same cube
  // without it.
  const fs::path source = Model("model.stl", BinaryStlBytes(UnitCubeFacets(), 12) + "old");
  const struct {
    const char* name;
    std::string notes;
  } cases[] = {
      {"trigger on the notes",
       "CREATE TABLE StagedModelT (ModelPath TEXT NOT NULL);"
       "INSERT INTO StagedModelT VALUES ('1/1/1');"
       "CREATE TRIGGER wipe AFTER DELETE ON StagedModelT BEGIN DELETE FROM ImplantT; END;"},
      {"trigger on the notes named in small letters",
       "CREATE TABLE stagedmodelt (ModelPath TEXT NOT NULL);"
       "INSERT INTO stagedmodelt VALUES ('1/1/1');"
       "CREATE TRIGGER wipe BEFORE DELETE ON stagedmodelt BEGIN DELETE FROM ImplantT; END;"},
      {"trigger elsewhere",
       "CREATE TABLE StagedModelT (ModelPath TEXT NOT NULL);"
       "INSERT INTO StagedModelT VALUES ('1/1/1');"
       "CREATE TRIGGER wipe AFTER UPDATE ON ManufacturerT BEGIN DELETE FROM ImplantT; END;"},
      {"notes as a view", "CREATE VIEW StagedModelT AS SELECT '1/1/1' AS ModelPath;"},
      // SQLite reads the statement, not the kind: this one still fires.
      {"trigger of a kind written in capitals",
       "CREATE TABLE StagedModelT (ModelPath TEXT NOT NULL);"
       "INSERT INTO StagedModelT VALUES ('1/1/1');"
       "CREATE TRIGGER wipe AFTER DELETE ON StagedModelT BEGIN DELETE FROM ImplantT; END;"
       "PRAGMA writable_schema=ON; UPDATE sqlite_master SET type='TRIGGER' WHERE name='wipe';"},
      {"view of another name", "CREATE VIEW Brands AS SELECT ManufacturerName FROM ManufacturerT;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = scratch_.Path() / c.name;
    const KilledMerge merge = MakeKilledMerge(folder, source, c.notes);
    // Read after the notes are written and before the opening, so any difference later comes from
    // the opening.
    const std::string store = ReadFile(folder / kLibraryStoreName);
    CImplantLib lib;
    // The refusal has to come before the opening handles the notes, for the delete that clears
    // them is what would set off the trigger.
    EXPECT_EQ(lib.Open(Wide(folder) + L"/"), 1);
    EXPECT_FALSE(lib.IsOpen());
    // A damaged store also answers 1; the reason kept by the library tells the two apart.
    EXPECT_EQ(lib.LastFailure(), CImplantLib::Failure::RunsOwnSql);
    // Would be 0 had the trigger run, since it empties ImplantT.
    EXPECT_EQ(CountOnStore(folder, "SELECT COUNT(*) FROM ImplantT"), 1);
    // Compared whole, not printed: a store is kilobytes.
    EXPECT_TRUE(ReadFile(folder / kLibraryStoreName) == store) << "the store changed";
    EXPECT_TRUE(ReadFile(merge.model) == merge.oldBytes) << "the model changed";
    EXPECT_TRUE(ReadFile(merge.staged) == merge.newBytes) << "the staged model changed";
  }
}

// SQLite finds a table whatever the case of its name, and so does the opening: the notes of a
// killed merge under another case still move its committed model in.
TEST_F(ImplantLibTest, NotesNamedInAnotherCaseMoveTheCommittedModelIn) {
  const fs::path folder = scratch_.Path() / "other case";
  const KilledMerge merge = MakeKilledMerge(
      folder, Model("model.stl", BinaryStlBytes(UnitCubeFacets(), 12) + "old"),
      "CREATE TABLE stagedMODELt (ModelPath TEXT NOT NULL);"
      "INSERT INTO stagedMODELt VALUES ('1/1/1');");
  CImplantLib lib;
  ASSERT_EQ(lib.Open(Wide(folder) + L"/"), 0);
  // The file now holds the staged bytes and the ".merging" file is gone: the model was moved into
  // place, not copied.
  EXPECT_TRUE(ReadFile(merge.model) == merge.newBytes) << "the staged model is not in place";
  EXPECT_FALSE(fs::exists(merge.staged));
  EXPECT_EQ(CountOnStore(folder, "SELECT COUNT(*) FROM ImplantT"), 1);
  // Finished: the notes are dropped.
  EXPECT_EQ(CountOnStore(folder, "SELECT COUNT(*) FROM StagedModelT"), 0);
}

// An implant added on its own and killed once its rows were committed, before its model file
// moved in: the next opening moves the model in, a new implant's as a replacing add's (whose new
// sizes then go with the new model, not the old one). Killed before the commit, the library is
// as it was. Either way no staged file and no note is left.
TEST_F(ImplantLibTest, AnAddKilledBeforeItsModelMovedInLosesNoModel) {
  using Step = CImplantLib::MergeStep;
  // The two endings are of equal length, so the files match in size and can be told apart by
  // content alone.
  const std::string oldBytes = BinaryStlBytes(UnitCubeFacets(), 12) + "old";
  const std::string newBytes = BinaryStlBytes(UnitCubeFacets(), 12) + "new";
  const fs::path oldModel = Model("old.stl", oldBytes), newModel = Model("new.stl", newBytes);
  // Each model number with its length and which model its file holds.
  using Listing = std::map<std::wstring, std::pair<double, std::string>>;
  // Names the content of a model file: a missing or empty file is "no model", and bytes that are
  // neither of the two, such as a half-written copy, are "other".
  const auto modelOf = [&](const std::wstring& file) -> std::string {
    const std::string bytes = ReadFile(file);
    if (bytes.empty()) return "no model";
    return bytes == oldBytes ? "old" : bytes == newBytes ? "new" : "other";
  };
  const Listing before = {{L"A", {10, "old"}}};
  const struct {
    const char* name;
    const wchar_t* model;  ///< added at 12 mm; "A" is the library's implant: the add replaces it
    // The step of the add at which the child process kills itself.
    Step step;
    Listing after;
  } cases[] = {
      {"new implant, after the commit", L"B", Step::Committed,
       {{L"A", {10, "old"}}, {L"B", {12, "new"}}}},
      {"replacing add, after the commit", L"A", Step::Committed, {{L"A", {12, "new"}}}},
      {"new implant, before the commit", L"B", Step::Staged, before},
      {"replacing add, before the commit", L"A", Step::Staged, before},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = EmptyLibrary(c.name);
    {
      CImplantLib lib;
      ASSERT_EQ(lib.Open(Wide(folder) + L"/"), 0);
      ImplantRecord first = Implant(L"Alpha", L"4.1", L"A", 10, oldModel);
      ASSERT_EQ(lib.AddImplant(&first), 0);
    }
    // The add runs in a child process so that it can be killed for real, while the test lives on
    // to look at what is left.
    const pid_t adder = fork();
    ASSERT_GE(adder, 0);
    if (adder == 0) {
      CImplantLib lib;
      // The child leaves through _exit here and below. A normal return would run the rest of the
      // test a second time, and the fixture's teardown would delete the scratch folder under the
      // parent.
      if (lib.Open(Wide(folder) + L"/") != 0) _exit(2);
      lib.WatchMergeSteps([&c](Step step, int) {
        // SIGKILL cannot be caught, so no destructor or rollback runs, just as when a program is
        // killed from outside.
        if (step == c.step) raise(SIGKILL);
      });
      ImplantRecord added = Implant(L"Alpha", L"4.1", c.model, 12, newModel);
      // Reached if the step never came up; the parent then sees a normal exit and fails the check
      // below.
      _exit(lib.AddImplant(&added));
    }
    int status = 0;
    ASSERT_EQ(waitpid(adder, &status, 0), adder);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the add was not killed";
    const auto staged = [&folder] {
      std::vector<fs::path> found;
      for (const auto& entry : fs::recursive_directory_iterator(folder / "data"))
        if (entry.path().extension() == ".merging") found.push_back(entry.path());
      return found;
    };
    // The staged file is there whether the kill came before or after the commit. This shows that
    // the next opening has something to settle, so finding no staged file afterwards means
    // something.
    ASSERT_EQ(staged().size(), 1u);

    CImplantLib lib;
    // This opening does the repair. A committed add has its note, and the model is moved in;
    // without a commit there is no note, and the staged file is discarded.
    ASSERT_EQ(lib.Open(Wide(folder) + L"/"), 0);
    int count = 0;
    ImplantRecord* first = nullptr;
    ASSERT_EQ(lib.SearchImplants(count, first, 0, 0, 0, 0, 0, 0), 0);
    Listing listed;
    for (int i = 0; i < count; ++i)
      listed[first[i].ModelNumber] = {first[i].ImplantLength, modelOf(first[i].DataFilepath)};
    // Length and model are compared together. For the replacing add, 12 mm with the old model
    // would be the mix to avoid: it is 12 with "new" after the commit and 10 with "old" before it.
    EXPECT_EQ(listed, c.after);
    EXPECT_TRUE(staged().empty());
    EXPECT_EQ(CountOnStore(folder, "SELECT COUNT(*) FROM StagedModelT"), 0);
  }
}

namespace {

/// Makes the store's table again with `clause` added to its definition, its rows kept.
void AddToDefinition(const fs::path& folder, const std::string& table, const std::string& clause) {
  // SQLite cannot add a constraint to an existing table, so the definition is read, rebuilt under
  // another name with the clause in it, filled and renamed. No connection of the library may be
  // open meanwhile. The ASSERT lines end this helper and not the calling test, which goes on after
  // a failure.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((folder / kLibraryStoreName).string().c_str(), &db), SQLITE_OK);
  std::string definition;
  sqlite3_exec(
      db, ("SELECT sql FROM sqlite_master WHERE name='" + table + "'").c_str(),
      [](void* out, int, char** values, char**) {
        *static_cast<std::string*>(out) = values[0];
        return 0;
      },
      &definition, nullptr);
  sqlite3_close(db);
  // The cutting below counts characters and is right only if the definition starts exactly like
  // this.
  ASSERT_EQ(definition.rfind("CREATE TABLE " + table + " (", 0), 0u) << definition;
  // "CREATE TABLE " has 13 characters, so for ImplantT the cut starts at 21, at the " (" after the
  // name, and runs up to the last closing bracket, which is left out. The clause and a new bracket
  // then follow.
  definition = "CREATE TABLE Remade" +
               definition.substr(13 + table.size(), definition.rfind(')') - 13 - table.size());
  // The clause adds a rule and no column, so SELECT * still fits the new table column by column.
  ASSERT_TRUE(RunOnStore(folder, definition + clause + "); INSERT INTO Remade SELECT * FROM " +
                                     table + "; DROP TABLE " + table +
                                     "; ALTER TABLE Remade RENAME TO " + table + ";"));
}

}  // namespace

// A conflict rule of the store's own never deletes the library's rows nor drops a write unseen:
// a second line of a brand allowed one, a second implant of a colour allowed once (added, or
// overwritten with it). The write is refused and every row stays as it was.
TEST_F(ImplantLibTest, AStoresOwnConflictRuleNeitherDeletesRowsNorDropsAWrite) {
  const struct {
    const char* name;
    const char* table;
    const char* clause;
    // The line and model number of the write that breaks the rule. Model A is already stored, so
    // there the write overwrites a row; model C is new.
    const wchar_t *line, *model;
  } cases[] = {
      {"new line", "ProductLineT", ", UNIQUE (ManufacturerID) ON CONFLICT REPLACE", L"5.0", L"C"},
      {"new implant", "ImplantT", ", UNIQUE (ImplantColor) ON CONFLICT REPLACE", L"4.1", L"C"},
      {"implant overwritten", "ImplantT", ", UNIQUE (ImplantColor) ON CONFLICT REPLACE", L"4.1",
       L"A"},
      {"new implant dropped", "ImplantT", ", UNIQUE (ImplantColor) ON CONFLICT IGNORE", L"4.1",
       L"C"},
      {"overwrite dropped", "ImplantT", ", UNIQUE (ImplantColor) ON CONFLICT IGNORE", L"4.1", L"A"},
  };
  // Lists line, model and colour of each implant in one text, so a lost row, a changed row and a
  // new one all show in the comparison.
  const auto rows = [](CImplantLib& lib) {
    int count = 0;
    ImplantRecord* first = nullptr;
    std::vector<std::wstring> listed;
    EXPECT_EQ(lib.SearchImplants(count, first, 0, 0, 0, 0, 0, 0), 0);
    for (int i = 0; i < count; ++i)
      listed.push_back(first[i].ProductLine.ProductLineName + L"/" + first[i].ModelNumber + L"/" +
                       std::to_wstring(first[i].ImplantColor));
    return listed;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = EmptyLibrary(c.name);
    {
      CImplantLib lib;
      ASSERT_EQ(lib.Open(Wide(folder) + L"/"), 0);
      // A gets colour 1 and B colour 2; the write below uses B's colour.
      for (const auto& [model, colour] : {std::pair{L"A", 1}, std::pair{L"B", 2}}) {
        ImplantRecord r = Implant(L"Alpha", L"4.1", model);
        r.ImplantColor = colour;
        ASSERT_EQ(lib.AddImplant(&r), 0);
      }
    }
    AddToDefinition(folder, c.table, c.clause);
    CImplantLib lib;
    ASSERT_EQ(lib.Open(Wide(folder) + L"/"), 0);
    const std::vector<std::wstring> before = rows(lib);
    // The remade table kept both rows, so a row missing later was lost in the write.
    ASSERT_EQ(before.size(), 2u);
    ImplantRecord write = Implant(L"Alpha", c.line, c.model);
    // Colour 2 is B's. Under REPLACE, SQLite would delete B to make room; under IGNORE it would
    // skip the write and still report success. In the "new line" case the clash is the brand's
    // second line, 5.0, which under REPLACE would push out 4.1.
    write.ImplantColor = 2;
    // Any code but 0 will do: what matters is that the caller learns the write did not happen.
    EXPECT_NE(lib.AddImplant(&write), 0);
    EXPECT_EQ(rows(lib), before);
  }
}

// An add the store refuses after its maker and line were new (a store that keys its implants by
// model number, and the model number is another maker's) writes nothing: no maker, no line, no
// model file, and the caller's record is as it was. The store's add that follows gets the IDs a
// first one would.
TEST_F(ImplantLibTest, AnAddRefusedMidwayWritesNothing) {
  const fs::path source = Model("model.stl", "a model");
  ImplantRecord first = Implant(L"Alpha", L"4.1", L"A-1", 10, source);
  ASSERT_EQ(lib_.AddImplant(&first), 0);
  lib_.Close();
  // Model number A-1 is Alpha's, so Beta's A-1 fails at the implant's row, after its brand and
  // line have gone in. That puts the failure in the middle of the add.
  AddToDefinition(folder_, "ImplantT", ", UNIQUE (ModelNumber)");
  ASSERT_EQ(lib_.Open(Wide(folder_) + L"/"), 0);
  // The model files as a set of paths; folders are left out, so an empty folder does not count as
  // a trace of the refused add.
  const auto files = [this] {
    std::set<fs::path> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder_ / "data"))
      if (entry.is_regular_file()) found.insert(entry.path());
    return found;
  };
  const std::set<fs::path> before = files();

  // The blanks round the names are there on purpose: an add that succeeds trims them in the
  // caller's record, so finding them afterwards shows that the record was not touched.
  const ImplantRecord given = Implant(L" Beta ", L" 5.0 ", L"A-1", 12, source);
  ImplantRecord refused = given;
  EXPECT_EQ(lib_.AddImplant(&refused), 1);
  // Counted through a connection of its own, which sees committed rows alone: a brand left in the
  // store by a partial commit would make this 2.
  EXPECT_EQ(CountOnStore(folder_, "SELECT COUNT(*) FROM ManufacturerT"), 1);
  EXPECT_EQ(CountOnStore(folder_, "SELECT COUNT(*) FROM ProductLineT"), 1);
  EXPECT_EQ(CountOnStore(folder_, "SELECT COUNT(*) FROM ImplantT"), 1);
  EXPECT_EQ(files(), before);
  EXPECT_EQ(refused.ProductLine.Manufacturer.ManufacturerName, L" Beta ");
  EXPECT_EQ(refused.ProductLine.Manufacturer.ManufacturerID, 0);
  EXPECT_EQ(refused.ProductLine.ProductLineID, 0);
  EXPECT_EQ(refused.ImplantID, 0);
  EXPECT_EQ(refused.DataFilepath, given.DataFilepath);

  ImplantRecord next = Implant(L"Beta", L"5.0", L"B-1", 12, source);
  ASSERT_EQ(lib_.AddImplant(&next), 0);
  // The IDs are 2, not 3: undoing the refused add also gave back the numbers it had drawn. This
  // does not go against IDs staying unique, since those rows were never committed.
  EXPECT_EQ(next.ProductLine.Manufacturer.ManufacturerID, 2);
  EXPECT_EQ(next.ProductLine.ProductLineID, 2);
  EXPECT_EQ(next.ImplantID, 2);
  EXPECT_EQ(ReadFile(next.DataFilepath), "a model");
}

TEST_F(ImplantLibTest, TempFolderIsEmptiedUnderTheWorkFolder) {
  EXPECT_FALSE(lib_.ClearTempFolder());  // no work folder: nothing is touched
  lib_.SetWorkFolder(scratch_.Path().wstring());
  // A closing slash is added to the folder's name, so paths can be built by appending to it.
  EXPECT_EQ(lib_.GetWorkFolder(), scratch_.Path().wstring() + L"/");
  // The file lies one folder down, so the clearing has to go through subfolders too. The temp
  // folder itself must exist afterwards.
  fs::create_directories(scratch_.Path() / "temp" / "old");
  WriteFile(scratch_.Path() / "temp" / "old" / "f", "x");
  EXPECT_TRUE(lib_.ClearTempFolder());
  EXPECT_TRUE(fs::is_directory(scratch_.Path() / "temp"));
  EXPECT_TRUE(fs::is_empty(scratch_.Path() / "temp"));
}
