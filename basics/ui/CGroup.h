#pragma once
// A collapsible group box of the tool panel: a header band with a caption and an arrow
// button (id 1). Its members are the sibling controls lying strictly inside it at its
// first paint; collapsing hides them and moves the movable boxes below that overlap it
// horizontally up by (height - header height), with their members; expanding undoes it.
#include <QRegion>

#include <vector>

#include "platform/ui/Window.h"

class QToolButton;

class CGroup : public plat::Window {
 public:
  static constexpr size_t kMaxMembers = 100;
  static constexpr int kArrowButtonId = 1;

  CGroup(plat::WindowBase* parent, int controlId);
  ~CGroup() override;

  // Fields the owner sets, then invalidates the box.
  bool movable = true;          ///< a box above may move this one
  bool movesBoxesBelow = true;  ///< collapsing this box moves the boxes below
  bool drawBodyFrame = true;
  bool drawHeaderFrame = false;  ///< the panel's boxes draw no frame around the header
  COLORREF headerColour = 0xECF9A4;
  COLORREF textColour = 0xFFFFFF;
  int fontSizePt = 12;  ///< only centres the caption vertically
  int headerHeight = 25;
  int headerWidth = -1;  ///< -1: the client width at the first paint
  /// Limits the parent's redraw after a collapse or expansion; empty: the whole parent.
  QRegion redrawRegion;

  bool IsCollapsed() const { return collapsed_; }
  bool IsNested() const { return nested_; }
  /// Control ids of the members (collected at the first paint).
  const std::vector<int>& Members() const { return members_; }
  /// The arrow button (null before the first paint).
  QToolButton* ArrowButton() const { return arrow_; }
  /// Top-left of the caption text in client coordinates: (header x 0.3,
  /// (header - font size - 5) / 2), (7, 4) for the defaults.
  QPoint CaptionPosition() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void FirstPaint();
  void OnArrowClicked();
  void MoveBy(int dy);
  bool IsMember(const QWidget* widget) const;

  bool collapsed_ = false;
  bool nested_ = false;
  bool painted_ = false;
  std::vector<int> members_;
  QToolButton* arrow_ = nullptr;
};
