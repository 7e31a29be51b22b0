/*
 * Drives the quit, about, confirm and password dialogs through their modal loops and checks the
 * texts they show and the results they return. Each test builds a dialog, sets up an answerer and
 * then calls DoModal; the answerer's action reads the controls while the dialog is up and then
 * ends it. What the action sees is copied to locals and compared after DoModal returns. Label
 * texts come from a language file that the fixture writes and names in the global
 * LanguageFilePath.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "basics/AppGlobals.h"
#include "basics/AppTestFolder.h"
#include "app/ui/CAboutDlg.h"
#include "app/ui/CCPasswordDlg.h"
#include "app/ui/CCQuitDlg.h"
#include "app/ui/CConfirmDlg.h"
#include "platform/ui/GuiTestApp.h"
#include "platform/ui/ModalAnswerer.h"

namespace {

/// Runs action on the dialog once its modal loop shows it.
plat::test::ModalAnswerer Once(std::function<void(QWidget*)> action) {
  // The action is captured by copy, so it outlives this function's parameter.
  return plat::test::ModalAnswerer([action](QWidget* modal) {
    action(modal);
    return true;
  });
}

// The cast gives null for a control that is not a push button, and callers click the result
// unchecked, so pass only ids of real buttons.
QPushButton* Button(plat::Dialog& dialog, int id) {
  return qobject_cast<QPushButton*>(dialog.GetDlgItem(id));
}

class SmallDialogsTest : public ::testing::Test {
 protected:
  // Several entries are decoys that must lose to another source: IDD252_Title, IDD100_Title,
  // IDD100_1308, IDD100_1 and IDD231_1402. ID_ABOUT_VERSION is absent, and the about test relies
  // on that.
  void SetUp() override {
    AppTestFolder::WriteFile(
        folder_ / "Tolvane_en.ini",
        "[String]\nID_QUIT=Quit\nID_QUIT_CONFIRM=Save "
        "first?\nID_QUIT_YES=Save\nID_QUIT_NO=Discard\n"
        "ID_QUIT_CANCEL=Stay\nIDD252_Title=unused\n"
        "IDD100_Title=About title\nIDD100_1308=dialog key\nIDD100_1=dialog ok\nID_ABOUT_A=About\n"
        "ID_ABOUT_RIGHTS=Rights\\nreserved\nID_ABOUT_QUEDING=Fine\n"
        "IDD231_Title=Confirm\nIDD231_1402=from the file\nIDD231_2=No\n"
        "IDD215_Title=Password\nIDD215_1373=Enter it:\n");
    LanguageFilePath = (folder_ / "Tolvane_en.ini").wstring();
  }
  // The path is global, so clearing it keeps later tests in the same process from inheriting this
  // fixture's file.
  void TearDown() override { LanguageFilePath.clear(); }
  AppTestFolder folder_;
};

TEST_F(SmallDialogsTest, QuitDialogAnswers) {
  struct {
    const char* how;
    std::function<void(CCQuitDlg&)> act;
    int answer;
  } cases[] = {{"save", [](CCQuitDlg& d) { Button(d, IDOK)->click(); }, 6},
               {"discard", [](CCQuitDlg& d) { Button(d, 7)->click(); }, 7},
               {"stay", [](CCQuitDlg& d) { Button(d, IDCANCEL)->click(); }, -1},
               {"escape", [](CCQuitDlg& d) { QTest::keyClick(&d, Qt::Key_Escape); }, -1},
               {"close box", [](CCQuitDlg& d) { d.close(); }, -1}};
  for (auto& c : cases) {
    CCQuitDlg dialog(nullptr);
    // -1 is both the starting answer and the answer for staying, so a caller cannot tell a
    // cancelled dialog from one that was never shown.
    EXPECT_EQ(dialog.GetAnswer(), -1);
    QString caption, question, yes, no, cancel;
    // Must exist before DoModal, which blocks until the action has closed the dialog.
    auto answerer = Once([&](QWidget*) {
      caption = dialog.windowTitle();
      question = dialog.GetDlgItemText(1469);
      yes = dialog.GetDlgItemText(IDOK);
      no = dialog.GetDlgItemText(7);
      cancel = dialog.GetDlgItemText(IDCANCEL);
      c.act(dialog);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK) << c.how;  // every answer closes as with OK
    EXPECT_EQ(dialog.GetAnswer(), c.answer) << c.how;
    EXPECT_EQ(caption, "Quit") << c.how;
    EXPECT_EQ(question, "Save first?");
    EXPECT_EQ(yes, "Save");
    EXPECT_EQ(no, "Discard");
    EXPECT_EQ(cancel, "Stay");
  }
}

TEST_F(SmallDialogsTest, QuitDialogShowsNotFoundForMissingKeys) {
  LanguageFilePath = (folder_ / "none.ini").wstring();
  CCQuitDlg dialog(nullptr);
  QString question;
  auto answerer = Once([&](QWidget*) {
    question = dialog.GetDlgItemText(1469);
    // Ends the loop without any button, so the question has to be read first.
    dialog.EndDialog(IDCANCEL);
  });
  dialog.DoModal();
  EXPECT_EQ(question, "Not found");
}

TEST_F(SmallDialogsTest, AboutKeysWinOverDialogKeys) {
  CAboutDlg dialog;
  QString caption, company, rights, product, ok;
  auto answerer = Once([&](QWidget*) {
    caption = dialog.windowTitle();
    company = dialog.GetDlgItemText(1308);
    rights = dialog.GetDlgItemText(1309);
    product = dialog.GetDlgItemText(1310);
    ok = dialog.GetDlgItemText(IDOK);
    Button(dialog, IDOK)->click();
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(caption, "About");
  EXPECT_EQ(company, "Not found");  // ID_ABOUT_VERSION missing: the lookup's text wins
  // The file holds a backslash followed by n, which the lookup turns into a real line break.
  EXPECT_EQ(rights, "Rights\nreserved");
  EXPECT_EQ(product, "Tolvane");
  EXPECT_EQ(ok, "Fine");
}

// Only the question comes from the constructor; the caption and button text still come from the
// language file. DoModal returns the id of the clicked button.
TEST_F(SmallDialogsTest, ConfirmShowsTheCallersQuestion) {
  for (int button : {IDOK, IDCANCEL}) {
    CConfirmDlg dialog(L"Store the preset?", nullptr);
    QString caption, question, cancel;
    auto answerer = Once([&](QWidget*) {
      caption = dialog.windowTitle();
      question = dialog.GetDlgItemText(1402);
      cancel = dialog.GetDlgItemText(IDCANCEL);
      Button(dialog, button)->click();
    });
    EXPECT_EQ(dialog.DoModal(), button);
    EXPECT_EQ(caption, "Confirm");
    EXPECT_EQ(question, "Store the preset?");
    EXPECT_EQ(cancel, "No");
  }
}

// Blanks at both ends, letter case and non-ASCII letters must survive. After Cancel the text is
// empty although something was typed.
TEST_F(SmallDialogsTest, PasswordIsReturnedExactlyAsTyped) {
  struct {
    int button;
    const char* typed;
    std::wstring kept;
  } cases[] = {{IDOK, " qrwb Ü ", L" qrwb Ü "}, {IDCANCEL, "QRWB", L""}};
  for (auto& c : cases) {
    CCPasswordDlg dialog(nullptr);
    QString prompt;
    // Starts as Normal so that the final check proves the value was read from the control.
    QLineEdit::EchoMode echo = QLineEdit::Normal;
    auto answerer = Once([&](QWidget*) {
      prompt = dialog.GetDlgItemText(1373);
      auto* edit = qobject_cast<QLineEdit*>(dialog.GetDlgItem(1354));
      echo = edit->echoMode();
      edit->setText(QString::fromUtf8(c.typed));
      Button(dialog, c.button)->click();
    });
    EXPECT_EQ(dialog.DoModal(), c.button);
    EXPECT_EQ(dialog.TypedText(), c.kept);
    EXPECT_EQ(prompt, "Enter it:");
    EXPECT_EQ(echo, QLineEdit::Password);
  }
}

}  // namespace
