// Message boxes from the UI thread and from workers, answered by a test helper.
#include "platform/ui/GuiTestApp.h"
#include "platform/ui/ModalAnswerer.h"

#include "platform/core/MessageBus.h"
#include "platform/core/MessageThread.h"
#include "platform/ui/MessageBox.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace plat {
namespace {

/// Clicks the standard button of the next message box.
test::ModalAnswerer Click(QMessageBox::StandardButton which) {
  return test::ModalAnswerer([which](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (!box || !box->button(which)) return false;
    box->button(which)->click();
    return true;
  });
}

TEST(MessageBox, AWorkerWaitsForTheAnswerGivenOnTheUiThread) {
  auto answerer = Click(QMessageBox::No);
  std::atomic<int> answer{0};
  std::atomic<bool> returned{false};
  std::thread worker([&] {
    answer = MessageBox(0, QString("Read failed"), QString("Tolvane"), MB_YESNO | MB_ICONQUESTION);
    returned = true;
  });
  ASSERT_TRUE(test::WaitUntil([&] { return returned.load(); }));
  worker.join();
  EXPECT_TRUE(answerer.Finished());
  EXPECT_EQ(answer, IDNO);
}

TEST(MessageBox, ButtonsGiveTheirWindowsResults) {
  struct Case {
    UINT type;
    QMessageBox::StandardButton click;
    int expected;
  };
  const Case cases[] = {
      {MB_OK, QMessageBox::Ok, IDOK},
      {MB_OKCANCEL, QMessageBox::Cancel, IDCANCEL},
      {MB_YESNO, QMessageBox::Yes, IDYES},
      {MB_YESNOCANCEL, QMessageBox::No, IDNO},
      {MB_RETRYCANCEL, QMessageBox::Retry, IDRETRY},
      {MB_ABORTRETRYIGNORE, QMessageBox::Ignore, IDIGNORE},
  };
  for (const Case& c : cases) {
    auto answerer = Click(c.click);
    EXPECT_EQ(MessageBox(0, QString("text"), QString("caption"), c.type), c.expected) << c.type;
  }
}

TEST(MessageBox, EscapeCancelsOrConfirmsAsOnWindows) {
  struct Case {
    UINT type;
    int expected;
  };
  for (const Case c :
       {Case{MB_OK, IDOK}, Case{MB_OKCANCEL, IDCANCEL}, Case{MB_YESNOCANCEL, IDCANCEL}}) {
    test::ModalAnswerer answerer([](QWidget* modal) {
      QTest::keyClick(modal, Qt::Key_Escape);
      return true;
    });
    EXPECT_EQ(MessageBox(0, std::wstring(L"text"), std::wstring(L"caption"), c.type), c.expected)
        << c.type;
  }
  // A Yes/No box ignores Escape; only a button answers it.
  int step = 0;
  test::ModalAnswerer answerer([&](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (!box) return false;
    if (step++ == 0) {
      QTest::keyClick(box, Qt::Key_Escape);
      return false;
    }
    box->button(QMessageBox::Yes)->click();
    return true;
  });
  EXPECT_EQ(MessageBox(0, QString("Save?"), QString("Quit"), MB_YESNO), IDYES);
  EXPECT_GE(step, 2);
}

TEST(MessageBox, AWorkerBeingStoppedCanStillAsk) {
  // The UI thread joins a worker that shows a message box: the join serves it.
  constexpr UINT kWork = WM_USER + 50;
  std::atomic<int> answer{0};
  MessageThread worker("asker");
  const ThreadId id = worker.Start([&](const ThreadMessage& message) {
    if (message.message == kWork)
      answer = MessageBox(0, QString("Retry?"), QString("Tolvane"), MB_RETRYCANCEL);
  });
  auto answerer = Click(QMessageBox::Retry);
  ASSERT_TRUE(PostThreadMessage(id, kWork, 0, 0));
  worker.Stop();
  EXPECT_EQ(answer, IDRETRY);
}

// A quit while a box is open (a fatal message handled inside another box's loop)
// ends every modal loop for good: the box must give up, not ask again forever.
TEST(MessageBox, AQuitWhileTheBoxIsOpenGivesUpWithoutAnAnswer) {
  QTimer::singleShot(50, [] { QCoreApplication::exit(1); });
  EXPECT_EQ(MessageBox(0, QString("Data folder unreadable"), QString("Tolvane"), MB_YESNO), 0);
  // The quit stays pending until an application loop runs: let one run and end,
  // so the later tests get working modal loops again.
  QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
  QCoreApplication::exec();
}

}  // namespace
}  // namespace plat
