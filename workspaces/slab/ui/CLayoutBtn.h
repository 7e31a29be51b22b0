#pragma once
// The grid of the layout chooser: 11 x 4 cells; the cell under the pointer names the columns and
// rows of cross-section windows; a click ends the chooser with 0.
#include <QPoint>
#include <QPushButton>

namespace plat {
class Dialog;
}

class CLayoutBtn : public QPushButton {
 public:
  static constexpr int kColumns = 11;
  static constexpr int kRows = 4;

  /// dialog: the chooser that a click ends.
  explicit CLayoutBtn(plat::Dialog* dialog);

  /// The 1-based cell of point in a client area of width x height split into columns x rows
  /// (integer cell sizes; a point on a line belongs to the cell before it), -1 where the
  /// leftover pixels beyond the last whole cell lie.
  static void HitTest(int width, int height, int columns, int rows, QPoint point, int& column,
                      int& row);

  int GetChosenColumns() const { return chosenColumns_; }
  int GetChosenRows() const { return chosenRows_; }
  /// "%dX%d" of the chosen cell, or of the whole grid when none is chosen.
  QString LabelText() const;

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void RunHitTest();

  plat::Dialog* dialog_;
  QPoint pointer_{0, 0};
  int chosenColumns_ = -1;
  int chosenRows_ = -1;
};
