/*
 * Draws a grid and turns the pointer position into a 1-based column and row. Mouse moves only
 * store the position and ask for a repaint; the hit test runs in the paint and again on a left
 * click, which then ends the owning dialog. The chosen cell stays readable afterwards through the
 * getters.
 */
#include "workspaces/slab/ui/CLayoutBtn.h"

#include <QMouseEvent>
#include <QPainter>

#include "platform/ui/Dialog.h"

CLayoutBtn::CLayoutBtn(plat::Dialog* dialog) : QPushButton(dialog), dialog_(dialog) {
  // Without tracking, Qt delivers move events only while a button is held, and the label would not
  // follow the pointer.
  setMouseTracking(true);
  setText(QStringLiteral("Layout"));
}

void CLayoutBtn::HitTest(int width, int height, int columns, int rows, QPoint point, int& column,
                         int& row) {
  // Integer division drops the remainder: 115 pixels in 11 columns give cells of 10, so x = 10 is
  // column 1, x = 110 is column 11, and 111 to 114 leave -1.
  const int cellWidth = width / columns;
  const int cellHeight = height / rows;
  column = -1;
  for (int c = 1; c <= columns; ++c) {
    if ((c - 1) * cellWidth <= point.x() && point.x() <= c * cellWidth) {
      column = c;
      break;
    }
  }
  row = -1;
  for (int r = 1; r <= rows; ++r) {
    if ((r - 1) * cellHeight <= point.y() && point.y() <= r * cellHeight) {
      row = r;
      break;
    }
  }
}

void CLayoutBtn::RunHitTest() {
  HitTest(width(), height(), kColumns, kRows, pointer_, chosenColumns_, chosenRows_);
}

QString CLayoutBtn::LabelText() const {
  // Both numbers must be valid. If either is -1, the whole grid is named, as "11X4".
  const bool chosen = chosenColumns_ > 0 && chosenRows_ > 0;
  return QString::asprintf("%dX%d", chosen ? chosenColumns_ : kColumns,
                           chosen ? chosenRows_ : kRows);
}

void CLayoutBtn::mouseMoveEvent(QMouseEvent* event) {
  pointer_ = event->pos();
  update();
  QPushButton::mouseMoveEvent(event);
}

void CLayoutBtn::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QPushButton::mousePressEvent(event);
  // The choice is the cell a paint would show for the last pointer position.
  RunHitTest();
  dialog_->EndDialog(0);
}

void CLayoutBtn::paintEvent(QPaintEvent*) {
  RunHitTest();
  QImage canvas(size(), QImage::Format_RGB32);
  canvas.fill(Qt::white);
  QPainter painter(&canvas);
  painter.setPen(QPen(QColor(0, 0, 255), 1));
  const float w = static_cast<float>(width());
  const float h = static_cast<float>(height());
  for (int i = 0; i <= kColumns; ++i) {
    const int x = static_cast<int>(w / kColumns * i);
    painter.drawLine(x, 0, x, height());
  }
  for (int i = 0; i <= kRows; ++i) {
    const int y = static_cast<int>(h / kRows * i);
    painter.drawLine(0, y, width(), y);
  }
  QFont font(QStringLiteral("Liberation Sans"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(48);
  font.setWeight(QFont::Normal);
  painter.setFont(font);
  painter.setPen(QColor(0, 255, 255));
  const QPoint corner(static_cast<int>(width() * 0.5 - 36), static_cast<int>(height() * 0.5 - 24));
  painter.drawText(QRect(corner, QSize(width(), height())), Qt::AlignLeft | Qt::AlignTop,
                   LabelText());
  // Painting on the canvas has to end before the canvas is used as the source of the copy onto the
  // button.
  painter.end();
  QPainter(this).drawImage(0, 0, canvas);
}
