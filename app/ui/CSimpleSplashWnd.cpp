#include "app/ui/CSimpleSplashWnd.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include "platform/ui/UiThread.h"

namespace {

const QColor kTextColor(0, 40, 200);

/// The splash picture: a quiet gradient with the product name.
QPixmap SplashBitmap(int bitmapId) {
  if (bitmapId != CSimpleSplashWnd::kSplashBitmap) return {};
  QPixmap pixmap(200, 83);
  QPainter painter(&pixmap);
  QLinearGradient gradient(0, 0, 0, 83);
  gradient.setColorAt(0, QColor(235, 242, 250));
  gradient.setColorAt(1, QColor(190, 210, 235));
  painter.fillRect(pixmap.rect(), gradient);
  QFont font = painter.font();
  font.setBold(true);
  font.setPointSize(14);
  painter.setFont(font);
  painter.setPen(QColor(30, 60, 110));
  painter.drawText(QRect(0, 4, 200, 30), Qt::AlignCenter, QStringLiteral("Tolvane"));
  return pixmap;
}

}  // namespace

// No Qt parent: the owner keeps and destroys the object, so a parent must not delete it too.
// The parent's window owns it as a transient window instead: on top of that window only.
CSimpleSplashWnd::CSimpleSplashWnd(QWidget* parent, int bitmapId)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint),
      bitmap_(SplashBitmap(bitmapId)),
      text_(L"Initializing ...") {
  setObjectName(QStringLiteral("QuellonSplashWnd"));
  setWindowTitle(QStringLiteral("Quellon initizlizing ..."));
  setAttribute(Qt::WA_OpaquePaintEvent);  // the picture covers everything: no erasing
  setCursor(Qt::WaitCursor);
  if (bitmap_.isNull()) {
    destroyed_ = true;  // no picture, no window
    return;
  }
  setFixedSize(bitmap_.size());
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect work = screen->availableGeometry();
    move(work.center() - rect().center());
  }
  if (parent) {
    QWidget* owner = parent->window();
    owner->winId();  // its native window must exist to own ours
    winId();
    if (owner->windowHandle() && windowHandle())
      windowHandle()->setTransientParent(owner->windowHandle());
  }
  show();
}

CSimpleSplashWnd::~CSimpleSplashWnd() { hide(); }

void CSimpleSplashWnd::DestroyWindow() {
  hide();
  destroyed_ = true;
}

void CSimpleSplashWnd::SetText(const wchar_t* text) {
  const std::wstring value = text ? text : L"";
  plat::RunOnUiThread([this, &value] { SetTextOnUiThread(value); });
}

void CSimpleSplashWnd::SetTextOnUiThread(const std::wstring& text) {
  if (text == text_) return;
  text_ = text;
  if (!destroyed_ && isVisible()) repaint();
}

std::wstring CSimpleSplashWnd::GetText() const {
  std::wstring text;
  plat::RunOnUiThread([this, &text] { text = text_; });
  return text;
}

void CSimpleSplashWnd::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawPixmap(0, 0, bitmap_);
  if (text_.empty()) return;
  painter.setPen(kTextColor);
  const QString text = QString::fromStdWString(text_);
  const QString shown = painter.fontMetrics().elidedText(text, Qt::ElideRight, width());
  painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, shown);
}

void CSimpleSplashWnd::closeEvent(QCloseEvent* event) { event->ignore(); }
