// The Qt event-loop bus: sends from workers, order of posted messages (also
// inside modal loops), dead handles.
#include "platform/ui/GuiTestApp.h"

#include "platform/core/MessageThread.h"
#include "platform/core/PrivateMessages.h"
#include "platform/core/ThreadMessageBus.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Window.h"
#include "support/RunUntilDone.h"

#include <QApplication>
#include <QThread>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace plat {
namespace {

constexpr UINT kRecord = WM_USER + 1;
constexpr UINT kDouble = WM_USER + 2;

/// A window that records the messages it handles and the thread they ran on.
class RecordingWindow : public Window {
 public:
  RecordingWindow() {
    MapMessage(kRecord, [this](WPARAM wParam, LPARAM) {
      received.push_back(static_cast<int>(wParam));
      return 1;
    });
    MapMessage(kDouble, [this](WPARAM wParam, LPARAM) {
      handledOnUiThread = QThread::currentThread() == QApplication::instance()->thread();
      handled = true;
      return static_cast<LRESULT>(wParam) * 2;
    });
  }
  std::vector<int> received;
  std::atomic<bool> handled{false};
  std::atomic<bool> handledOnUiThread{false};
};

TEST(QtMessageBus, SendFromWorkerBlocksUntilTheUiThreadHandledIt) {
  RecordingWindow window;
  const HWND handle = window.GetSafeHwnd();
  std::atomic<bool> returned{false};
  std::atomic<LRESULT> result{0};
  std::atomic<bool> handledBeforeReturn{false};
  std::thread worker([&] {
    result = SendMessage(handle, kDouble, 21, 0);
    handledBeforeReturn = window.handled.load();
    returned = true;
  });
  // The UI thread is not serving events yet: the worker must still be waiting.
  QThread::msleep(100);
  EXPECT_FALSE(returned);
  EXPECT_FALSE(window.handled);
  ASSERT_TRUE(test::WaitUntil([&] { return returned.load(); }));
  worker.join();
  EXPECT_EQ(result, 42);
  EXPECT_TRUE(handledBeforeReturn);
  EXPECT_TRUE(window.handledOnUiThread);
}

TEST(QtMessageBus, SendOnTheUiThreadIsADirectCall) {
  RecordingWindow window;
  EXPECT_EQ(SendMessage(window.GetSafeHwnd(), kDouble, 5, 0), 10);  // no event processed
  EXPECT_TRUE(window.handled);
  EXPECT_EQ(SendMessage(window.GetSafeHwnd(), WM_USER + 99, 0, 0), 0);  // unknown message
}

TEST(QtMessageBus, PostedMessagesKeepTheirOrder) {
  RecordingWindow window;
  const HWND handle = window.GetSafeHwnd();
  std::vector<int> expected;
  for (int i = 0; i < 100; ++i) {
    ASSERT_TRUE(PostMessage(handle, kRecord, static_cast<WPARAM>(i), 0));
    expected.push_back(i);
  }
  std::thread worker([&] {
    for (int i = 100; i < 300; ++i) PostMessage(handle, kRecord, static_cast<WPARAM>(i), 0);
  });
  worker.join();
  for (int i = 100; i < 300; ++i) expected.push_back(i);
  EXPECT_TRUE(window.received.empty());  // posted, not handled yet
  ASSERT_TRUE(test::WaitUntil([&] { return window.received.size() == expected.size(); }));
  EXPECT_EQ(window.received, expected);
}

// A worker fills a record, then posts or sends its address; the UI thread reads it while its
// event loop runs. Under ThreadSanitizer the bus's hand-over must order the two (Qt's queue is
// not instrumented): a report here fails the test.
TEST(QtMessageBus, WhatAWorkerWroteBeforeAMessageIsWhatTheUiThreadReads) {
  struct Record {
    std::string text;
    int number = 0;
  };
  constexpr int kRounds = 50;
  RecordingWindow window;
  const HWND handle = window.GetSafeHwnd();
  std::vector<std::string> read;
  const auto readRecord = [&](WPARAM wParam, LPARAM) {
    const auto* record = reinterpret_cast<const Record*>(wParam);
    read.push_back(record->text + ":" + std::to_string(record->number));
    return static_cast<LRESULT>(record->number);
  };
  window.MapMessage(kRecord, readRecord);
  window.MapMessage(kDouble, readRecord);
  std::vector<std::unique_ptr<Record>> posted;  // the worker's, until it is joined
  std::vector<std::string> expected;
  std::atomic<int> answered{0};
  std::thread worker([&] {
    for (int i = 0; i < kRounds; ++i) {
      posted.push_back(std::make_unique<Record>(Record{"posted", i}));
      PostMessage(handle, kRecord, reinterpret_cast<WPARAM>(posted.back().get()), 0);
      Record sent{"sent", i};
      answered += SendMessage(handle, kDouble, reinterpret_cast<WPARAM>(&sent), 0) == i;
    }
  });
  ASSERT_TRUE(test::WaitUntil([&] { return read.size() == 2 * kRounds; }));
  worker.join();
  for (int i = 0; i < kRounds; ++i) {
    expected.push_back("sent:" + std::to_string(i));
    expected.push_back("posted:" + std::to_string(i));
  }
  // A send overtakes the posts still queued, so only the sets are compared.
  EXPECT_THAT(read, ::testing::UnorderedElementsAreArray(expected));
  EXPECT_EQ(answered, kRounds);
}

/// A headless target owned by a worker thread.
class RecordingTarget : public MessageTarget {
 public:
  explicit RecordingTarget(std::vector<int>& received) : received_(received) {}
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM) override {
    if (message != kRecord) return 0;
    received_.push_back(static_cast<int>(wParam));
    return 1;
  }

 private:
  std::vector<int>& received_;
};

/// A dialog that stays open until told to end.
class WaitingDialog : public Dialog {
 public:
  WaitingDialog() : Dialog(231) {}
};

TEST(QtMessageBus, PostedMessagesAreServedInOrderInsideAModalLoop) {
  RecordingWindow window;
  WaitingDialog dialog;
  const HWND handle = window.GetSafeHwnd();
  std::vector<std::string> log;
  int modalResult = 0;
  window.MapMessage(kRecord, [&](WPARAM wParam, LPARAM) {
    log.push_back(std::to_string(wParam));
    if (wParam == 1) {
      modalResult = dialog.DoModal();  // messages 2 to 6 arrive inside this loop
      log.push_back("modal ended");
    }
    if (wParam == 6) dialog.EndDialog(IDOK);
    return 0;
  });
  for (WPARAM i = 1; i <= 6; ++i) PostMessage(handle, kRecord, i, 0);
  ASSERT_TRUE(test::WaitUntil([&] { return log.size() == 7; }));
  EXPECT_EQ(log, (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "modal ended"}));
  EXPECT_EQ(modalResult, IDOK);
}

TEST(QtMessageBus, SendFromWorkerIsServedWhileAModalDialogRuns) {
  RecordingWindow window;
  WaitingDialog dialog;
  const HWND handle = window.GetSafeHwnd();
  window.MapMessage(kDouble, [&](WPARAM wParam, LPARAM) {
    dialog.EndDialog(7);
    return static_cast<LRESULT>(wParam) * 2;
  });
  std::atomic<LRESULT> result{0};
  std::thread worker([&] { result = SendMessage(handle, kDouble, 50, 0); });
  EXPECT_EQ(dialog.DoModal(), 7);
  worker.join();
  EXPECT_EQ(result, 100);
}

TEST(QtMessageBus, MessagesToADeadHandleAreDropped) {
  auto window = std::make_unique<RecordingWindow>();
  const HWND handle = window->GetSafeHwnd();
  int handledAfterDeath = 0;
  window->MapMessage(kRecord, [&](WPARAM, LPARAM) { return ++handledAfterDeath; });
  ASSERT_TRUE(PostMessage(handle, kRecord, 1, 0));
  window.reset();  // destroyed with the message still queued
  test::PumpEventsFor(50);
  EXPECT_EQ(handledAfterDeath, 0);
  EXPECT_FALSE(PostMessage(handle, kRecord, 2, 0));
  EXPECT_EQ(SendMessage(handle, kDouble, 1, 0), 0);
  LRESULT fromWorker = -1;
  std::thread worker([&] { fromWorker = SendMessage(handle, kDouble, 1, 0); });
  worker.join();
  EXPECT_EQ(fromWorker, 0);
  EXPECT_FALSE(PostMessage(0, kRecord, 1, 0));
}

TEST(QtMessageBus, TargetsOfOtherThreadsGoToTheirOwnBus) {
  // The installed bus hands targets of worker threads to a ThreadMessageBus.
  std::atomic<HWND> workerTarget{0};
  std::atomic<bool> stop{false};
  std::vector<int> received;
  std::thread worker([&] {
    RecordingTarget target(received);
    workerTarget = target.GetSafeHwnd();
    // Serves until told: a bound would leave the messages below unanswered on a slow run.
    testsupport::RunUntilDone([&] { return stop.load(); }, "the test to stop the worker");
  });
  while (workerTarget == 0) QThread::msleep(1);
  EXPECT_TRUE(PostMessage(workerTarget, kRecord, 11, 0));
  EXPECT_EQ(SendMessage(workerTarget, kRecord, 12, 0), 1);
  stop = true;
  worker.join();
  EXPECT_THAT(received, ::testing::UnorderedElementsAre(11, 12));
}

TEST(QtMessageBus, StoppingAWorkerThatSendsToAWindowDoesNotDeadlock) {
  // The UI thread joins a worker that is blocked sending to a window: the join
  // answers the send (posted messages stay queued until the loop runs again).
  RecordingWindow window;
  const HWND handle = window.GetSafeHwnd();
  constexpr UINT kWork = WM_USER + 50;
  std::atomic<LRESULT> result{0};
  MessageThread worker("sender");
  const ThreadId id = worker.Start([&](const ThreadMessage& message) {
    if (message.message == kWork) {
      PostMessage(handle, kRecord, 1, 0);
      result = SendMessage(handle, kDouble, 8, 0);
    }
  });
  ASSERT_NE(id, 0u);
  ASSERT_TRUE(PostThreadMessage(id, kWork, 0, 0));
  worker.Stop();  // no Qt event is processed here
  EXPECT_EQ(result, 16);
  EXPECT_TRUE(window.received.empty());
  ASSERT_TRUE(test::WaitUntil([&] { return window.received.size() == 1; }));
}

}  // namespace
}  // namespace plat
