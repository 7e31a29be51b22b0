/*
 * Draws a group box and folds it down to its header. The first paint collects the members by
 * control id from the siblings inside the box and makes the arrow button; until then the box has
 * neither. A click on the arrow hides or shows the members, masks the body and shifts the boxes
 * below, each of which takes its own members along. The widget keeps its full height throughout,
 * so the shift is the same both ways.
 */
#include "basics/ui/CGroup.h"

#include <QPainter>
#include <QToolButton>

#include <algorithm>

#include "platform/ui/CXColourPicker.h"
#include "platform/ui/ControlId.h"

namespace {

/// The other children of the box's parent, in Z order (bottom first).
std::vector<QWidget*> Siblings(const QWidget* self) {
  std::vector<QWidget*> siblings;
  if (!self->parentWidget()) return siblings;
  // Top-level windows are left out: their geometry is in screen coordinates, not in the parent's.
  for (QObject* child : self->parentWidget()->children())
    if (auto* widget = qobject_cast<QWidget*>(child);
        widget && widget != self && !widget->isWindow())
      siblings.push_back(widget);
  return siblings;
}

/// Right and bottom exclusive, as window rectangles are compared.
bool StrictlyInside(const QRect& inner, const QRect& outer) {
  // In an outer box at x 0 and 100 wide, a control at x 1 may be 98 wide (1 + 98 < 100) but not
  // 99.
  return inner.left() > outer.left() &&
         inner.left() + inner.width() < outer.left() + outer.width() && inner.top() > outer.top() &&
         inner.top() + inner.height() < outer.top() + outer.height();
}

}  // namespace

CGroup::CGroup(plat::WindowBase* parent, int controlId) : plat::Window(parent, controlId) {}

CGroup::~CGroup() = default;

QPoint CGroup::CaptionPosition() const {
  return QPoint(static_cast<int>(headerHeight * 0.3),
                static_cast<int>((headerHeight - fontSizePt - 5) / 2.0));
}

void CGroup::FirstPaint() {
  painted_ = true;
  if (headerWidth == -1) headerWidth = width();
  // Applied again here in case the owner set the flags after the outer box had marked this one.
  if (nested_) movesBoxesBelow = movable = false;
  for (QWidget* sibling : Siblings(this)) {
    if (!StrictlyInside(sibling->geometry(), geometry())) continue;
    // Members are kept by control id; a control without one cannot be found again.
    const int id = plat::ControlId(sibling);
    // A box skipped here is not marked as nested either, and stays movable on its own.
    if (id == 0 || members_.size() >= kMaxMembers) continue;
    members_.push_back(id);
    // Marked at once, so the order of the first paints does not matter.
    if (auto* box = dynamic_cast<CGroup*>(sibling)) {
      box->nested_ = true;
      box->movesBoxesBelow = box->movable = false;
    }
  }
  arrow_ = new QToolButton(this);
  arrow_->setArrowType(Qt::UpArrow);
  arrow_->setFocusPolicy(Qt::NoFocus);
  plat::SetControlId(arrow_, kArrowButtonId);
  // With the default header of 25 the button is 19 high, and it ends 3 pixels before the header's
  // right edge.
  arrow_->setGeometry(headerWidth - 20, 3, 17, headerHeight - 6);
  connect(arrow_, &QToolButton::clicked, this, [this] { OnArrowClicked(); });
  // A child added to a parent that is already visible stays hidden until it is shown.
  arrow_->show();
}

bool CGroup::IsMember(const QWidget* widget) const {
  const int id = plat::ControlId(widget);
  return id != 0 && std::find(members_.begin(), members_.end(), id) != members_.end();
}

// Members are moved with a plain move, not MoveBy: the controls of a nested box lie inside this
// box too and are members here themselves, so they would otherwise move twice.
void CGroup::MoveBy(int dy) {
  for (QWidget* sibling : Siblings(this))
    if (IsMember(sibling)) sibling->move(sibling->x(), sibling->y() + dy);
  move(x(), y() + dy);
}

void CGroup::OnArrowClicked() {
  collapsed_ = !collapsed_;
  arrow_->setArrowType(collapsed_ ? Qt::DownArrow : Qt::UpArrow);
  // For a height of 200 and a header of 25 this is -175 on collapse and 175 on expansion.
  const int dy = collapsed_ ? headerHeight - height() : height() - headerHeight;
  // A collapsed box takes only its header: the boxes moved up into its body must get the clicks.
  if (collapsed_)
    setMask(QRegion(0, 0, width(), headerHeight));
  else
    clearMask();
  const QRect box = geometry();
  for (QWidget* sibling : Siblings(this)) {
    if (movesBoxesBelow) {
      auto* other = dynamic_cast<CGroup*>(sibling);
      const int left = sibling->x(), right = sibling->x() + sibling->width();
      const bool overlaps = (left >= box.left() && left <= box.left() + box.width()) ||
                            (right >= box.left() && right <= box.left() + box.width());
      // A nested box is not movable, so it moves once, as a member of its outer box, and not a
      // second time here.
      if (other && other->movable && sibling->y() > box.top() && overlaps) other->MoveBy(dy);
    }
    if (IsMember(sibling)) sibling->setVisible(!collapsed_);
  }
  if (QWidget* parent = parentWidget()) {
    if (redrawRegion.isEmpty())
      parent->update();
    else
      parent->update(redrawRegion);
  }
  update();
}

void CGroup::paintEvent(QPaintEvent*) {
  if (!painted_) FirstPaint();
  QPainter painter(this);
  const int bandWidth = headerWidth > 0 ? headerWidth : width();
  // Both corners are included: with a header of 25 the band fills rows 0 to 23 and leaves row 24
  // to the top line of the body frame.
  painter.fillRect(QRect(QPoint(1, 0), QPoint(bandWidth - 2, headerHeight - 2)),
                   plat::ColorFromColorref(headerColour));
  // Grey at the top and left, white at the bottom and right, which makes the frame look sunken.
  auto frame = [&](const QRect& r) {
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
    painter.setPen(Qt::white);
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());
  };
  if (!collapsed_ && drawBodyFrame)
    frame(QRect(QPoint(0, headerHeight - 1), QPoint(width() - 1, height() - 1)));
  if (drawHeaderFrame) frame(QRect(0, 0, bandWidth, headerHeight));
  painter.setPen(plat::ColorFromColorref(textColour));
  const QPoint at = CaptionPosition();
  painter.drawText(QRect(at.x(), at.y(), bandWidth - at.x(), headerHeight - at.y()),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, GetWindowText());
}
