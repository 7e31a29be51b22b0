#pragma once
// The colour picker kit: a button showing its colour; a click opens a palette of colour
// cells (and a "More Colours..." dialog). A pick sends UM_COLOUR_CHANGED (colour as
// COLORREF 0x00BBGGRR, this control's id) to the parent.
#include <QPushButton>

#include <vector>

#include "platform/ui/WindowBase.h"

class QFrame;

namespace plat {

class CXColourPicker : public QPushButton, public WindowBase {
 public:
  CXColourPicker(WindowBase* parent, int controlId);
  ~CXColourPicker() override;

  /// Shows the colour; the parent is not told.
  void SetColour(COLORREF colour);
  COLORREF GetColour() const { return colour_; }

  /// The palette of the drop-down, row by row (8 cells a row).
  static const std::vector<COLORREF>& PaletteColours();
  /// The open drop-down, or null while it is closed. Its cells are buttons whose control
  /// id is the palette index + 1.
  QFrame* GetPopup() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override { RouteCloseEvent(event); }

 private:
  void OpenPopup();
  void Pick(COLORREF colour);

  COLORREF colour_ = 0;
  QFrame* popup_ = nullptr;
};

/// COLORREF to and from Qt colours.
QColor ColorFromColorref(COLORREF colour);
COLORREF ColorrefFromColor(const QColor& colour);

}  // namespace plat
