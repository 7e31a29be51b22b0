// The planted implant list and the replace dialog over three planted implants: the list items,
// colour and visibility edits, resizing a generic implant, the text export, and a replacement
// that takes the implant its row shows even after a header sort.
#include <QApplication>
#include <QListWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <vtkPolyData.h>
#include <vtkProperty.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ImplantDialogRig.h"
#include "basics/LanguageText.h"
#include "platform/core/TextCodec.h"
#include "implant/ui/CImplantLibDlg.h"
#include "implant/ui/CImplantListDlg.h"
#include "implant/ui/CImplantReplaceDlg.h"
#include "implant/ui/CZeDataGrid.h"
#include "platform/ui/FileBoxAnswerer.h"
#include "widgets/vtkZeImpToothRepresentation3D.h"

namespace {

using zect::zil::ImplantRecord;

// Fixture that plants three implants in a recording main window and opens the list dialog over
// them. Members are built in declaration order, and that order matters: the library dialog takes
// the scratch install and the main window, and the list dialog takes the library dialog, so each
// must exist before its user and outlive it.
class ImplantListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* source = std::getenv("TOLVANE_SOURCE_DIR");
    // Without the environment variable the language file is looked for relative to the working
    // directory.
    LanguageFilePath =
        plat::Utf8ToWide(std::string(source ? source : ".") + "/res/Config/Language/Tolvane_en.ini");
    // Implants 1 and 2 from the library, 3 generic (diameter 4, length 10).
    for (int i = 0; i < 3; ++i) {
      // Lengths come out as 8, 10 and 12, and the tests recognise the implants by them: "NX-8" is
      // the first, and "12.00" is the length shown for the third.
      ImplantRecord row = LibraryRow(8 + 2 * i, 0x00102030 * (i + 1));
      if (i == 2) {
        // An ID of -1 marks the row as generic; the resize test checks that the library's
        // selection still carries it afterwards.
        row.ImplantID = -1;
        row.OcclusalDiameter = row.ApicalDiameter = 4;
        // The generic implant's size is also held as text here, and a resize has to update it
        // together with the two diameters.
        row.ProductLine.ProductLineName = L"4.00";
      }
      Choose(main_.implants, row, 4);
      main_.implants.PlantColor[0] = 0.5;
      // The implants stand at x = 0, 10 and 20.
      const double at[3] = {10.0 * i, 0, 0};
      main_.implants.AddImplant(at);
    }
    ASSERT_EQ(main_.implants.Count, 3);
    // The dialog is created only after planting, so its list is already filled when a test starts.
    list_.MainWindow = &main_;
    ASSERT_TRUE(list_.Create());
  }
  QListWidget* List() { return static_cast<QListWidget*>(list_.GetDlgItem(CImplantListDlg::kListId)); }
  // The counter is cumulative, so a test that makes a second edit waits for 2, not for 1 again.
  // Waiting allows the notification to arrive after the edit itself has returned.
  bool ImplantsChangedArrived(int count) {
    return plat::test::WaitUntil([&] { return main_.implantsChanged >= count; });
  }

  ImplantSettingsScope settings_;
  ScratchInstall install_{false};
  RecordingMainWindow main_;
  CImplantLibDlg library_{install_.Root(), install_.Config(), &main_};
  CImplantListDlg list_{library_, &main_};
};

TEST_F(ImplantListTest, ListsEveryImplantNumberedFromOneAndShowsTheSelectedOne) {
  // This must stop the test on failure, because the loop below dereferences item(i) for three
  // rows.
  ASSERT_EQ(List()->count(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(List()->item(i)->text(), QStringLiteral("Implant%1").arg(i + 1));
  // The manager's selection (the last planted) is shown; a generic implant can be resized.
  EXPECT_EQ(List()->currentRow(), 2);
  EXPECT_EQ(list_.GetDlgItemText(CImplantListDlg::kLengthId), QStringLiteral("12.00"));
  EXPECT_TRUE(list_.GetDlgItem(CImplantListDlg::kChangeId)->isEnabled());

  // A library implant shown after it: no resizing.
  List()->setCurrentRow(0);
  // Choosing a row also moves the manager's selection, so the dialog and the manager stay on the
  // same implant.
  EXPECT_EQ(main_.implants.SelectedIndex, 0);
  EXPECT_EQ(list_.GetPaintedModel(), L"NX-8");
  EXPECT_EQ(list_.GetPaintedBrand(), L"Nordic");
  EXPECT_EQ(list_.GetDlgItemText(CImplantListDlg::kDiameterId), QStringLiteral("4.1"));
  for (int id : {CImplantListDlg::kDiameterId, CImplantListDlg::kLengthId, CImplantListDlg::kChangeId})
    EXPECT_FALSE(list_.GetDlgItem(id)->isEnabled()) << id;
  // Export covers the whole list, so it does not depend on the kind of implant selected.
  EXPECT_TRUE(list_.GetDlgItem(CImplantListDlg::kExportId)->isEnabled());
  // Escape does not close it; the close box hides it.
  list_.ShowWindow(SW_SHOW);
  QTest::keyClick(&list_, Qt::Key_Escape);
  EXPECT_TRUE(list_.isVisible());
  plat::SendMessage(list_.GetSafeHwnd(), WM_CLOSE, 0, 0);
  EXPECT_FALSE(list_.isVisible());
}

TEST_F(ImplantListTest, ColourAndVisibilityChangeTheDrawingNotTheLibraryColour) {
  List()->setCurrentRow(1);
  // Copied by value before the edit, since the record itself is read again afterwards for the
  // comparison. Only the three colour channels are compared; the fourth entry is filler.
  const uint8_t stored[4] = {main_.implants.GetNode(1)->record.ImplantColor[0],
                             main_.implants.GetNode(1)->record.ImplantColor[1],
                             main_.implants.GetNode(1)->record.ImplantColor[2], 0};
  // The colour travels in the first message parameter and the ID of the colour control in the
  // second.
  plat::SendMessage(list_.GetSafeHwnd(), UM_COLOUR_CHANGED, RGB(255, 0, 51), CImplantListDlg::kColourId);
  double rgb[3];
  main_.implants.GetNode(1)->CrownRep->GetProperty()->GetColor(rgb);
  // Channels are scaled from 0..255 to 0..1: 255 / 255 = 1.0 and 51 / 255 = 0.2.
  EXPECT_DOUBLE_EQ(rgb[0], 1.0);
  EXPECT_DOUBLE_EQ(rgb[2], 0.2);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(main_.implants.GetNode(1)->record.ImplantColor[i], stored[i]);
  EXPECT_EQ(list_.GetImplantColorValue(), RGB(255, 0, 51));
  EXPECT_TRUE(ImplantsChangedArrived(1));

  plat::SendMessage(list_.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(CImplantListDlg::kHideId, BN_CLICKED), 0);
  EXPECT_EQ(main_.implants.GetNode(1)->record.Visible, 0);
  EXPECT_EQ(main_.implants.GetNode(1)->CrownRep->GetVisibility(), 0);
  // The snapshot has to carry the hidden state too, not just the live node.
  EXPECT_EQ(main_.implants.Snapshot()[1].record.Visible, 0);
  EXPECT_TRUE(ImplantsChangedArrived(2));
  plat::SendMessage(list_.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(CImplantListDlg::kShowId, BN_CLICKED), 0);
  EXPECT_EQ(main_.implants.GetNode(1)->record.Visible, 1);
}

TEST_F(ImplantListTest, AGenericImplantResizesOnlyWhenTheSizeChanges) {
  List()->setCurrentRow(2);
  // The surface's address serves as its identity: the same pointer afterwards means that the mesh
  // was not replaced.
  vtkPolyData* before = main_.implants.GetNode(2)->Surface;
  // 4.0005 differs from the planted 4 by 0.0005, and the length is the planted 12, so neither
  // counts as a change.
  list_.SetDlgItemText(CImplantListDlg::kDiameterId, QStringLiteral("4.0005"));
  list_.SetDlgItemText(CImplantListDlg::kLengthId, QStringLiteral("12"));
  plat::SendMessage(list_.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  EXPECT_EQ(main_.implants.GetNode(2)->Surface.Get(), before);  // within 0.001: nothing

  list_.SetDlgItemText(CImplantListDlg::kDiameterId, QStringLiteral("5"));
  list_.SetDlgItemText(CImplantListDlg::kLengthId, QStringLiteral("14"));
  plat::SendMessage(list_.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  const SImplantData& record = main_.implants.GetNode(2)->record;
  EXPECT_DOUBLE_EQ(record.OcclusalDiameter, 5);
  EXPECT_DOUBLE_EQ(record.ApicalDiameter, 5);
  EXPECT_DOUBLE_EQ(record.ImplantLength, 14);
  // The name follows the new diameter without padding: "5", where the planted row had "4.00".
  EXPECT_EQ(record.ProductLineName, u"5");
  EXPECT_NE(main_.implants.GetNode(2)->Surface.Get(), before);
  double bounds[6];
  main_.implants.GetNode(2)->Surface->GetBounds(bounds);
  // The x extent of the mesh is the diameter, which shows that the geometry was rebuilt and not
  // only the record. The tolerance leaves room for a surface made of flat facets.
  EXPECT_NEAR(bounds[1] - bounds[0], 5, 0.1);
  EXPECT_EQ(library_.GetSelectedImplant()->ImplantID, -1);
  EXPECT_EQ(List()->count(), 3);

  // A size not above 0 (or no number) has no tube, one beyond 30 mm would be drawn across the
  // jaw: refused with the size message, nothing changes.
  library_.SetGenericImplant(3, 3, 16, 0x00FF00, true);  // what the preview last held
  vtkPolyData* resized = main_.implants.GetNode(2)->Surface;
  // Each pair spoils one value and leaves the other at its current, valid size, so both fields are
  // checked on their own. "nan" needs its own case because every ordered comparison with it is
  // false, and 30.01 lies just beyond the upper limit.
  const std::pair<const char*, const char*> refused[] = {
      {"0", "14"},  {"5", "0"},      {"-2", "14"}, {"5", "-1"},    {"nan", "14"}, {"5", "inf"},
      {"", "14"},   {"5", "1e308"},  {"40", "14"}, {"5", "30.01"}};
  for (const auto& [diameter, length] : refused) {
    SCOPED_TRACE(std::string(diameter) + " x " + length);
    // Made anew for each pair, so the count of one box below belongs to this pair alone. It has to
    // be in place before the command is sent.
    BoxAnswerer boxes;
    List()->setCurrentRow(2);
    list_.SetDlgItemText(CImplantListDlg::kDiameterId, QString::fromUtf8(diameter));
    list_.SetDlgItemText(CImplantListDlg::kLengthId, QString::fromUtf8(length));
    plat::SendMessage(list_.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], QStringLiteral("Diameters and length must lie between 0 and 30 mm."));
    EXPECT_EQ(main_.implants.GetNode(2)->Surface.Get(), resized);
    EXPECT_DOUBLE_EQ(main_.implants.GetNode(2)->record.OcclusalDiameter, 5);
    EXPECT_DOUBLE_EQ(main_.implants.GetNode(2)->record.ImplantLength, 14);
  }
}

TEST_F(ImplantListTest, ExportWritesARowAndADashLinePerImplant) {
  // Longer than the 14 characters the column pads to: the text must come out whole and push the
  // rest of its row to the right instead of being cut.
  main_.implants.GetNode(1)->record.ModelNumber = u"ABCDEFGHIJKLMNOPQRST";  // 20 characters
  // A generic implant has neither model number nor brand: its row is the shortest there is.
  main_.implants.GetNode(2)->record.ModelNumber.clear();
  main_.implants.GetNode(2)->record.ManufacturerName.clear();
  const std::string bytes = list_.ExportBytes();
  ASSERT_GE(bytes.size(), 2u);
  // The export starts with the UTF-16 little-endian byte order mark.
  EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
  std::u16string units;
  // Starts after the mark and joins two bytes into a unit, low byte first: 0x41 0x00 becomes
  // 0x0041, "A".
  for (size_t i = 2; i + 1 < bytes.size(); i += 2)
    units.push_back(static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8)));
  const std::string text = plat::WideToUtf8(plat::Utf16ToWide(units));
  const std::string dashes(81, '-');
  // Every row sits between dash lines, and the text ends on a dash line without a closing line
  // break.
  const std::string expected =
      "\r\n" + dashes +
      "\r\n |  1 |           NX-8 |    8.00 mm |            4.1 |         Nordic |\r\n" + dashes +
      "\r\n |  2 | ABCDEFGHIJKLMNOPQRST |   10.00 mm |            4.1 |         Nordic |\r\n" + dashes +
      "\r\n |  3 |                |   12.00 mm |           4.00 |                |\r\n" + dashes;
  EXPECT_EQ(text, expected);

  ScratchFolder folder("tolvane-export");
  EXPECT_TRUE(list_.ExportTo((folder.Path() / "list.txt").wstring()));
  // Equal sizes show that the bytes reach the disk without line-end translation.
  EXPECT_EQ(std::filesystem::file_size(folder.Path() / "list.txt"), bytes.size());
  // A missing folder is not created; the export reports failure.
  EXPECT_FALSE(list_.ExportTo((folder.Path() / "missing" / "list.txt").wstring()));
}

// Export saves the list under the name typed into its file box: a name without an extension
// gets ".txt", one ending in ".txt" in any case is kept as typed.
TEST_F(ImplantListTest, ExportSavesATypedNameWithoutExtensionAsATxtFile) {
  // The widget dialog, never a desktop portal.
  QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
  const struct {
    const char *typed, *saved;
  } cases[] = {{"plan", "plan.txt"}, {"plan.TXT", "plan.TXT"}, {"list.txt", "list.txt"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // A new folder for each case, so the listing below can demand exactly one file.
    ScratchFolder folder("tolvane-export");
    // Set up before the command, because the file box is answered while the command is still
    // running.
    plat::test::FileBoxAnswerer box(folder.Path(), c.typed);
    plat::SendMessage(list_.GetSafeHwnd(), WM_COMMAND,
                      MAKEWPARAM(CImplantListDlg::kExportId, BN_CLICKED), 0);
    ASSERT_TRUE(box.answered) << "no file box was shown";
    EXPECT_EQ(box.filters, QStringList{QStringLiteral("Implant List Files (*.txt)")});
    // Collects every file, so a stray "plan" or a doubled ending such as "plan.TXT.txt" would fail
    // the comparison.
    std::vector<std::string> written;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
      written.push_back(entry.path().filename().string());
    EXPECT_EQ(written, std::vector<std::string>{c.saved});
    std::ifstream saved(folder.Path() / c.saved, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(saved), {}), list_.ExportBytes());
  }
}

TEST_F(ImplantListTest, ReplaceTakesTheImplantItsRowShowsAfterAHeaderSort) {
  library_.SetGenericImplant(3, 3, 16, 0x00FF00, true);  // the surface a replacement takes
  // The row the grid will offer as the replacement; its length of 16 gives the model number
  // "NX-16" checked at the end.
  main_.host.gridRow = LibraryRow(16, 0x00445566);
  CImplantReplaceDlg& replace = library_.GetReplaceDialog();
  replace.MainWindow = &main_;
  // Queued before DoModal, which blocks: the steps run inside the dialog's own event loop.
  QTimer::singleShot(0, &replace, [&] {
    EXPECT_EQ(replace.GetPlantedCount(), 3);
    EXPECT_FALSE(replace.GetDlgItem(IDOK)->isEnabled());  // nothing chosen yet
    zect::zdg::CZeDataGrid* grid = replace.GetGrid();
    // Row 0 of the grid is the header, so Implant2 is in row 2; column 0 holds the name and column
    // 2 the length.
    EXPECT_EQ(grid->GetItemText(2, 0), L"Implant2");
    EXPECT_EQ(grid->GetItemText(3, 2), L"12.00");
    // The first call sorts ascending and the second reverses it.
    grid->SortByColumn(0);
    grid->SortByColumn(0);  // Implant3 first
    QTableWidget* table = grid->GetGridWidget();
    // The table's model does not count the header, so its row 0 is the first implant shown, now
    // Implant3.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                      table->visualRect(table->model()->index(0, 1)).center());
    ASSERT_TRUE(plat::test::WaitUntil([&] { return replace.GetDlgItem(IDOK)->isEnabled(); }));
    // The top row must give index 2, the implant's place in the manager, and not its place on
    // screen.
    EXPECT_EQ(replace.GetChosenIndex(), 2);
    plat::SendMessage(replace.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  EXPECT_EQ(replace.DoModal(), IDOK);
  EXPECT_EQ(main_.implants.GetNode(2)->record.ModelNumber, u"NX-16");
  // The first implant would have been replaced had the screen row been used as the index.
  EXPECT_EQ(main_.implants.GetNode(0)->record.ModelNumber, u"NX-8");
  EXPECT_EQ(main_.listRefreshes, 1);
}

}  // namespace
