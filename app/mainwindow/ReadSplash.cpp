#include "app/mainwindow/ReadSplash.h"

#include "app/ui/CSimpleSplashWnd.h"
#include "platform/ui/UiThread.h"

ReadSplash::ReadSplash(QWidget* owner) : owner_(owner) {}

ReadSplash::~ReadSplash() = default;

void ReadSplash::Create() {
  plat::RunOnUiThread([this] {
    if (!window_)
      window_ = std::make_unique<CSimpleSplashWnd>(owner_, CSimpleSplashWnd::kSplashBitmap);
  });
}

void ReadSplash::SetText(const std::wstring& text) {
  plat::RunOnUiThread([this, &text] {
    if (window_) window_->SetText(text);
  });
}

void ReadSplash::Hide() {
  plat::RunOnUiThread([this] {
    if (window_) window_->hide();
  });
}

void ReadSplash::Destroy() {
  plat::RunOnUiThread([this] { window_.reset(); });
}
