// The dialog base: DoModal results, the Enter and Escape keys, the close box,
// buttons bound to commands, modeless creation.
#include "platform/ui/GuiTestApp.h"
#include "platform/ui/ModalAnswerer.h"

#include "platform/ui/Dialog.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace plat {
namespace {

/// A dialog whose test says what to do once it runs.
class ProbeDialog : public Dialog {
 public:
  explicit ProbeDialog(UINT idd = 252) : Dialog(idd) {}
  std::function<void(ProbeDialog&)> onInit;
  int initCount = 0;

 protected:
  void OnInitDialog() override {
    ++initCount;
    if (onInit) onInit(*this);
  }
};

/// Empty OnOK and OnCancel, as the main window has them.
class InertKeysDialog : public ProbeDialog {
 public:
  int closeRequests = 0;

 protected:
  void OnOK() override {}
  void OnCancel() override {}
  void OnClose() override { ++closeRequests; }
};

/// Runs action on the dialog once its modal loop shows it.
test::ModalAnswerer Once(std::function<void(QWidget*)> action) {
  return test::ModalAnswerer([action](QWidget* modal) {
    action(modal);
    return true;
  });
}

TEST(Dialog, DoModalReturnsTheValueGivenToEndDialog) {
  for (int value : {IDOK, IDCANCEL, 6, 7, -1, 0}) {
    ProbeDialog dialog;
    auto answerer = Once([&](QWidget*) { dialog.EndDialog(value); });
    EXPECT_EQ(dialog.DoModal(), value) << value;
    EXPECT_FALSE(dialog.isVisible());
  }
}

TEST(Dialog, EndDialogDuringInitReturnsWithoutShowing) {
  ProbeDialog dialog;
  dialog.onInit = [](ProbeDialog& self) { self.EndDialog(7); };
  EXPECT_EQ(dialog.DoModal(), 7);
  EXPECT_FALSE(dialog.isVisible());
}

TEST(Dialog, OnInitDialogRunsAtEveryDoModal) {
  ProbeDialog dialog;
  dialog.onInit = [](ProbeDialog& self) { self.EndDialog(IDOK); };
  dialog.DoModal();
  dialog.DoModal();
  EXPECT_EQ(dialog.initCount, 2);
  EXPECT_EQ(dialog.GetIDD(), 252u);
}

TEST(Dialog, EnterEscapeAndCloseBoxEndWithOkAndCancel) {
  struct Case {
    const char* what;
    std::function<void(QWidget*)> act;
    int expected;
  };
  const Case cases[] = {
      {"Enter", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Return); }, IDOK},
      {"keypad Enter", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Enter, Qt::KeypadModifier); },
       IDOK},
      {"Escape", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); }, IDCANCEL},
      {"close box", [](QWidget* w) { w->close(); }, IDCANCEL},
  };
  for (const Case& c : cases) {
    ProbeDialog dialog;
    auto answerer = Once(c.act);
    EXPECT_EQ(dialog.DoModal(), c.expected) << c.what;
  }
}

TEST(Dialog, EmptyOnOkAndOnCancelMakeTheKeysInert) {
  InertKeysDialog dialog;
  int step = 0;
  test::ModalAnswerer answerer([&](QWidget* modal) {
    switch (step++) {
      case 0: QTest::keyClick(modal, Qt::Key_Return); return false;
      case 1: QTest::keyClick(modal, Qt::Key_Escape); return false;
      case 2: modal->close(); return false;  // WM_CLOSE reaches OnClose, nothing else
      default:
        EXPECT_TRUE(modal->isVisible());
        dialog.EndDialog(5);
        return true;
    }
  });
  EXPECT_EQ(dialog.DoModal(), 5);
  EXPECT_EQ(dialog.closeRequests, 1);
}

TEST(Dialog, ACloseHandlerCanEndTheDialogThroughTheBaseCancel) {
  // The main window's way: Enter and Escape are inert, the close box asks first
  // and then ends the dialog with the base class's OnCancel.
  class GuardedDialog : public InertKeysDialog {
   protected:
    void OnClose() override {
      InertKeysDialog::OnClose();
      if (closeRequests == 2) Dialog::OnCancel();
    }
  };
  GuardedDialog dialog;
  test::ModalAnswerer answerer([&](QWidget* modal) {
    QTest::keyClick(modal, Qt::Key_Escape);
    modal->close();  // the first request is refused, the second one ends it
    return false;
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(dialog.closeRequests, 2);
}

TEST(Dialog, BoundButtonsReachTheCommands) {
  ProbeDialog dialog;
  auto* ok = new QPushButton("OK", &dialog);
  auto* no = new QPushButton("No", &dialog);
  dialog.BindButton(IDOK, ok);
  dialog.BindButton(7, no);
  dialog.MapCommand(7, [&] { dialog.EndDialog(7); });
  EXPECT_EQ(dialog.GetDlgItem(7), no);

  auto clickOk = Once([&](QWidget*) { ok->click(); });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  auto clickNo = Once([&](QWidget*) { no->click(); });
  EXPECT_EQ(dialog.DoModal(), 7);
}

TEST(Dialog, EnterSendsTheDefaultButtonsCommand) {
  struct Case {
    const char* what;
    bool isDefault, enabled;
    int expected;  // what Enter ends the dialog with; 0: Enter does nothing
  } cases[] = {{"default button", true, true, 9},
               {"greyed default button", true, false, 0},
               {"no default button", false, true, IDOK}};
  for (const Case& c : cases) {
    ProbeDialog dialog;
    auto* save = new QPushButton("Save", &dialog);
    save->setAutoDefault(c.isDefault);  // else focus would make it the default
    save->setDefault(c.isDefault);
    save->setEnabled(c.enabled);
    dialog.BindButton(9, save);
    dialog.MapCommand(9, [&] { dialog.EndDialog(9); });
    int step = 0;
    test::ModalAnswerer answerer([&](QWidget* modal) {
      if (step++ == 0) {
        QTest::keyClick(modal, Qt::Key_Return);
        return false;
      }
      if (modal->isVisible()) dialog.EndDialog(0);
      return true;
    });
    EXPECT_EQ(dialog.DoModal(), c.expected) << c.what;
  }
}

TEST(Dialog, ModelessCreateInitialisesHiddenAndShowsOnRequest) {
  ProbeDialog dialog(201);
  ASSERT_TRUE(dialog.Create());
  EXPECT_EQ(dialog.initCount, 1);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_FALSE(dialog.Create());
  dialog.ShowWindow(SW_SHOW);
  EXPECT_TRUE(dialog.IsWindowVisible());
  QTest::keyClick(&dialog, Qt::Key_Escape);  // OnCancel: EndDialog hides it
  EXPECT_FALSE(dialog.IsWindowVisible());
  EXPECT_EQ(dialog.GetResult(), IDCANCEL);
}

}  // namespace
}  // namespace plat
