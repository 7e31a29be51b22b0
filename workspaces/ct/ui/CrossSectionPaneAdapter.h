#pragma once
// The cross-section pane as the panoramic curve model sees it: the grid's cell count and the
// pane's scroll bar.
#include "panorama/PanViewPorts.h"
#include "views/ui/ChildWnd.h"

class CrossSectionPaneAdapter : public CrossSectionPane {
 public:
  CrossSectionPaneAdapter(ChildWnd& pane, int cells) : pane_(pane), cells_(cells) {}
  int CellCount() const override { return cells_; }
  void SetScrollBarRange(int minimum, int maximum) override {
    pane_.SetScrollBarRange(minimum, maximum);
  }
  int GetScrollBarPos() const override { return pane_.GetScrollBarPos(); }
  void SetScrollBarPos(int position) override { pane_.SetScrollBarPos(position); }

 private:
  ChildWnd& pane_;
  int cells_;
};
