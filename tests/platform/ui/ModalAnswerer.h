#pragma once
// Answers modal windows (message boxes, dialogs) in GUI tests: while it lives it
// looks at the active modal widget every few milliseconds on the UI thread and
// hands it to a callback until the callback says it is done.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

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

/// Answers every message box with its button `button` (else its first) and keeps the texts
/// and the button texts.
struct BoxAnswerer {
  explicit BoxAnswerer(QMessageBox::StandardButton button = QMessageBox::Ok)
      : answerer([this, button](QWidget* modal) {
          auto* box = qobject_cast<QMessageBox*>(modal);
          if (!box) return false;
          QAbstractButton* target = box->button(button);
          if (!target) target = box->buttons().value(0);
          texts.push_back(box->text());
          std::vector<std::wstring> shown;
          for (QAbstractButton* each : box->buttons())
            if (!each->isHidden()) shown.push_back(each->text().toStdWString());
          buttons.push_back(shown);
          if (target) target->click();
          return false;
        }) {}
  /// The texts as wide strings, which a failed comparison prints readably.
  std::vector<std::wstring> WideTexts() const {
    std::vector<std::wstring> wide;
    for (const QString& text : texts) wide.push_back(text.toStdWString());
    return wide;
  }
  std::vector<QString> texts;
  std::vector<std::vector<std::wstring>> buttons;  ///< each box's shown buttons, in order
  ModalAnswerer answerer;
};

}  // namespace plat::test
