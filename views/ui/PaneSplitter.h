#pragma once
// The splitter of a page's view panes: rows x columns of panes that can show one pane
// alone (maximise) and all again (restore). Panes find it as their parent window.
#include <QSplitter>
#include <vector>

#include "platform/ui/Window.h"

class IPaneSplitter {
 public:
  virtual ~IPaneSplitter() = default;
  /// Puts a pane into the cell at row, column.
  virtual void PlacePane(int row, int column, QWidget* pane) = 0;
  /// Shows only the pane at row, column.
  virtual void MaximizePane(int row, int column) = 0;
  /// Shows every pane again.
  virtual void RestorePanes() = 0;
  /// Lays the panes out again.
  virtual void RecalcLayout() = 0;
};

/// A rows x columns splitter made of Qt splitters: a vertical one holding one horizontal
/// splitter per row.
class PaneSplitter : public plat::Window, public IPaneSplitter {
 public:
  PaneSplitter(plat::WindowBase* parent, int rows, int columns, int controlId = 0);
  ~PaneSplitter() override;

  void PlacePane(int row, int column, QWidget* pane) override;
  void MaximizePane(int row, int column) override;
  void RestorePanes() override;
  void RecalcLayout() override;
  /// The pane at row, column (null when none).
  QWidget* PaneAt(int row, int column) const;

 private:
  int rows_;
  int columns_;
  QSplitter* vertical_;
  std::vector<QSplitter*> rowSplitters_;
  std::vector<QWidget*> panes_;
};
