#pragma once
// The splash window of a data read, driven from the reading thread: each call runs the
// window's work on the UI thread and returns when it is done.
#include <memory>

#include "data/DataReadJob.h"

class CSimpleSplashWnd;
class QWidget;

class ReadSplash final : public zect::zd::IReadSplash {
 public:
  /// owner: the main window's widget (outlives this object).
  explicit ReadSplash(QWidget* owner);
  ~ReadSplash() override;  ///< on the UI thread

  void Create() override;
  void SetText(const std::wstring& text) override;
  void Hide() override;
  void Destroy() override;

 private:
  QWidget* owner_;
  std::unique_ptr<CSimpleSplashWnd> window_;  ///< touched on the UI thread only
};
