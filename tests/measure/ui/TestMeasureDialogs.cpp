// The measurement info and note text dialogs, answered as a user would, through the
// dialogs port the measurement tools use.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <cstdlib>
#include <functional>
#include <string>

#include "basics/AppGlobals.h"
#include "measure/ui/MeasureDialogsUi.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/GuiTestApp.h"
#include "platform/ui/ModalAnswerer.h"

namespace {

// The action runs only when the modal widget is a plat::Dialog, yet the answerer returns true for
// any modal it is given. The action is copied into the answerer, but variables it captures by
// reference must outlive the answerer.
plat::test::ModalAnswerer Once(std::function<void(plat::Dialog&)> action) {
  return plat::test::ModalAnswerer([action](QWidget* modal) {
    if (auto* dialog = dynamic_cast<plat::Dialog*>(modal)) action(*dialog);
    return true;
  });
}

// The id must name a QPushButton of the dialog. The click runs the dialog's own handler, which for
// OK and Cancel ends the dialog, so the actions below read and fill their fields before calling
// this.
void Press(plat::Dialog& dialog, int id) {
  qobject_cast<QPushButton*>(dialog.GetDlgItem(id))->click();
}

class MeasureDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The labels checked below are those of the English language file in the source tree. Without
    // the variable the assertion fails here and the test body does not run.
    const char* source = std::getenv("TOLVANE_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    LanguageFilePath = QString::fromLocal8Bit(source).toStdWString() +
                       L"/res/Config/Language/Tolvane_en.ini";
  }
  // The path is a global, so it is emptied again to keep later tests from picking it up.
  void TearDown() override { LanguageFilePath.clear(); }
  MeasureDialogsUi dialogs_{nullptr};
};

TEST_F(MeasureDialogsTest, InfoDialogEditsNameAndRemarkOnOneLine) {
  struct {
    int button;
    const char* typedRemark;
    bool ok;
    std::wstring remark;
  } cases[] = {{IDOK, "upper\r\nlower", true, L"upper lower"},
               {IDOK, "one\ntwo\nthree", true, L"one two three"},
               {IDCANCEL, "ignored", false, L"preset"}};
  for (const auto& c : cases) {
    std::wstring name = L"Distance";
    std::wstring remark = L"preset";
    QString shownName, label, selected;
    // The answerer must exist before EditMeasureInfo is called, because that call returns only
    // once the dialog has ended.
    auto answerer = Once([&](plat::Dialog& dialog) {
      auto* nameEdit = qobject_cast<QLineEdit*>(dialog.GetDlgItem(1365));
      shownName = nameEdit->text();
      // The selection is read before setText, which would replace the text and drop the selection.
      selected = nameEdit->selectedText();
      label = dialog.GetDlgItemText(1394);
      nameEdit->setText(QStringLiteral("Molar"));
      qobject_cast<QPlainTextEdit*>(dialog.GetDlgItem(1393))
          ->setPlainText(QString::fromUtf8(c.typedRemark));
      Press(dialog, c.button);
    });
    // Both strings go in as presets and come back changed only on OK. A line break of either kind
    // becomes a single space, so "upper\r\nlower" returns as "upper lower" with one space, not
    // two.
    EXPECT_EQ(dialogs_.EditMeasureInfo(name, remark), c.ok);
    EXPECT_EQ(shownName, "Distance") << "preset";
    EXPECT_EQ(selected, "Distance") << "the name is selected for typing over";
    EXPECT_EQ(label, "Name:");
    EXPECT_EQ(name, c.ok ? L"Molar" : L"Distance");
    EXPECT_EQ(remark, c.remark);
  }
}

TEST_F(MeasureDialogsTest, NoteTextDialogReturnsTheTypedText) {
  struct {
    int button;
    bool ok;
  } cases[] = {{IDOK, true}, {IDCANCEL, false}};
  for (const auto& c : cases) {
    std::wstring text;
    QString label;
    auto answerer = Once([&](plat::Dialog& dialog) {
      label = dialog.GetDlgItemText(1421);
      // The text mixes a Chinese character with ASCII to show that both arrive unchanged in the
      // wide string.
      qobject_cast<QLineEdit*>(dialog.GetDlgItem(1365))->setText(QString::fromUtf8("牙 note"));
      Press(dialog, c.button);
    });
    EXPECT_EQ(dialogs_.AskNoteText(text), c.ok);
    EXPECT_EQ(label, "Text Annotation");
    EXPECT_EQ(text, c.ok ? L"牙 note" : L"");
  }
}

// A new data set ends the open dialog as Cancel would; with none open nothing happens.
TEST_F(MeasureDialogsTest, CancelOpenEndsTheOpenDialog) {
  dialogs_.CancelOpen();
  std::wstring name = L"Distance", remark, text;
  {
    // CancelOpen is called while EditMeasureInfo is still waiting on its dialog, so the waiting
    // call has to return false.
    auto answerer = Once([&](plat::Dialog&) { dialogs_.CancelOpen(); });
    EXPECT_FALSE(dialogs_.EditMeasureInfo(name, remark));
    EXPECT_EQ(name, L"Distance");
  }
  {
    auto answerer = Once([&](plat::Dialog& dialog) {
      // Text is typed first to show that a cancelled dialog does not pass it on.
      qobject_cast<QLineEdit*>(dialog.GetDlgItem(1365))->setText(QStringLiteral("typed"));
      dialogs_.CancelOpen();
    });
    EXPECT_FALSE(dialogs_.AskNoteText(text));
    EXPECT_EQ(text, L"");
  }
  dialogs_.CancelOpen();  // the dialog is gone: nothing refers to it
}

}  // namespace
