/*
 * Shows a colour on a button and lets the user change it from a palette popup or Qt's colour
 * dialog. Both ways end in Pick, which stores the colour through SetColour and then tells the
 * parent; SetColour alone only stores and repaints, so a parent can call it while handling the
 * message without causing another. The popup is built at the first click and afterwards only
 * hidden and shown again.
 */
#include "platform/ui/CXColourPicker.h"

#include <QColorDialog>
#include <QFrame>
#include <QGridLayout>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionButton>
#include <QToolButton>

#include "platform/core/PrivateMessages.h"
#include "platform/ui/ControlId.h"
#include "platform/ui/DeliverMessage.h"

namespace plat {

namespace {
constexpr int kCellsPerRow = 8;
constexpr int kCellSize = 18;
}  // namespace

// The low byte is red: 0x000000FF becomes pure red.
QColor ColorFromColorref(COLORREF colour) {
  return QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

COLORREF ColorrefFromColor(const QColor& colour) {
  return RGB(static_cast<BYTE>(colour.red()), static_cast<BYTE>(colour.green()),
             static_cast<BYTE>(colour.blue()));
}

const std::vector<COLORREF>& CXColourPicker::PaletteColours() {
  // Five rows of eight: greys, then dark, full, light and pale tones of eight hues.
  static const std::vector<COLORREF> colours = [] {
    std::vector<COLORREF> list;
    for (int i = 0; i < kCellsPerRow; ++i) {
      // Integer steps from black to white: 0, 36, 72, 109 and on to 255.
      const auto grey = static_cast<BYTE>(i * 255 / (kCellsPerRow - 1));
      list.push_back(RGB(grey, grey, grey));
    }
    const int hues[kCellsPerRow] = {0, 30, 60, 120, 180, 220, 270, 320};
    // The order fixes the cell ids: index 8 + 8 * row + column, so lightness 128 with hue 60 is
    // index 18, id 19.
    for (int lightness : {64, 128, 180, 224})
      for (int hue : hues) list.push_back(ColorrefFromColor(QColor::fromHsl(hue, 255, lightness)));
    return list;
  }();
  return colours;
}

CXColourPicker::CXColourPicker(WindowBase* parent, int controlId)
    : QPushButton(parent ? parent->GetWidget() : nullptr), WindowBase(this, parent, controlId) {
  connect(this, &QPushButton::clicked, this, [this] { OpenPopup(); });
}

CXColourPicker::~CXColourPicker() = default;

void CXColourPicker::SetColour(COLORREF colour) {
  // Clears the top byte, so GetColour and the message carry only the three colour bytes.
  colour_ = colour & 0x00FFFFFFu;
  update();
}

QFrame* CXColourPicker::GetPopup() const {
  return popup_ && popup_->isVisible() ? popup_ : nullptr;
}

void CXColourPicker::OpenPopup() {
  if (!popup_) {
    popup_ = new QFrame(this, Qt::Popup);
    popup_->setFrameShape(QFrame::Box);
    auto* grid = new QGridLayout(popup_);
    grid->setSpacing(2);
    grid->setContentsMargins(3, 3, 3, 3);
    const auto& colours = PaletteColours();
    for (size_t i = 0; i < colours.size(); ++i) {
      auto* cell = new QToolButton(popup_);
      cell->setFixedSize(kCellSize, kCellSize);
      cell->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid grey;")
                              .arg(ColorFromColorref(colours[i]).name()));
      // Ids start at 1 because SetControlId takes 0 as "no id".
      SetControlId(cell, static_cast<int>(i) + 1);
      const COLORREF colour = colours[i];
      connect(cell, &QToolButton::clicked, this, [this, colour] {
        // Hidden first, so GetPopup already returns null when the parent handles the message.
        popup_->hide();
        Pick(colour);
      });
      grid->addWidget(cell, static_cast<int>(i) / kCellsPerRow, static_cast<int>(i) % kCellsPerRow);
    }
    auto* more = new QPushButton(QStringLiteral("More Colours..."), popup_);
    connect(more, &QPushButton::clicked, this, [this] {
      popup_->hide();
      // The dialog runs its own event loop, in which this picker may be destroyed; the QPointer
      // then turns null and no member is touched. A cancelled dialog returns an invalid colour,
      // which leaves the current one in place.
      QPointer<CXColourPicker> self(this);
      const QColor chosen = QColorDialog::getColor(ColorFromColorref(colour_), this);
      if (self && chosen.isValid()) Pick(ColorrefFromColor(chosen));
    });
    grid->addWidget(more, static_cast<int>(colours.size()) / kCellsPerRow + 1, 0, 1, kCellsPerRow);
  }
  // A popup is a window of its own, so the button's lower left corner is needed in screen
  // coordinates.
  popup_->move(mapToGlobal(QPoint(0, height())));
  popup_->show();
}

void CXColourPicker::Pick(COLORREF colour) {
  SetColour(colour);
  if (WindowBase* parent = GetParentWindow())
    DeliverMessage(parent->GetSafeHwnd(), UM_COLOUR_CHANGED, colour_,
                   static_cast<LPARAM>(GetDlgCtrlID()));
}

void CXColourPicker::paintEvent(QPaintEvent* event) {
  QPushButton::paintEvent(event);
  QPainter painter(this);
  // Drawn after the base class, so the swatch covers the button's face and leaves a 5 pixel rim.
  const QRect swatch = rect().adjusted(5, 5, -5, -5);
  painter.fillRect(swatch, ColorFromColorref(colour_));
  painter.setPen(isEnabled() ? Qt::black : Qt::gray);
  painter.drawRect(swatch.adjusted(0, 0, -1, -1));
}

}  // namespace plat
