#pragma once
// An edit box of the registration wizard pages that marks itself green when clicked and
// tells its page (UM_ALIGN_EDIT_CLICK, its control id) which point the user picks next. Once
// it holds a point and is no longer the one picking, it turns white.
#include <QLineEdit>

#include "platform/ui/WindowBase.h"

class CZeAlignEdit : public QLineEdit, public plat::WindowBase {
 public:
  static constexpr COLORREF kNormalColour = 0x000000;
  static constexpr COLORREF kPickedColour = 0x00FF00;
  static constexpr COLORREF kValueColour = 0xFFFFFF;

  CZeAlignEdit(plat::WindowBase* parent, int controlId);

  bool IsPicked() const { return picked_; }
  /// The page clears the mark once it has taken the point.
  void SetPicked(bool picked);
  bool HasValue() const { return hasValue_; }
  /// The page marks the edit once it has written a point into it.
  void SetHasValue(bool hasValue);
  /// The background shown: green when picked, else white with a point, else black.
  COLORREF BackgroundColour() const {
    return picked_ ? kPickedColour : hasValue_ ? kValueColour : kNormalColour;
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void closeEvent(QCloseEvent* event) override { RouteCloseEvent(event); }

 private:
  void ApplyBackground();

  bool picked_ = false;
  bool hasValue_ = false;
};
