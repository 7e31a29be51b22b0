/*
 * Draws a progress bar with a text whose colour changes where the bar ends. Both position setters
 * go through StorePos, which compares the new bar width with the cached one, so steps too small to
 * move the bar cost no redraw. The painting works the width out again from the position and the
 * bounds.
 */
#include "basics/ui/CTextProgressCtrl.h"

#include <QPainter>
#include <QPixmap>

#include <algorithm>

#include "platform/core/TextCodec.h"

CTextProgressCtrl::CTextProgressCtrl(plat::WindowBase* parent, int controlId)
    : plat::Window(parent, controlId) {
  const QPalette& colours = palette();
  barColor_ = colours.color(QPalette::Highlight);
  textOverBackground_ = barColor_;
  backgroundColor_ = colours.color(QPalette::Base);
  textOverBar_ = backgroundColor_;
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void CTextProgressCtrl::SetRange(int lower, int upper) {
  lower_ = lower;
  upper_ = upper;
}

void CTextProgressCtrl::GetRange(int& lower, int& upper) const {
  lower = lower_;
  upper = upper_;
}

int CTextProgressCtrl::BarWidth() const {
  if (lower_ >= upper_) return 0;
  // Positions outside the bounds fill nothing or everything; the product never leaves int.
  const double fraction = std::clamp(
      (static_cast<double>(position_) - lower_) / (static_cast<double>(upper_) - lower_), 0.0, 1.0);
  return static_cast<int>(fraction * width());
}

bool CTextProgressCtrl::StorePos(int position) {
  position_ = position;
  const int barWidth = BarWidth();
  // The position is kept even when no redraw follows. The cache starts at -1, which no bar width
  // equals, so the first position counts as a change.
  if (barWidth == cachedBarWidth_) return false;
  cachedBarWidth_ = barWidth;
  return true;
}

int CTextProgressCtrl::SetPos(int position) {
  const int previous = position_;
  // repaint draws before it returns, so the bar advances even while the caller keeps the event
  // loop waiting.
  if (StorePos(position)) repaint();
  return previous;
}

int CTextProgressCtrl::SetPosCoalesced(int position) {
  const int previous = position_;
  // A repaint in a window with GL views composes the whole window: one per frame at most.
  if (StorePos(position)) update();
  return previous;
}

void CTextProgressCtrl::SetWindowTextAnsi(const char* text) {
  // Null becomes an empty text, which brings the slice count back in DisplayText.
  SetText(text ? QString::fromStdWString(plat::AnsiToWide(text)) : QString());
}

void CTextProgressCtrl::SetText(const QString& text) {
  text_ = text;
  update();
}

QString CTextProgressCtrl::DisplayText() const {
  if (!text_.isEmpty()) return text_;
  return QStringLiteral("Reading Slices:%1/%2").arg(position_).arg(upper_);
}

void CTextProgressCtrl::paintEvent(QPaintEvent*) {
  if (lower_ >= upper_) return;
  // Painted off-screen first, so the bar never flickers through an erased background.
  QPixmap buffer(size());
  {
    QPainter painter(&buffer);
    const int barWidth = BarWidth();
    const QRect bar(0, 0, barWidth, height());
    const QRect rest(barWidth, 0, width() - barWidth, height());
    painter.fillRect(bar, barColor_);
    painter.fillRect(rest, backgroundColor_);
    if (showText_) {
      const QString text = DisplayText();
      const int flags = Qt::AlignCenter | Qt::TextSingleLine;
      // The same text is drawn twice at the same place, each time clipped to one part, so a letter
      // across the bar's end shows both colours.
      painter.setClipRect(bar);
      painter.setPen(textOverBar_);
      painter.drawText(rect(), flags, text);
      painter.setClipRect(rest);
      painter.setPen(textOverBackground_);
      painter.drawText(rect(), flags, text);
    }
  }
  QPainter(this).drawPixmap(0, 0, buffer);
}

void CTextProgressCtrl::resizeEvent(QResizeEvent* event) {
  // The cached width belonged to the old size; -1 makes the next position redraw.
  cachedBarWidth_ = -1;
  plat::Window::resizeEvent(event);
}
