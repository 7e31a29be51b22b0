#pragma once
// Answers modal windows (message boxes, dialogs) in GUI tests: while it lives it
// looks at the active modal widget every few milliseconds on the UI thread and
// hands it to a callback until the callback says it is done.
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace plat::test {

class ModalAnswerer {
 public:
  /// answer gets the active modal widget; it returns true when it has answered
  /// for good, false to be called again on the next tick.
  explicit ModalAnswerer(std::function<bool(QWidget* modal)> answer) : answer_(std::move(answer)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (finished_) return;
      if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible()) {
        finished_ = answer_(modal);
      }
    });
    timer_.start(10);
  }
  bool Finished() const { return finished_; }

 private:
  std::function<bool(QWidget*)> answer_;
  QTimer timer_;
  bool finished_ = false;
};

}  // namespace plat::test
