#pragma once
// A small picture window that shows a status text while long work runs. SetText may
// be called from any thread: the text is handed to the UI thread and painted before
// SetText returns.
#include <QPixmap>
#include <QWidget>

#include <string>

class CSimpleSplashWnd : public QWidget {
 public:
  /// The picture id every caller passes (200 x 83 pixels).
  static constexpr int kSplashBitmap = 491;

  /// Shows the window at once, of the picture's size, centred in the screen's work area,
  /// owned by parent's window (kept above it, not above other programs). The status text
  /// starts as "Initializing ...". The caller owns the object (parent does not take it). An
  /// unknown bitmapId makes no window.
  CSimpleSplashWnd(QWidget* parent, int bitmapId);
  ~CSimpleSplashWnd() override;

  /// Stores the text (null: empty) and repaints at once when it changed and the window
  /// is visible. Any thread; returns after the UI thread has painted it.
  void SetText(const wchar_t* text);
  void SetText(const std::wstring& text) { SetText(text.c_str()); }
  /// The status text.
  std::wstring GetText() const;
  /// Hides the window, then destroys it; later SetText calls only store the text.
  void DestroyWindow();

 protected:
  void paintEvent(QPaintEvent* event) override;
  /// Close requests (Alt+F4) are ignored: only the owner destroys the window.
  void closeEvent(QCloseEvent* event) override;

 private:
  void SetTextOnUiThread(const std::wstring& text);

  QPixmap bitmap_;
  std::wstring text_;
  bool destroyed_ = false;
};
