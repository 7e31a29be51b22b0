// The implant library dialog on the demo library: its lists in the order of the rows, the grid
// and the row it resolves to, the preview, the generic tube, the default implant in the
// settings, the row limit, and what the main window is told when it closes.
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <vtkNew.h>
#include <vtkPolyData.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>

#include "ImplantDialogRig.h"
#include "basics/CfgFile.h"
#include "basics/LanguageText.h"
#include "basics/StudyInfo.h"
#include "data/archive/SevenZipArchiver.h"
#include "data/mdb/SqliteHandles.h"
#include "implant/ImplantLibSchema.h"
#include "implant/StlFileIO.h"
#include "implant/vtkZeSTLReader.h"
#include "implant/ui/CImplantAddDlg.h"
#include "implant/ui/CImplantLibDlg.h"
#include "implant/ui/CImplantReplaceDlg.h"
#include "implant/ui/CZeDataGrid.h"
#include "platform/core/Paths.h"
#include "tools/StlFacets.h"

namespace {

using zect::zil::ImplantRecord;

/// A package's model file of a 3.3 x 9 mm implant (an import leaves out a file that is no STL
/// surface of its row's size).
const std::string kZetaModel = AsciiStlText(DemoImplantFacets(3.3, 3.0, 9), "zeta");

/// The facets with every corner scaled by the factor: a model written in another unit.
std::vector<StlFacet> Scaled(std::vector<StlFacet> facets, double factor) {
  for (StlFacet& facet : facets)
    for (int i = 3; i < 12; ++i) facet[i] = static_cast<float>(facet[i] * factor);
  return facets;
}

/// The interface texts of a language file of the sources, as a language switch sets them.
void UseLanguageFile(const char* file) {
  const char* source = std::getenv("TOLVANE_SOURCE_DIR");
  LanguageFilePath =
      plat::Utf8ToWide(std::string(source ? source : ".") + "/res/Config/Language/" + file);
}

void UseEnglishTexts() { UseLanguageFile("Tolvane_en.ini"); }

std::string ReadFileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteDefault(const std::wstring& config, const std::wstring& brand, const std::wstring& line,
                  const std::wstring& model) {
  CfgFile file(config);
  file.WriteString(CImplantLibDlg::kDefaultSection, L"IMPLANT_COMPANY_NAME", brand);
  file.WriteString(CImplantLibDlg::kDefaultSection, L"IMPLANT_COMPANY_PRODUCTLINE", line);
  file.WriteString(CImplantLibDlg::kDefaultSection, L"IMPLANT_COMPANY_MODEL", model);
}

std::vector<std::wstring> Items(const CImplantLibDlg& dialog, int comboId) {
  auto* combo = static_cast<QComboBox*>(dialog.GetDlgItem(comboId));
  std::vector<std::wstring> items;
  for (int i = 0; i < combo->count(); ++i) items.push_back(combo->itemText(i).toStdWString());
  return items;
}

std::wstring Current(const CImplantLibDlg& dialog, int comboId) {
  return static_cast<QComboBox*>(dialog.GetDlgItem(comboId))->currentText().toStdWString();
}

/// Picks an item of a list as the user does (the activation runs the refills).
void Pick(CImplantLibDlg& dialog, int comboId, const QString& text) {
  auto* combo = static_cast<QComboBox*>(dialog.GetDlgItem(comboId));
  const int index = combo->findText(text);
  ASSERT_GE(index, 0) << text.toStdString();
  combo->setCurrentIndex(index);
  emit combo->activated(index);
}

void ClickRow(CImplantLibDlg& dialog, int row) {
  QTableWidget* table = dialog.GetGrid()->GetGridWidget();
  table->scrollTo(table->model()->index(row - 1, 0));
  const QRect cell = table->visualRect(table->model()->index(row - 1, 0));
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
}

// Packs a library folder (its store and models) as the package an import reads.
bool PackLibrary(const std::filesystem::path& sevenZip, const std::filesystem::path& source,
                 const std::filesystem::path& package) {
  const std::string password = plat::WideToUtf8(StudyInfo.Settings.IMPLANT_PACKAGE_PASSWORD);
  return SevenZipArchiver(sevenZip)
             .Run({"a", "-t7z", "-mhe=on", "-p" + password, "-bd", "--", package.string(),
                   zect::zil::kLibraryStoreName, "data"},
                  source)
             .exitCode == 0;
}

class ImplantLibDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseEnglishTexts();
    StudyInfo.Settings.IMPLANT_LINE_LENGTH = 3;
  }
  /// Runs the dialog modally; inside runs while it is open, then, unless inside ended it, the
  /// dialog is closed with its close box.
  int RunOpen(CImplantLibDlg& dialog, const std::function<void()>& inside) {
    QTimer::singleShot(0, &dialog, [&] {
      const int chosenBefore = main_.chosen;
      inside();
      // Closing tells the main window: a dialog that did so has ended.
      if (plat::test::WaitUntil([&] { return main_.chosen > chosenBefore; }, 200)) return;
      plat::SendMessage(dialog.GetSafeHwnd(), WM_CLOSE, 0, 0);
    });
    return dialog.DoModal();
  }
  std::unique_ptr<CImplantLibDlg> MakeDialog() {
    auto dialog = std::make_unique<CImplantLibDlg>(install_.Root(), install_.Config(), &main_);
    dialog->MainWindow = &main_;
    return dialog;
  }
  /// A package of one new brand ("Zeta"), with its model file; storeSql is run on its store
  /// before it is packed.
  void PackOneNewBrand(const std::filesystem::path& sevenZip, const std::filesystem::path& package,
                       const std::string& storeSql = {}) {
    const std::filesystem::path source = install_.folder.Path() / (package.stem().string() + "-pkg");
    std::filesystem::create_directories(source);
    ASSERT_TRUE(zect::zil::CreateEmptyLibraryStore(source.wstring()));
    {
      zect::zil::CImplantLib library;
      ASSERT_EQ(library.Open(source.wstring()), 0);
      std::ofstream(source / "model.stl") << kZetaModel;
      ImplantRecord row;
      row.ProductLine.Manufacturer.ManufacturerName = L"Zeta";
      row.ProductLine.ProductLineName = L"3.3";
      row.ModelNumber = L"Z-1";
      row.OcclusalDiameter = 3.3;
      row.ApicalDiameter = 3.0;
      row.ImplantLength = 9;
      row.DataFilepath = (source / "model.stl").wstring();
      ASSERT_EQ(library.AddImplant(&row), 0);
    }
    if (!storeSql.empty()) {
      auto db = sqlite::Open((source / zect::zil::kLibraryStoreName).string(), SQLITE_OPEN_READWRITE);
      ASSERT_TRUE(db && sqlite::Execute(db.get(), storeSql, "test"));
    }
    ASSERT_TRUE(PackLibrary(sevenZip, source, package));
  }
  bool ChosenArrived(int count) {
    return plat::test::WaitUntil([&] { return main_.chosen == count; });
  }

  ScratchInstall install_;
  RecordingMainWindow main_;
};

TEST_F(ImplantLibDlgTest, ListsFollowTheRowsInModelOrderAndTheDefaultImplantIsChosen) {
  WriteDefault(install_.Config(), L"Nordic Implant", L"4.1", L"NI-4112");
  auto dialog = MakeDialog();
  EXPECT_EQ(dialog->GetDefaultImplant().ModelNumber, L"NI-4112");
  const int result = RunOpen(*dialog, [&] {
    EXPECT_EQ(Items(*dialog, CImplantLibDlg::kBrandId),
              (std::vector<std::wstring>{L"Atlas Dental", L"Nordic Implant"}));
    EXPECT_EQ(Current(*dialog, CImplantLibDlg::kBrandId), L"Nordic Implant");
    EXPECT_EQ(Items(*dialog, CImplantLibDlg::kDiameterId), (std::vector<std::wstring>{L"3.5", L"4.1"}));
    EXPECT_EQ(Current(*dialog, CImplantLibDlg::kDiameterId), L"4.1");
    EXPECT_EQ(dialog->GetShownRowCount(), 3);
    zect::zdg::CZeDataGrid* grid = dialog->GetGrid();
    EXPECT_EQ(grid->GetItemText(1, 0), L"NI-4110");
    EXPECT_EQ(grid->GetItemText(2, 1), L"12.00");
    EXPECT_EQ(grid->GetItemText(3, 3), L"4.1");
    EXPECT_EQ(grid->GetItemText(0, 0), L"Model");
    int row = 0, column = 0;
    grid->GetFocusCell(row, column);
    EXPECT_EQ(std::make_pair(row, column), std::make_pair(2, 0));
    const std::optional<ImplantRecord> chosen = dialog->GetGridSelectedImplant();
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->ModelNumber, L"NI-4112");
    EXPECT_TRUE(dialog->IsPreviewShown());
    for (int id : {CImplantLibDlg::kDeleteId, CImplantLibDlg::kAddToPlanId})
      EXPECT_TRUE(dialog->GetDlgItem(id)->isEnabled());

    // Another brand: its first product line and its first row.
    Pick(*dialog, CImplantLibDlg::kBrandId, QStringLiteral("Atlas Dental"));
    EXPECT_EQ(Items(*dialog, CImplantLibDlg::kDiameterId), (std::vector<std::wstring>{L"4.0", L"5.0"}));
    EXPECT_EQ(dialog->GetGridSelectedImplant()->ModelNumber, L"AD-4010");
  });
  EXPECT_EQ(result, IDCANCEL);
  // Cancel too tells the main window to take the implant over.
  EXPECT_TRUE(ChosenArrived(1));
}

// The dialog is kept between openings: each opening shows the grid's headers in the language
// the interface has then, as its other texts.
TEST_F(ImplantLibDlgTest, TheGridHeadersFollowALanguageSwitchBetweenOpenings) {
  struct {
    const char* file;
    std::vector<std::wstring> headers;
  } openings[] = {
      {"Tolvane_cn.ini", {L"型号", L"长度", L"颜色", L"直径"}},
      {"Tolvane_en.ini", {L"Model", L"Length", L"Colour", L"Diameter"}},
      {"Tolvane_jp.ini", {L"型番", L"長さ", L"色", L"直径"}},
  };
  auto dialog = MakeDialog();
  for (const auto& opening : openings) {
    SCOPED_TRACE(opening.file);
    UseLanguageFile(opening.file);
    RunOpen(*dialog, [&] {
      std::vector<std::wstring> headers;
      for (int column = 0; column < 4; ++column)
        headers.push_back(dialog->GetGrid()->GetItemText(0, column));
      EXPECT_EQ(headers, opening.headers) << "the grid's header row";
    });
  }
}

TEST_F(ImplantLibDlgTest, ABrandThatBeginsAnotherIsListedAndTwoBrandsKeepTheirOwnRows) {
  {
    zect::zil::CImplantLib library;
    ASSERT_EQ(library.Open(install_.Root() + L"/Implant/"), 0);
    // "Nordic" begins "Nordic Implant"; both have a 4.1 line with a model NI-4112.
    ImplantRecord row;
    row.ProductLine.Manufacturer.ManufacturerName = L"Nordic";
    row.ProductLine.ProductLineName = L"4.1";
    row.ModelNumber = L"NI-4112";
    row.OcclusalDiameter = 3.0;
    row.ApicalDiameter = 4.0;
    row.ImplantLength = 9;
    ASSERT_EQ(library.AddImplant(&row), 0);
  }
  WriteDefault(install_.Config(), L"Nordic", L"4.1", L"NI-4112");
  auto dialog = MakeDialog();
  RunOpen(*dialog, [&] {
    EXPECT_EQ(Items(*dialog, CImplantLibDlg::kBrandId),
              (std::vector<std::wstring>{L"Atlas Dental", L"Nordic Implant", L"Nordic"}));
    EXPECT_EQ(Current(*dialog, CImplantLibDlg::kBrandId), L"Nordic");
    std::optional<ImplantRecord> chosen = dialog->GetGridSelectedImplant();
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->ProductLine.Manufacturer.ManufacturerName, L"Nordic");
    EXPECT_EQ(chosen->ImplantLength, 9);
    // No model file: the preview is the generic tube of its diameters and length.
    double bounds[6];
    dialog->GetPreviewPolyData()->GetBounds(bounds);
    EXPECT_NEAR(bounds[5] - bounds[4], 9, 1e-6);
    EXPECT_NEAR(bounds[1] - bounds[0], 3.0, 0.05);

    Pick(*dialog, CImplantLibDlg::kBrandId, QStringLiteral("Nordic Implant"));
    Pick(*dialog, CImplantLibDlg::kDiameterId, QStringLiteral("4.1"));
    // A header sort moves the rows past the shown count; each still gives its own implant.
    dialog->GetGrid()->SortByColumn(1);
    dialog->GetGrid()->SortByColumn(1);  // descending: NI-4114 first
    ClickRow(*dialog, 1);
    ASSERT_TRUE(plat::test::WaitUntil([&] {
      auto row = dialog->GetGridSelectedImplant();
      return row && row->ModelNumber == L"NI-4114";
    }));
    EXPECT_EQ(dialog->GetGridSelectedImplant()->ProductLine.Manufacturer.ManufacturerName,
              L"Nordic Implant");
  });
}

TEST_F(ImplantLibDlgTest, NoChosenRowDisablesTheRowButtonsAndHidesThePreview) {
  WriteDefault(install_.Config(), L"Atlas Dental", L"5.0", L"AD-5012");
  auto dialog = MakeDialog();
  RunOpen(*dialog, [&] {
    ASSERT_TRUE(dialog->IsPreviewShown());
    ClickRow(*dialog, 6);  // an empty row below the two shown
    ASSERT_TRUE(plat::test::WaitUntil([&] { return !dialog->IsPreviewShown(); }));
    EXPECT_FALSE(dialog->GetGridSelectedImplant());
    for (int id : {CImplantLibDlg::kDeleteId, CImplantLibDlg::kReplaceId, CImplantLibDlg::kAddToPlanId,
                   CImplantLibDlg::kSetDefaultId})
      EXPECT_FALSE(dialog->GetDlgItem(id)->isEnabled()) << id;
  });
}

std::vector<std::wstring> LibraryModels(const std::wstring& root) {
  zect::zil::CImplantLib library;
  EXPECT_EQ(library.Open(root + L"/Implant/"), 0);
  int count = 0;
  ImplantRecord* rows = nullptr;
  EXPECT_EQ(library.SearchImplants(count, rows, 0, 0, 0, 0, 0, 0), 0);
  std::vector<std::wstring> models;
  for (int i = 0; i < count; ++i) models.push_back(rows[i].ModelNumber);
  return models;
}

TEST_F(ImplantLibDlgTest, DeleteTakesTheRowTheArrowKeysHighlighted) {
  WriteDefault(install_.Config(), L"Nordic Implant", L"4.1", L"NI-4112");
  const std::vector<std::wstring> before = LibraryModels(install_.Root());
  ASSERT_NE(std::find(before.begin(), before.end(), L"NI-4114"), before.end());
  auto dialog = MakeDialog();
  BoxAnswerer boxes(QMessageBox::Yes);
  RunOpen(*dialog, [&] {
    ASSERT_EQ(dialog->GetGridSelectedImplant()->ModelNumber, L"NI-4112");
    QTest::keyClick(dialog->GetGrid()->GetGridWidget(), Qt::Key_Down);
    EXPECT_EQ(dialog->GetGridSelectedImplant()->ModelNumber, L"NI-4114");
    plat::SendMessage(dialog->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(CImplantLibDlg::kDeleteId, BN_CLICKED), 0);
  });
  std::vector<std::wstring> expected = before;
  expected.erase(std::find(expected.begin(), expected.end(), L"NI-4114"));
  EXPECT_EQ(LibraryModels(install_.Root()), expected);
}

// The delete question speaks the interface's language on its buttons too; No keeps the row.
TEST_F(ImplantLibDlgTest, TheDeleteQuestionNamesItsButtonsInTheInterfacesLanguage) {
  WriteDefault(install_.Config(), L"Nordic Implant", L"4.1", L"NI-4112");
  const std::vector<std::wstring> before = LibraryModels(install_.Root());
  auto dialog = MakeDialog();
  UseLanguageFile("Tolvane_cn.ini");
  BoxAnswerer boxes(QMessageBox::No);
  RunOpen(*dialog, [&] {
    ASSERT_TRUE(dialog->GetGridSelectedImplant());
    plat::SendMessage(dialog->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(CImplantLibDlg::kDeleteId, BN_CLICKED), 0);
  });
  ASSERT_EQ(boxes.buttons.size(), 1u);
  EXPECT_EQ(boxes.buttons[0], (std::vector<std::wstring>{L"是(&Y)", L"否(&N)"}));
  EXPECT_EQ(LibraryModels(install_.Root()), before);
}

TEST_F(ImplantLibDlgTest, DeletingTheLastImplantEmptiesTheGrid) {
  {
    auto db = sqlite::Open(plat::WideToUtf8(install_.Root() + L"/Implant/") + zect::zil::kLibraryStoreName,
                           SQLITE_OPEN_READWRITE);
    ASSERT_TRUE(sqlite::Execute(db.get(), "DELETE FROM ImplantT WHERE ModelNumber<>'AD-5012';", "trim"));
  }
  WriteDefault(install_.Config(), L"Atlas Dental", L"5.0", L"AD-5012");
  auto dialog = MakeDialog();
  BoxAnswerer boxes(QMessageBox::Yes);
  RunOpen(*dialog, [&] {
    ASSERT_EQ(dialog->GetShownRowCount(), 1);
    plat::SendMessage(dialog->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(CImplantLibDlg::kDeleteId, BN_CLICKED), 0);
    EXPECT_EQ(dialog->GetShownRowCount(), 0);
    EXPECT_TRUE(dialog->GetLibraryRows().empty());
    EXPECT_EQ(dialog->GetGrid()->GetItemText(1, 0), L"");
    EXPECT_FALSE(dialog->GetGridSelectedImplant());
    EXPECT_EQ(Items(*dialog, CImplantLibDlg::kBrandId), std::vector<std::wstring>{});
    EXPECT_EQ(Items(*dialog, CImplantLibDlg::kDiameterId), std::vector<std::wstring>{});
    for (int id : {CImplantLibDlg::kDeleteId, CImplantLibDlg::kAddToPlanId})
      EXPECT_FALSE(dialog->GetDlgItem(id)->isEnabled()) << id;
  });
  EXPECT_TRUE(LibraryModels(install_.Root()).empty());
}

TEST_F(ImplantLibDlgTest, AddToPlanChoosesTheRowArmsTheImplantToolAndCloses) {
  WriteDefault(install_.Config(), L"Atlas Dental", L"5.0", L"AD-5012");
  auto dialog = MakeDialog();
  const int result = RunOpen(*dialog, [&] {
    plat::SendMessage(dialog->GetSafeHwnd(), WM_COMMAND,
                      MAKEWPARAM(CImplantLibDlg::kAddToPlanId, BN_CLICKED), 0);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(dialog->GetSelectedImplant()->ModelNumber, L"AD-5012");
  EXPECT_EQ(dialog->GetSelectedImplant()->ImplantLength, 12);
  ASSERT_EQ(main_.panel.pressed.size(), 1u);
  EXPECT_EQ(main_.panel.pressed[0], std::make_pair(1052, true));
  EXPECT_EQ(main_.commands, std::vector<UINT>{1052});
  EXPECT_TRUE(ChosenArrived(1));
  // The preview holds the row's model for the main window to take.
  double bounds[6];
  dialog->GetPreviewPolyData()->GetBounds(bounds);
  EXPECT_NEAR(bounds[5] - bounds[4], 12, 0.5);
}

// A model file the reading makes no surface with area of (its corners on one point or on one
// line), or one in another unit than its row (centimetres), is no model to draw: the row
// previews, and is planted, as the tube of its sizes, not as an invisible implant.
TEST_F(ImplantLibDlgTest, AModelWithoutAreaOrInAnotherUnitDrawsAsTheTubeOfItsSizes) {
  const StlFacet onePoint = {0, 0, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2};
  const StlFacet oneLine = {0, 0, 1, 0, 0, 0, 1, 1, 1, 3, 3, 3};
  const struct {
    const char* name;
    std::vector<StlFacet> facets;
  } cases[] = {{"one point", {onePoint, onePoint}},
               {"one line", {oneLine, oneLine}},
               // Its own model, 5 x 12 mm, written in centimetres: drawn it would be 1.2 mm long.
               {"in centimetres", Scaled(DemoImplantFacets(5.0, 4.2, 12), 0.1)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    {
      zect::zil::CImplantLib library;
      ASSERT_EQ(library.Open(install_.Root() + L"/Implant/"), 0);
      int count = 0;
      ImplantRecord* first = nullptr;
      ASSERT_EQ(library.SearchImplants(count, first, 0, 0, 0, 0, 0, 0), 0);
      const auto row = std::find_if(first, first + count,
                                    [](const ImplantRecord& r) { return r.ModelNumber == L"AD-5012"; });
      ASSERT_NE(row, first + count);
      ASSERT_TRUE(WriteBytes(row->DataFilepath,
                             BinaryStlBytes(c.facets, static_cast<uint32_t>(c.facets.size()))));
    }
    WriteDefault(install_.Config(), L"Atlas Dental", L"5.0", L"AD-5012");
    auto dialog = MakeDialog();
    RunOpen(*dialog, [&] {
      plat::SendMessage(dialog->GetSafeHwnd(), WM_COMMAND,
                        MAKEWPARAM(CImplantLibDlg::kAddToPlanId, BN_CLICKED), 0);
    });
    for (vtkPolyData* surface : {dialog->GetPreviewPolyData(), dialog->GetSelectedModel()}) {
      ASSERT_NE(surface, nullptr);
      EXPECT_GT(surface->GetNumberOfPolys() + surface->GetNumberOfStrips(), 0);
      double bounds[6];
      surface->GetBounds(bounds);
      EXPECT_NEAR(bounds[5] - bounds[4], 12, 1e-3);
    }
  }
}

TEST_F(ImplantLibDlgTest, GenericImplantIsATubeNamedByItsMeanDiameter) {
  auto dialog = MakeDialog();
  dialog->SetGenericImplant(3.0f, 4.0f, 10.0f, 0x0000FF, true);
  const ImplantRecord& generic = *dialog->GetSelectedImplant();
  EXPECT_EQ(generic.ImplantID, -1);
  EXPECT_EQ(generic.ProductLine.ProductLineName, L"3.50");
  EXPECT_EQ(generic.ModelNumber, L"");
  EXPECT_EQ(generic.ImplantColor, 0x0000FF);
  double bounds[6];
  dialog->GetPreviewPolyData()->GetBounds(bounds);
  EXPECT_NEAR(bounds[4], -5, 1e-6);
  EXPECT_NEAR(bounds[5], 5, 1e-6);
  EXPECT_NEAR(bounds[3] - bounds[2], 3.0, 0.05);  // radius occlusal / 2: no scalars vary it

  // A size of 0 keeps the surface but still makes the record generic.
  dialog->SetGenericImplant(0.0f, 4.0f, 8.0f, 0x00FF00, true);
  dialog->GetPreviewPolyData()->GetBounds(bounds);
  EXPECT_NEAR(bounds[5], 5, 1e-6);
  EXPECT_EQ(dialog->GetSelectedImplant()->ImplantLength, 8);
}

TEST_F(ImplantLibDlgTest, SetDefaultWritesTheKeysInOrderAndTellsTheImplantManager) {
  WriteDefault(install_.Config(), L"Atlas Dental", L"4.0", L"AD-4010");
  auto dialog = MakeDialog();
  RunOpen(*dialog, [&] {
    plat::SendMessage(dialog->GetSafeHwnd(), WM_COMMAND,
                      MAKEWPARAM(CImplantLibDlg::kSetDefaultId, BN_CLICKED), 0);
    EXPECT_EQ(dialog->GetDlgItemText(4499).toStdString(), "4.00 mm");
  });
  EXPECT_EQ(main_.implants.CurrentImplant.ModelNumber, L"AD-4010");
  std::ifstream in(install_.folder.Path() / "Config" / "Tolvane.cfg");
  std::vector<std::string> keys;
  bool inSection = false;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line[0] == '[') inSection = line.rfind("[DefaultImplant]", 0) == 0;
    else if (inSection && line.find('=') != std::string::npos) keys.push_back(line.substr(0, line.find('=')));
  }
  // The three keys written first by the test keep their places; the others follow in order.
  EXPECT_EQ(keys, (std::vector<std::string>{"IMPLANT_COMPANY_NAME", "IMPLANT_COMPANY_PRODUCTLINE",
                                            "IMPLANT_COMPANY_MODEL", "IMPLANT_UID_VALUE",
                                            "IMPLANT_OCCLUSAL_DIM", "IMPLANT_APICAL_DIM",
                                            "IMPLANT_LENGTH_DIM", "IMPLANT_COLOR_VAULUE",
                                            "IMPLANT_POLYDATA_PATH"}));
  CfgFile config(install_.Config());
  double occlusal = 0;
  config.ReadDouble(CImplantLibDlg::kDefaultSection, L"IMPLANT_OCCLUSAL_DIM", occlusal);
  EXPECT_DOUBLE_EQ(occlusal, 4.0);
}

TEST_F(ImplantLibDlgTest, MoreThan4000RowsShowTheLimitAndTheFirst4000) {
  {
    auto db = sqlite::Open(plat::WideToUtf8(install_.Root() + L"/Implant/") + zect::zil::kLibraryStoreName,
                           SQLITE_OPEN_READWRITE);
    ASSERT_TRUE(sqlite::Execute(db.get(),
                                "INSERT INTO ManufacturerT (ManufacturerName) VALUES ('Bulk');"
                                "INSERT INTO ProductLineT (ManufacturerID, ProductLineName) "
                                "SELECT MAX(ManufacturerID), '3.0' FROM ManufacturerT;"
                                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                "WHERE i < 3997) INSERT INTO ImplantT (ManufacturerID, ProductLineID, "
                                "ModelNumber, OcclusalDiameter, ApicalDiameter, ImplantLength, "
                                "ImplantColor, DataFilepath) SELECT (SELECT MAX(ManufacturerID) FROM "
                                "ManufacturerT), (SELECT MAX(ProductLineID) FROM ProductLineT), "
                                "printf('B-%05d', i), 3, 3, 10, 255, '' FROM n;",
                                "bulk rows"));
  }
  WriteDefault(install_.Config(), L"Bulk", L"3.0", L"B-00001");
  auto dialog = MakeDialog();
  BoxAnswerer boxes;
  // The limit's box runs inside the first filling: look once the filling is done.
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (dialog->GetShownRowCount() != 3997) return;
    poll.stop();
    EXPECT_EQ(dialog->GetLibraryRows().size(), 4005u);
    EXPECT_EQ(dialog->GetGrid()->GetRowCount(), 4001);
    EXPECT_EQ(dialog->GetGrid()->SortLastRow(), 4000);
    plat::SendMessage(dialog->GetSafeHwnd(), WM_CLOSE, 0, 0);
  });
  poll.start(20);
  EXPECT_EQ(dialog->DoModal(), IDCANCEL);
  EXPECT_EQ(dialog->GetShownRowCount(), 3997);
  ASSERT_FALSE(boxes.texts.empty());
  EXPECT_TRUE(boxes.texts.front().contains(QStringLiteral("4000"))) << boxes.texts.front().toStdString();
}

TEST_F(ImplantLibDlgTest, ALibraryThatCannotOpenClosesAsCancelAndStillTellsTheMainWindow) {
  std::filesystem::remove_all(install_.folder.Path() / "Implant");
  auto dialog = MakeDialog();
  BoxAnswerer boxes;
  EXPECT_EQ(dialog->DoModal(), IDCANCEL);
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0].toStdWString(), LoadLangString(L"ID_MSG_CONNECT_DATABASE"));
  EXPECT_TRUE(ChosenArrived(1));
}

// A library store that would run statements of its own is refused at the opening, with why,
// and keeps its bytes.
TEST_F(ImplantLibDlgTest, ALibraryStoreWithATriggerClosesSayingWhy) {
  const std::filesystem::path store =
      install_.folder.Path() / "Implant" / zect::zil::kLibraryStoreName;
  {
    auto db = sqlite::Open(store.string(), SQLITE_OPEN_READWRITE);
    ASSERT_TRUE(db && sqlite::Execute(db.get(),
                                      "CREATE TRIGGER wipe AFTER UPDATE ON ManufacturerT BEGIN "
                                      "DELETE FROM ImplantT; END;",
                                      "test"));
  }
  const std::string before = ReadFileBytes(store);
  auto dialog = MakeDialog();
  BoxAnswerer boxes;
  EXPECT_EQ(dialog->DoModal(), IDCANCEL);
  EXPECT_EQ(boxes.WideTexts(), std::vector<std::wstring>{LoadLangString(L"ID_MSG_LIBRARY_RUNS_SQL")});
  EXPECT_TRUE(ReadFileBytes(store) == before) << "the store changed";
}

// The grids get their place only when their dialog first opens: one never opened (the main
// window makes both dialogs at start) must still free them.
TEST_F(ImplantLibDlgTest, BothGridsAreFreedWithTheDialogOpenedOrNot) {
  for (const bool open : {false, true}) {
    SCOPED_TRACE(open ? "opened" : "never opened");
    auto dialog = MakeDialog();
    const QPointer<zect::zdg::CZeDataGrid> grids[] = {dialog->GetGrid(),
                                                      dialog->GetReplaceDialog().GetGrid()};
    if (open) RunOpen(*dialog, [] {});
    dialog.reset();
    EXPECT_TRUE(grids[0].isNull()) << "library grid";
    EXPECT_TRUE(grids[1].isNull()) << "replace grid";
  }
}

TEST_F(ImplantLibDlgTest, AnImportRunsOnItsWorkerWithTheLibraryActionsDisabledAndRefillsTheLists) {
  const std::filesystem::path sevenZip = SevenZipArchiver::FindProgram({});
  if (sevenZip.empty()) GTEST_SKIP() << "7-Zip (7zz) not installed";
  const std::filesystem::path package = install_.folder.Path() / "zeta.ilp";
  ASSERT_NO_FATAL_FAILURE(PackOneNewBrand(sevenZip, package));

  WriteDefault(install_.Config(), L"Atlas Dental", L"4.0", L"AD-4010");
  auto dialog = MakeDialog();
  BoxAnswerer boxes;
  RunOpen(*dialog, [&] {
    ASSERT_TRUE(dialog->StartImport(package.wstring()));
    EXPECT_FALSE(dialog->StartImport(package.wstring()));  // one import at a time
    EXPECT_FALSE(dialog->GetDlgItem(CImplantLibDlg::kImportId)->isEnabled());
    EXPECT_FALSE(dialog->GetDlgItem(CImplantLibDlg::kAddToPlanId)->isEnabled());
    ASSERT_TRUE(plat::test::WaitUntil([&] { return !dialog->IsImporting(); }));
    EXPECT_TRUE(dialog->GetDlgItem(CImplantLibDlg::kImportId)->isEnabled());
    EXPECT_EQ(Items(*dialog, CImplantLibDlg::kBrandId),
              (std::vector<std::wstring>{L"Atlas Dental", L"Nordic Implant", L"Zeta"}));
  });
  dialog->WaitForImport();
  ASSERT_FALSE(boxes.texts.empty());
  EXPECT_EQ(boxes.texts.back().toStdWString(), LoadLangString(L"ID_MSG_IMPORT_LIB_OK"));
  EXPECT_TRUE(std::filesystem::is_empty(install_.folder.Path() / "Implant" / "temp"));
}

/// Clicks a button as a user's next click would, each time it is enabled again.
class ClickWhenEnabled : public QObject {
 public:
  explicit ClickWhenEnabled(QAbstractButton* button) : button_(button) {
    button->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == button_ && event->type() == QEvent::EnabledChange && button_->isEnabled())
      QTimer::singleShot(0, button_, [button = button_] { button->click(); });
    return false;
  }

 private:
  QAbstractButton* button_;
};

// Import library enabled again after an import opens its file box at the first click: the
// button comes back only once the import has ended, its last box answered.
TEST_F(ImplantLibDlgTest, ImportLibraryEnabledAgainAfterAnImportOpensTheFileBoxAtOnce) {
  const std::filesystem::path sevenZip = SevenZipArchiver::FindProgram({});
  if (sevenZip.empty()) GTEST_SKIP() << "7-Zip (7zz) not installed";
  const std::filesystem::path package = install_.folder.Path() / "zeta.ilp";
  ASSERT_NO_FATAL_FAILURE(PackOneNewBrand(sevenZip, package));
  QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);

  auto dialog = MakeDialog();
  std::vector<QString> boxTexts;
  int fileBoxes = 0;
  plat::test::ModalAnswerer answerer([&](QWidget* modal) {
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      boxTexts.push_back(box->text());
      box->buttons().value(0)->click();
    } else if (auto* files = qobject_cast<QFileDialog*>(modal)) {
      ++fileBoxes;
      files->reject();
    }
    return false;
  });
  RunOpen(*dialog, [&] {
    auto* import = static_cast<QAbstractButton*>(dialog->GetDlgItem(CImplantLibDlg::kImportId));
    ASSERT_TRUE(dialog->StartImport(package.wstring()));
    ASSERT_FALSE(import->isEnabled());
    ClickWhenEnabled nextClick(import);
    EXPECT_TRUE(plat::test::WaitUntil([&] { return fileBoxes == 1; }))
        << "the first click on the enabled button opened no file box";
    EXPECT_FALSE(dialog->IsImporting());
  });
  dialog->WaitForImport();
  EXPECT_EQ(boxTexts, std::vector<QString>{QString::fromStdWString(LoadLangString(L"ID_MSG_IMPORT_LIB_OK"))});
}

// A package of six implants, one whose model file is missing, one whose sizes make no body, one
// whose model is in centimetres, one without an ID of its own and one whose model is in
// micrometres (reaching beyond 100 mm): the first is imported and saved, and the box says how
// many were imported, how many were left out and why, instead of asking to try again with a
// longer wait (which would leave them out again).
TEST_F(ImplantLibDlgTest, AnImportThatLeftImplantsOutSaysWhatAndWhy) {
  const std::filesystem::path sevenZip = SevenZipArchiver::FindProgram({});
  if (sevenZip.empty()) GTEST_SKIP() << "7-Zip (7zz) not installed";
  const std::filesystem::path source = install_.folder.Path() / "pkg";
  std::filesystem::create_directories(source);
  ASSERT_TRUE(zect::zil::CreateEmptyLibraryStore(source.wstring()));
  {
    zect::zil::CImplantLib library;
    ASSERT_EQ(library.Open(source.wstring()), 0);
    for (const wchar_t* model : {L"Z-1", L"Z-2", L"Z-3", L"Z-4", L"Z-5", L"Z-6"}) {
      // Z-4's model is in centimetres, Z-6's in micrometres.
      const std::map<std::wstring, double> units = {{L"Z-4", 0.1}, {L"Z-6", 1000}};
      const auto unit = units.find(model);
      std::ofstream(source / "model.stl")
          << (unit != units.end()
                  ? AsciiStlText(Scaled(DemoImplantFacets(3.3, 3.0, 9), unit->second), "unit")
                  : kZetaModel);
      ImplantRecord row;
      row.ProductLine.Manufacturer.ManufacturerName = L"Zeta";
      row.ProductLine.ProductLineName = L"3.3";
      row.ModelNumber = model;
      row.ImplantLength = 9;
      // Z-3 has a model but its diameters make no body.
      const double diameter = row.ModelNumber == L"Z-3" ? 0.0 : 3.3;
      row.OcclusalDiameter = diameter;
      row.ApicalDiameter = diameter;
      row.DataFilepath = (source / "model.stl").wstring();
      ASSERT_EQ(library.AddImplant(&row), 0);
      if (row.ModelNumber == L"Z-2") std::filesystem::remove(row.DataFilepath);
    }
  }
  {
    // Z-5 has no ID of its own: its model file cannot be found by it.
    auto db = sqlite::Open((source / zect::zil::kLibraryStoreName).string(), SQLITE_OPEN_READWRITE);
    ASSERT_TRUE(db && sqlite::Execute(db.get(), "UPDATE ImplantT SET ImplantID=0 WHERE ModelNumber='Z-5'",
                                      "test"));
  }
  const std::filesystem::path package = install_.folder.Path() / "zeta.ilp";
  ASSERT_TRUE(PackLibrary(sevenZip, source, package));

  WriteDefault(install_.Config(), L"Atlas Dental", L"4.0", L"AD-4010");
  auto dialog = MakeDialog();
  BoxAnswerer boxes(QMessageBox::Cancel);  // a box asking to retry is declined
  RunOpen(*dialog, [&] {
    ASSERT_TRUE(dialog->StartImport(package.wstring()));
    ASSERT_TRUE(plat::test::WaitUntil([&] { return !dialog->IsImporting(); }));
    // The implants that were saved are listed.
    EXPECT_EQ(Items(*dialog, CImplantLibDlg::kBrandId),
              (std::vector<std::wstring>{L"Atlas Dental", L"Nordic Implant", L"Zeta"}));
  });
  dialog->WaitForImport();
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(
      boxes.texts[0].toStdWString(),
      L"Implants imported from the package: 1. Left out: 5 (1 without a model file, 1 with a "
      L"diameter or length that is not a valid size, 1 with a model whose size does not match "
      L"its diameter and length, such as one drawn in another unit, 1 with a model reaching more "
      L"than 100 mm from its origin, which is no implant model (such as part of a head, or one "
      L"drawn in a unit smaller than millimetres), 1 whose IDs in the package are not their own "
      L"(none, or shared with another implant), so that their model files cannot be told apart).");
}

/// What an import's boxes said, and whether one offered to try again (declined).
struct ImportBoxes {
  std::vector<std::wstring> texts;
  bool retryOffered = false;
  plat::test::ModalAnswerer answerer{[this](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (!box) return false;
    texts.push_back(box->text().toStdWString());
    retryOffered = retryOffered || box->button(QMessageBox::Retry);
    QAbstractButton* answer = box->button(QMessageBox::Cancel);
    (answer ? answer : box->buttons().value(0))->click();
    return false;
  }};
};

// An import that failed says why, and offers a longer wait only after a time-out: a package
// store with a trigger, an empty one, one without implants and a library whose store refuses the
// rows (a unique rule or a check of its own, named) are refused with OK alone, and the library's
// store keeps its bytes; a 7-Zip that outlasts the wait asks to try again.
TEST_F(ImplantLibDlgTest, AFailedImportSaysWhyAndOffersALongerWaitOnlyAfterATimeOut) {
  const std::filesystem::path sevenZip = SevenZipArchiver::FindProgram({});
  if (sevenZip.empty()) GTEST_SKIP() << "7-Zip (7zz) not installed";
  const std::filesystem::path implant = install_.folder.Path() / "Implant";
  const std::filesystem::path bin = install_.folder.Path() / "Bin";
  const struct {
    const char* name;
    std::string packageSql;  ///< run on the package's store
    std::string librarySql;  ///< run on the library's store
    bool emptyStore;         ///< the package's store an empty file
    bool hanging7Zip;        ///< the installation's 7-Zip sleeps past the wait
    const wchar_t* key;
    bool retry;
    const wchar_t* names = nullptr;  ///< what the box names as the reason, in English
  } cases[] = {
      {"trigger in the package",
       "CREATE TRIGGER wipe AFTER INSERT ON ImplantT BEGIN DELETE FROM ImplantT; END;", "", false,
       false, L"ID_MSG_IMPORT_LIB_RUNS_SQL", false},
      {"empty store", "", "", true, false, L"ID_MSG_IMPORT_LIB_NO_STORE", false},
      {"package without implants", "DELETE FROM ImplantT;", "", false, false,
       L"ID_MSG_IMPORT_LIB_NO_IMPLANTS", false, L"holds no implant"},
      {"7-Zip past the wait", "", "", false, true, L"ID_MSG_IMPORT_LIB_FAILURE", true},
      // Last: the library keeps its rules. Only the demo's 8 mm implant has a length below 9.5
      // mm: the package's 9 mm one, of the same empty path, breaks the rule.
      {"library with a unique rule", "",
       "CREATE UNIQUE INDEX OneShort ON ImplantT (DataFilepath) WHERE ImplantLength < 9.5;", false,
       false, L"ID_MSG_IMPORT_LIB_ROWS_REFUSED", false, L"unique rule"},
      {"library with a check", "",
       "CREATE TABLE Remade (ImplantID INTEGER PRIMARY KEY AUTOINCREMENT, ManufacturerID INTEGER, "
       "ProductLineID INTEGER, ModelNumber TEXT, OcclusalDiameter REAL, ApicalDiameter REAL, "
       "ImplantLength REAL, ImplantColor INTEGER, DataFilepath TEXT, "
       "CHECK (ModelNumber NOT LIKE 'Z-%'));"
       "INSERT INTO Remade SELECT * FROM ImplantT; DROP TABLE ImplantT;"
       "ALTER TABLE Remade RENAME TO ImplantT;",
       false, false, L"ID_MSG_IMPORT_LIB_ROWS_REFUSED", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path package = install_.folder.Path() / (std::string(c.name) + ".ilp");
    ASSERT_NO_FATAL_FAILURE(PackOneNewBrand(sevenZip, package, c.packageSql));
    if (c.emptyStore) {
      const std::filesystem::path source = install_.folder.Path() / (std::string(c.name) + "-pkg");
      std::ofstream(source / zect::zil::kLibraryStoreName, std::ios::trunc);
      std::filesystem::remove(package);
      ASSERT_TRUE(PackLibrary(sevenZip, source, package));
    }
    if (!c.librarySql.empty()) {
      auto db = sqlite::Open((implant / zect::zil::kLibraryStoreName).string(), SQLITE_OPEN_READWRITE);
      ASSERT_TRUE(db && sqlite::Execute(db.get(), c.librarySql, "test"));
    }
    std::filesystem::remove_all(bin);
    if (c.hanging7Zip) {
      std::filesystem::create_directories(bin);
      std::ofstream(bin / "7z") << "#!/bin/sh\nexec sleep 60\n";
      std::filesystem::permissions(bin / "7z", std::filesystem::perms::owner_all);
    }
    const std::string before = ReadFileBytes(implant / zect::zil::kLibraryStoreName);
    auto dialog = MakeDialog();
    ImportBoxes boxes;
    RunOpen(*dialog, [&] {
      ASSERT_TRUE(dialog->StartImport(package.wstring()));
      ASSERT_TRUE(plat::test::WaitUntil([&] { return !dialog->IsImporting(); }, 30000));
    });
    dialog->WaitForImport();
    EXPECT_EQ(boxes.texts, std::vector<std::wstring>{LoadLangString(c.key)});
    if (c.names && !boxes.texts.empty())
      EXPECT_NE(boxes.texts[0].find(c.names), std::wstring::npos)
          << plat::WideToUtf8(boxes.texts[0]);
    EXPECT_EQ(boxes.retryOffered, c.retry);
    EXPECT_TRUE(ReadFileBytes(implant / zect::zil::kLibraryStoreName) == before)
        << "the library's store changed";
    EXPECT_EQ(Items(*dialog, CImplantLibDlg::kBrandId),
              (std::vector<std::wstring>{L"Atlas Dental", L"Nordic Implant"}));
  }
}

// An installation under a folder named beyond ASCII: the library opens there and the chosen
// row shows its own model file, not a stand-in.
TEST(ImplantLibDlgPaths, ALibraryUnderANonAsciiInstallRootShowsItsModels) {
  UseEnglishTexts();
  ScratchFolder folder("tolvane-implantdlg");
  const std::filesystem::path root = folder.Path() / "Programme_ä_程序";
  std::filesystem::create_directories(root / "Config");
  std::string error;
  ASSERT_TRUE(WriteImplantLibrary(root / "Implant", true, error)) << error;
  const std::wstring config = plat::WidePath((root / "Config" / "Tolvane.cfg").string());
  WriteDefault(config, L"Nordic Implant", L"4.1", L"NI-4112");
  RecordingMainWindow main;
  CImplantLibDlg dialog(plat::WidePath(root.string()), config, &main);
  dialog.MainWindow = &main;
  QTimer::singleShot(0, &dialog, [&] {
    const std::optional<ImplantRecord> chosen = dialog.GetGridSelectedImplant();
    EXPECT_TRUE(chosen && chosen->ModelNumber == L"NI-4112");
    if (chosen) {
      EXPECT_EQ(chosen->DataFilepath.rfind(plat::WidePath(root.string()), 0), 0u);
      vtkNew<vtkZeSTLReader> reader;
      vtkSmartPointer<vtkPolyData> model = ImportStlSurface(reader, plat::NativePath(chosen->DataFilepath));
      ASSERT_TRUE(model);
      EXPECT_TRUE(dialog.IsPreviewShown());
      EXPECT_EQ(dialog.GetPreviewPolyData()->GetNumberOfCells(), model->GetNumberOfCells());
    }
    plat::SendMessage(dialog.GetSafeHwnd(), WM_CLOSE, 0, 0);
  });
  dialog.DoModal();
}

struct AddDlgInput {
  const char* brand;
  const char* diameter;
  const char* model;
  const char* occlusal;
  const char* apical;
  const char* length;
};

/// Runs the user-implant dialog on the library with these field texts and presses Add; the
/// message box texts shown, and the dialog's result (0 while it stayed open).
std::pair<std::vector<std::wstring>, int> RunAddDialog(zect::zil::CImplantLib& library,
                                                      ImplantRecord& result, const AddDlgInput& in) {
  CImplantAddDlg dialog(&library, &result, nullptr);
  BoxAnswerer boxes;
  int ended = 0;
  QTimer::singleShot(0, &dialog, [&] {
    static_cast<QComboBox*>(dialog.GetDlgItem(CImplantAddDlg::kBrandId))->setEditText(in.brand);
    static_cast<QComboBox*>(dialog.GetDlgItem(CImplantAddDlg::kDiameterId))->setEditText(in.diameter);
    const std::pair<int, const char*> edits[] = {{CImplantAddDlg::kModelId, in.model},
                                                 {CImplantAddDlg::kOcclusalId, in.occlusal},
                                                 {CImplantAddDlg::kApicalId, in.apical},
                                                 {CImplantAddDlg::kLengthId, in.length}};
    for (const auto& [id, text] : edits)
      static_cast<QLineEdit*>(dialog.GetDlgItem(id))->setText(QString::fromUtf8(text));
    plat::SendMessage(dialog.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(CImplantAddDlg::kAddId, BN_CLICKED), 0);
    ended = dialog.GetResult();
    if (ended == 0) plat::SendMessage(dialog.GetSafeHwnd(), WM_CLOSE, 0, 0);
  });
  dialog.DoModal();
  std::vector<std::wstring> texts;
  for (const QString& text : boxes.texts) texts.push_back(text.toStdWString());
  return {texts, ended};
}

}  // namespace

TEST(ImplantAddDlg, ChecksRunInOrderAndOnlySizesFrom0To30AreStored) {
  UseEnglishTexts();
  ScratchInstall install;
  zect::zil::CImplantLib library;
  ASSERT_EQ(library.Open(install.Root() + L"/Implant/"), 0);
  const std::wstring dimensions = LoadLangString(L"ID_MSG_IMPLANT_DEM");
  const std::wstring added = LoadLangString(L"ID_MSG_ADD_IMPLANT_OK");
  const struct {
    AddDlgInput input;
    std::wstring box;
  } cases[] = {
      {{"", "", "", "nan", "x", "x"}, LoadLangString(L"ID_MSG_CHANGSHANGMING")},
      {{"ACME", "", "", "nan", "x", "x"}, LoadLangString(L"ID_MSG_DIAMETER")},
      {{"ACME", "4.0", "", "nan", "x", "x"}, LoadLangString(L"ID_MSG_IMPLANT_I")},
      {{"ACME", "4.0", "M-1", "4", "3.5", "-0.01"}, dimensions},
      {{"ACME", "4.0", "M-1", "4", "30.01", "10"}, dimensions},
      {{"ACME", "4.0", "M-1", "nan", "3.5", "10"}, dimensions},
      {{"ACME", "4.0", "M-1", "4", "3.5", "inf"}, dimensions},
      {{"ACME", "4.0", "M-1", "4", "-inf", "10"}, dimensions},
      {{"ACME", "4.0", "M-0", "0", "0", "0"}, added},
      {{"ACME", "4.0", "M-30", "30", "30", "30"}, added},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.input.model) + " " + c.input.occlusal + " " + c.input.apical + " " +
                 c.input.length);
    ImplantRecord result;
    const auto [boxes, ended] = RunAddDialog(library, result, c.input);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.front(), c.box);
    EXPECT_EQ(ended, c.box == added ? IDOK : 0);
  }
  int count = 0;
  ImplantRecord* rows = nullptr;
  ASSERT_EQ(library.SearchImplants(count, rows, 0, 0, 0, 0, 0, 0, {}, L"ACME"), 0);
  std::vector<std::wstring> models;
  for (int i = 0; i < count; ++i) models.push_back(rows[i].ModelNumber);
  EXPECT_EQ(models, (std::vector<std::wstring>{L"M-0", L"M-30"}));

  // A brand typed with blanks and in other letters is the stored one.
  ImplantRecord merged;
  const auto [boxes, ended] = RunAddDialog(library, merged, {" acme ", "4.0", "M-2", "4", "3.5", "10"});
  EXPECT_EQ(ended, IDOK);
  int brands = 0;
  zect::zil::ManufacturerRecord* first = nullptr;
  ASSERT_EQ(library.ListManufacturers(brands, first), 0);
  std::vector<std::wstring> names;
  for (int i = 0; i < brands; ++i) names.push_back(first[i].ManufacturerName);
  EXPECT_EQ(std::count(names.begin(), names.end(), L"ACME"), 1);
  EXPECT_EQ(std::count(names.begin(), names.end(), L"acme"), 0);
  ASSERT_EQ(library.SearchImplants(count, rows, 0, 0, 0, 0, 0, 0, {}, L"ACME"), 0);
  EXPECT_EQ(count, 3);
}

// A store that keys its tables otherwise (WITHOUT ROWID tables keyed by a name or a model
// number, or IDs in a column beside the rowid) sets no ID of a new row:
// implants added by hand get the next ID of each table, so that no two implants, makers or
// lines share one. An add such a store refuses (a model number another maker has) says it
// failed and writes neither its new maker nor its new line.
TEST(ImplantAddDlg, HandAddedImplantsGetIdsOfTheirOwnAndARefusedOneWritesNothing) {
  UseEnglishTexts();
  const std::string implantColumns =
      "ImplantID INTEGER, ManufacturerID INTEGER, ProductLineID INTEGER, ModelNumber TEXT, "
      "OcclusalDiameter REAL, ApicalDiameter REAL, ImplantLength REAL, ImplantColor INTEGER, "
      "DataFilepath TEXT";
  const struct {
    const char* name;
    std::string schema;
  } cases[] = {
      {"keyed by names and model numbers",
       "CREATE TABLE ManufacturerT (ManufacturerID INTEGER, ManufacturerName TEXT PRIMARY KEY) "
       "WITHOUT ROWID;"
       "CREATE TABLE ProductLineT (ProductLineID INTEGER, ManufacturerID INTEGER, ProductLineName "
       "TEXT, PRIMARY KEY (ManufacturerID, ProductLineName)) WITHOUT ROWID;"
       "CREATE TABLE ImplantT (" + implantColumns + ", PRIMARY KEY (ModelNumber)) WITHOUT ROWID;"},
      {"IDs beside the rowid",
       "CREATE TABLE ManufacturerT (ManufacturerID INTEGER, ManufacturerName TEXT);"
       "CREATE TABLE ProductLineT (ProductLineID INTEGER, ManufacturerID INTEGER, ProductLineName "
       "TEXT);"
       "CREATE TABLE ImplantT (" + implantColumns + ", UNIQUE (ModelNumber));"},
  };
  const std::wstring failed = LoadLangString(L"ID_MSG_ADD_IMPLANT_FAIL");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchInstall install(false);
    const std::filesystem::path folder = install.folder.Path() / "Implant";
    std::filesystem::create_directories(folder);
    {
      auto db = sqlite::Open((folder / zect::zil::kLibraryStoreName).string(),
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
      ASSERT_TRUE(db && sqlite::Execute(db.get(), c.schema, "test"));
    }
    zect::zil::CImplantLib library;
    ASSERT_EQ(library.Open(folder.wstring() + L"/"), 0);
    for (const AddDlgInput& add : {AddDlgInput{"Alpha", "4.0", "A-1", "4", "3.5", "10"},
                                   AddDlgInput{"Alpha", "4.5", "A-2", "4.5", "4", "10"},
                                   AddDlgInput{"Beta", "5.0", "B-1", "5", "4.5", "12"}}) {
      ImplantRecord result;
      EXPECT_EQ(RunAddDialog(library, result, add).second, IDOK) << add.model;
    }
    // The model number of Alpha's first implant, under a new maker and line.
    ImplantRecord refused;
    const auto [boxes, ended] = RunAddDialog(library, refused, {"Gamma", "6.0", "A-1", "6", "5", "8"});
    EXPECT_EQ(boxes, std::vector<std::wstring>{failed});
    EXPECT_EQ(ended, 0);

    int count = 0;
    ImplantRecord* rows = nullptr;
    ASSERT_EQ(library.SearchImplants(count, rows, 0, 0, 0, 0, 0, 0), 0);
    ASSERT_EQ(count, 3);
    std::map<std::wstring, std::set<int>> makers;
    std::set<int> implants, lines;
    for (int i = 0; i < count; ++i) {
      makers[rows[i].ProductLine.Manufacturer.ManufacturerName].insert(
          rows[i].ProductLine.Manufacturer.ManufacturerID);
      lines.insert(rows[i].ProductLine.ProductLineID);
      implants.insert(rows[i].ImplantID);
    }
    EXPECT_EQ(implants.size(), 3u);
    EXPECT_EQ(lines.size(), 3u);
    ASSERT_EQ(makers.size(), 2u);
    EXPECT_EQ(makers[L"Alpha"].size(), 1u);
    EXPECT_NE(makers[L"Alpha"], makers[L"Beta"]);
    int brands = 0, productLines = 0;
    zect::zil::ManufacturerRecord* firstBrand = nullptr;
    zect::zil::ProductLineRecord* firstLine = nullptr;
    ASSERT_EQ(library.ListManufacturers(brands, firstBrand), 0);
    ASSERT_EQ(library.ListProductLines(productLines, firstLine), 0);
    EXPECT_EQ(brands, 2) << "the refused add wrote its maker";
    EXPECT_EQ(productLines, 3) << "the refused add wrote its line";
  }
}

// Every label of the user-implant dialog shows its whole text in each language ("Occlusal
// diameter:" was cut to "Occlusal diamete"): the labels' column is as wide as its widest label,
// the fields beside it and inside the dialog.
TEST(ImplantAddDlg, EveryLabelShowsItsWholeTextInEachLanguage) {
  const int labels[] = {3002, 3005, 3013, 3014, 3019, 1015, 3033};
  const int fields[] = {CImplantAddDlg::kBrandId,    CImplantAddDlg::kDiameterId,
                        CImplantAddDlg::kModelId,    CImplantAddDlg::kOcclusalId,
                        CImplantAddDlg::kApicalId,   CImplantAddDlg::kLengthId,
                        CImplantAddDlg::kColourId,   CImplantAddDlg::kAddId,
                        1235,                        1236,
                        1197};
  for (const char* file : {"Tolvane_cn.ini", "Tolvane_en.ini", "Tolvane_jp.ini", "Tolvane_tw.ini"}) {
    SCOPED_TRACE(file);
    UseLanguageFile(file);
    ImplantRecord result;
    CImplantAddDlg dialog(nullptr, &result, nullptr);
    QTimer::singleShot(0, &dialog, [&] {
      int column = 0;
      for (int id : labels) {
        auto* label = qobject_cast<QLabel*>(dialog.GetDlgItem(id));
        ASSERT_TRUE(label) << id;
        EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
        column = std::max(column, label->geometry().right());
      }
      for (int id : fields) {
        const QRect field = dialog.GetDlgItem(id)->geometry();
        EXPECT_GT(field.left(), column) << id;
        EXPECT_LT(field.right(), dialog.width()) << id;
      }
      plat::SendMessage(dialog.GetSafeHwnd(), WM_CLOSE, 0, 0);
    });
    dialog.DoModal();
  }
  UseEnglishTexts();
}
