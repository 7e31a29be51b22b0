// The saved view state dialogs over a fake CT page: saving with the default remark, the
// remembered selection, deleting, and a page without window.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <cstdlib>
#include <string>
#include <vector>

#include "basics/AppGlobals.h"
#include "measure/ui/COperListDlg.h"
#include "platform/core/TextCodec.h"
#include "platform/ui/ModalAnswerer.h"

namespace {

// Keeps the saved states in a vector and records which indices were restored. The exists flag only
// changes the answer of HasCtPage; the other methods work regardless, so a dialog that ignored the
// flag would leave visible traces in the vectors.
struct FakePage : ViewPositionHost {
  bool HasCtPage() const override { return exists; }
  std::vector<SPosData> GetPositions() const override { return positions; }
  void RestorePosition(int index) override { restored.push_back(index); }
  // The index must lie within the list, as erasing past the end is undefined.
  void DeletePosition(int index) override { positions.erase(positions.begin() + index); }
  void ClearPositions() override { positions.clear(); }
  SPosData CurrentPosition(const std::string& remark) const override {
    SPosData record;
    // A recognisable mark, so a test can tell that an appended record came from here and was not
    // built by the dialog.
    record.CrossPoint[0] = 42;
    record.Remark = remark;
    return record;
  }
  void AppendPosition(const SPosData& record) override { positions.push_back(record); }
  bool exists = true;
  std::vector<SPosData> positions;
  std::vector<int> restored;
};

SPosData Remarked(const char* remark) {
  SPosData record;
  record.Remark = remark;
  return record;
}

class OperListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* source = std::getenv("TOLVANE_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    LanguageFilePath = QString::fromLocal8Bit(source).toStdWString() +
                       L"/res/Config/Language/Tolvane_en.ini";
    page_.positions = {Remarked("upper"), Remarked("lower"), Remarked("front")};
  }
  void TearDown() override { LanguageFilePath.clear(); }
  // The page is a member of the fixture and so outlives the dialog returned here. Each call builds
  // a new dialog, which lets a test check what a reopened list shows.
  std::unique_ptr<COperListDlg> Open() {
    auto dialog = std::make_unique<COperListDlg>(nullptr, page_);
    dialog->Create();
    dialog->ShowWindow(SW_SHOW);
    return dialog;
  }
  // Every cell of the column must hold an item, since the text is read without a check.
  static QStringList Column(const COperListDlg& dialog, int column) {
    QStringList texts;
    for (int row = 0; row < dialog.List()->rowCount(); ++row)
      texts << dialog.List()->item(row, column)->text();
    return texts;
  }
  static void Press(plat::Dialog& dialog, int id) {
    qobject_cast<QPushButton*>(dialog.GetDlgItem(id))->click();
  }
  /// A click on the row as the user makes it.
  static void ClickRow(COperListDlg& dialog, int row) {
    QTableWidget* list = dialog.List();
    // The rectangle is in viewport coordinates, so the click goes to the viewport and not to the
    // table itself. The row has to be scrolled into view for the point to hit it.
    const QRect cell = list->visualItemRect(list->item(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
  }

  FakePage page_;
};

TEST_F(OperListTest, SavingWithTheDefaultRemarkAppendsAndCloses) {
  auto dialog = Open();
  EXPECT_EQ(Column(*dialog, 0), (QStringList{"1", "2", "3"}));
  EXPECT_EQ(Column(*dialog, 1), (QStringList{"upper", "lower", "front"}));
  QString shown, selected;
  // The answerer is set up before the save button is pressed, because that press returns only
  // after the remark dialog has ended. Any other modal is declined with false, so only the remark
  // dialog is answered.
  plat::test::ModalAnswerer answer([&](QWidget* modal) {
    auto* info = dynamic_cast<COperInfoDlg*>(modal);
    if (!info) return false;
    auto* edit = qobject_cast<QLineEdit*>(info->GetDlgItem(COperInfoDlg::kRemarkId));
    shown = edit->text();
    selected = edit->selectedText();
    Press(*info, IDOK);
    return true;
  });
  Press(*dialog, COperListDlg::kSaveId);
  EXPECT_EQ(shown, "Saved view");
  EXPECT_EQ(selected, shown) << "selected for typing over";
  ASSERT_EQ(page_.positions.size(), 4u);
  EXPECT_EQ(page_.positions.back().Remark, "Saved view");
  // The mark set by CurrentPosition shows that the page's current state was stored along with the
  // remark.
  EXPECT_EQ(page_.positions.back().CrossPoint[0], 42);
  EXPECT_FALSE(dialog->isVisible()) << "saving closes the list";
  auto again = Open();
  EXPECT_EQ(Column(*again, 0).back(), "4");
}

// Enter is the default button's, "Save current", in the list and in the remark dialog.
TEST_F(OperListTest, EnterSavesWithTheDefaultButton) {
  auto dialog = Open();
  // The focus is put on the table so that Enter starts there and has to reach the default button
  // from a child that takes keys itself.
  dialog->List()->setFocus();
  bool asked = false;
  plat::test::ModalAnswerer answer([&](QWidget* modal) {
    if (!dynamic_cast<COperInfoDlg*>(modal)) return false;
    asked = true;
    QTest::keyClick(modal, Qt::Key_Return);
    return true;
  });
  QTest::keyClick(dialog->List(), Qt::Key_Return);
  EXPECT_TRUE(asked) << "the remark is asked for";
  ASSERT_EQ(page_.positions.size(), 4u);
  EXPECT_EQ(page_.positions.back().Remark, "Saved view");
}

TEST_F(OperListTest, ALongRemarkIsCutWhole) {
  auto dialog = Open();
  // The limit is 510 bytes and each of these characters takes two, so 255 of the 300 remain.
  // Decoding the result again would reveal a character cut in half, which the byte count alone
  // would not.
  dialog->SaveCurrentPosition(std::wstring(300, L'\u7259'));  // 600 bytes in GBK
  ASSERT_EQ(page_.positions.size(), 4u);
  EXPECT_EQ(page_.positions.back().Remark.size(), 510u);
  EXPECT_EQ(plat::AnsiToWide(page_.positions.back().Remark), std::wstring(255, L'\u7259'));
}

TEST_F(OperListTest, ViewUsesTheRowClickedLast) {
  auto dialog = Open();
  Press(*dialog, COperListDlg::kViewId);
  EXPECT_TRUE(page_.restored.empty()) << "nothing selected yet";
  ClickRow(*dialog, 1);
  EXPECT_EQ(dialog->RememberedSelection(), 1);
  // A click below the rows selects nothing and keeps the row clicked before.
  QTableWidget* list = dialog->List();
  // The point lies 3 pixels above the lower edge of the viewport, in the empty area under the
  // three rows.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    QPoint(10, list->viewport()->height() - 3));
  Press(*dialog, COperListDlg::kViewId);
  // The entry comes from the remembered row, not from the table's current selection, which the
  // click below the rows may have cleared.
  EXPECT_EQ(page_.restored, (std::vector<int>{1}));
  // A double-click's first press is a click of its own.
  const QPoint third = list->visualItemRect(list->item(2, 0)).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, third);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, third);
  // The view button added 1 and the double-click adds 2 exactly once; the single click before it
  // restores nothing.
  EXPECT_EQ(page_.restored, (std::vector<int>{1, 2}));
}

TEST_F(OperListTest, DeletingRenumbersAndForgetsTheSelection) {
  auto dialog = Open();
  ClickRow(*dialog, 0);
  Press(*dialog, COperListDlg::kDeleteId);
  EXPECT_EQ(Column(*dialog, 0), (QStringList{"1", "2"}));
  EXPECT_EQ(Column(*dialog, 1), (QStringList{"lower", "front"}));
  // The memory must be reset to -1. Were index 0 kept, it would now mean "lower", which moved up
  // into the deleted row, and the second press would delete that one too.
  EXPECT_EQ(dialog->RememberedSelection(), -1);
  Press(*dialog, COperListDlg::kDeleteId);  // nothing remembered: nothing
  EXPECT_EQ(page_.positions.size(), 2u);
  Press(*dialog, COperListDlg::kDeleteAllId);
  EXPECT_TRUE(page_.positions.empty());
  EXPECT_EQ(dialog->List()->rowCount(), 0);
}

TEST_F(OperListTest, WithoutThePageNothingHappens) {
  // The flag is cleared before the dialog is created, so the list stays empty although the page
  // still holds three records.
  page_.exists = false;
  auto dialog = Open();
  EXPECT_EQ(dialog->List()->rowCount(), 0);
  dialog->SaveCurrentPosition(L"kept?");
  Press(*dialog, COperListDlg::kDeleteAllId);
  // Still three records: the save would have made four and delete-all none, so neither call
  // reached the page.
  EXPECT_EQ(page_.positions.size(), 3u);
  EXPECT_TRUE(page_.restored.empty());
}

}  // namespace
