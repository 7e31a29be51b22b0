/*
 * Runs one pane of a split view: a column of tool buttons, a vertical scroll bar, a grid of child
 * cells and the tool windows opened from the buttons. Create puts the pane into its parent and
 * CreateButtons makes the controls; until then the methods that use a control test it for null. A
 * click goes through a command id to OnButton, which notifies the window in view_ or the
 * application, or acts on the pane itself. User scrolling goes through OnVScroll, which sets the
 * bar and posts the position to view_. Size changes go through LayOut to both controls and cells.
 */
#include "views/ui/ChildWnd.h"

#include <QCheckBox>
#include <QEvent>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>

#include "basics/LanguageText.h"
#include "platform/core/PrivateMessages.h"
#include "views/ViewIds.h"
#include "views/ui/PaneIcons.h"
#include "views/ui/PaneSplitter.h"
#include "views/ui/PaneTools.h"
#include "views/ui/vtkMFCWindowZE.h"

namespace {

// Indexed by button number in UpdateButtonTips, so the order here must follow the button indices.
const wchar_t* const kTipKeys[kPaneButtonCount] = {
    L"ID_CHILDWND_BTN_MAXMIN",   L"ID_CHILDWND_BTN_LAYOUT",     L"ID_CHILDWND_BTN_LIST",
    L"ID_CHILDWND_BTN_THICK",    L"ID_CHILDWND_BTN_SNAPSHOT",   L"ID_CHILDWND_BTN_MC",
    L"ID_CHILDWND_BTN_QUICK",    L"ID_CHILDWND_BTN_IMGPS",      L"ID_CHILDWND_BTN_SHARE",
    L"ID_CHILDWND_BTN_PSEUDO",   L"ID_CHILDWND_BTN_FLASHLIGHT", L"ID_CHILDWND_BTN_JAWPROPERTY",
    L"ID_CHILDWND_BTN_CONTRAST",
};

constexpr int kTipDurationMs = 3000;

// A COLORREF keeps red in the lowest byte: 0x000080FF gives red 255, green 128, blue 0.
QColor FromColorRef(COLORREF c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

/// Turns the scroll bar's mouse release into the end of scrolling.
class ScrollEndFilter : public QObject {
 public:
  explicit ScrollEndFilter(ChildWnd* pane) : QObject(pane), pane_(pane) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The end code goes out before the scroll bar handles the release itself; the base call
    // returns false, so the bar still gets the event.
    if (event->type() == QEvent::MouseButtonRelease) pane_->OnVScroll(SB_ENDSCROLL, 0);
    return QObject::eventFilter(watched, event);
  }

 private:
  ChildWnd* pane_;
};

}  // namespace

QAbstractButton* MakePaneButton(QWidget* parent, int index, bool checkBox) {
  QAbstractButton* button = nullptr;
  if (checkBox)
    button = new QCheckBox(parent);
  else
    button = new QPushButton(parent);
  button->setIcon(PaneIcon(301 + index));
  button->setIconSize(QSize(14, 14));
  // Without this a click would take the keyboard focus away from the view.
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

ChildWnd::ChildWnd(int paneKind) : plat::Window(nullptr, 0), kind_(paneKind) {
  // Qt no longer clears the background, so paintEvent has to fill the whole pane.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Width is in the low word and height in the high word: 0x01E00280 means 640 by 480.
  MapMessage(UM_PANE_RESIZED, [this](WPARAM size, LPARAM) -> LRESULT {
    LayOut(LOWORD(size), HIWORD(size));
    return 1;
  });
  MapMessage(UM_PSMODE_CLOSED, [this](WPARAM, LPARAM) -> LRESULT {
    // Destroying the window here makes the next press of its button create a new one, which reads
    // the view's filter state again.
    postProcessing_.reset();
    return 1;
  });
  MapMessage(UM_LENS_MODE_CYCLE, [this](WPARAM mode, LPARAM) -> LRESULT {
    if (lens_) lens_->SelectMode(static_cast<int>(mode));
    return 1;
  });
}

ChildWnd::~ChildWnd() {
  // Tool windows and cells go before the buttons they were anchored to.
  surfaceModel_.reset();
  postProcessing_.reset();
  lens_.reset();
  jawProperty_.reset();
  cells_.clear();
}

bool ChildWnd::Create(int row, int column, plat::WindowBase* splitter, int controlId,
                      COLORREF background) {
  if (!splitter) return false;
  row_ = row;
  column_ = column;
  background_ = FromColorRef(background);
  SetParentWindow(splitter);
  SetDlgCtrlID(controlId);
  // A parent that implements IPaneSplitter places the pane by row and column. Another window only
  // becomes the Qt parent, and Maximize then does nothing.
  if (auto* kit = dynamic_cast<IPaneSplitter*>(splitter))
    kit->PlacePane(row, column, this);
  else
    setParent(splitter->GetWidget());
  // Needed after setParent, which leaves a widget hidden.
  show();
  return true;
}

// May be called again: existing buttons and the scroll bar are kept, and only the tips and the
// layout are refreshed. Button i gets the command id kPaneFirstButtonId + i, which leads back to
// OnButton(i).
void ChildWnd::CreateButtons() {
  for (int i = 0; i < kPaneButtonCount; ++i) {
    if (buttons_[i]) continue;
    QAbstractButton* button = MakePaneButton(this, i, i == kPaneBtnQuick);
    buttons_[i] = button;
    if (i == kPaneBtnQuick) {
      button->setCheckable(true);
      button->setChecked(true);
    }
    BindButton(kPaneFirstButtonId + i, button);
    MapCommand(kPaneFirstButtonId + i, [this, i] { OnButton(i); });
    button->setToolTipDuration(kTipDurationMs);
  }
  if (!scrollBar_) {
    scrollBar_ = new QScrollBar(Qt::Vertical, this);
    scrollBar_->setObjectName(QString::number(kPaneScrollBarId));
    scrollBar_->setRange(0, 100);
    scrollBar_->setPageStep(2);
    scrollBar_->setValue(0);
    // Qt emits actionTriggered after moving the slider position but before changing the value. For
    // a line step from 10, value() is therefore still 10 in OnVScroll, which calculates the new
    // position from it and overrides Qt's own step.
    connect(scrollBar_, &QAbstractSlider::actionTriggered, this, [this](int action) {
      // Ignores the slider move caused by OnVScroll itself; otherwise it would run again and post
      // the position twice.
      if (settingPosition_) return;
      switch (action) {
        case QAbstractSlider::SliderSingleStepSub: OnVScroll(SB_LINEUP, 0); break;
        case QAbstractSlider::SliderSingleStepAdd: OnVScroll(SB_LINEDOWN, 0); break;
        case QAbstractSlider::SliderPageStepSub: OnVScroll(SB_PAGEUP, 0); break;
        case QAbstractSlider::SliderPageStepAdd: OnVScroll(SB_PAGEDOWN, 0); break;
        case QAbstractSlider::SliderMove:
          OnVScroll(SB_THUMBTRACK, scrollBar_->sliderPosition());
          break;
        default:
          // Top and bottom keep the position, as every other code does.
          scrollBar_->setSliderPosition(scrollBar_->value());
          break;
      }
    });
    scrollBar_->installEventFilter(new ScrollEndFilter(this));
  }
  UpdateButtonTips();
  LayOutControls(width(), height());
}

void ChildWnd::UpdateButtonTips() {
  for (int i = 0; i < kPaneButtonCount; ++i)
    if (buttons_[i]) buttons_[i]->setToolTip(QString::fromStdWString(LoadLangString(kTipKeys[i])));
}

QAbstractButton* ChildWnd::GetButton(int index) const {
  return index >= 0 && index < kPaneButtonCount ? buttons_[index] : nullptr;
}

bool ChildWnd::IsQuickChecked() const {
  return buttons_[kPaneBtnQuick] && buttons_[kPaneBtnQuick]->isChecked();
}

void ChildWnd::SetPaneKind(int kind) {
  kind_ = kind;
  LayOutControls(width(), height());
}

// With relayout false the choice is only stored and shows at the next layout of the controls.
void ChildWnd::SetShareButton(bool share, bool relayout) {
  share_ = share;
  if (relayout) LayOutControls(width(), height());
}

// Affects only controls that exist already; those created later start enabled.
void ChildWnd::EnableControls(bool enable) {
  if (scrollBar_) scrollBar_->setEnabled(enable);
  for (QAbstractButton* button : buttons_)
    if (button) button->setEnabled(enable);
}

void ChildWnd::LayOut(int width, int height) {
  LayOutControls(width, height);
  LayOutGrid(width, height);
}

// Kept apart from LayOutGrid so that a new pane kind or share setting moves the controls without
// touching the cells. The shown flags decide visibility, and hidden controls keep their old
// geometry.
void ChildWnd::LayOutControls(int width, int height) {
  const PaneControlLayout layout = LayOutPaneControls(kind_, share_, width, height);
  for (int i = 0; i < kPaneButtonCount; ++i) {
    QAbstractButton* button = buttons_[i];
    if (!button) continue;
    if (layout.shown.buttons[i]) {
      const PaneRect& r = layout.buttons[i];
      button->setGeometry(r.left, r.top, r.Width(), r.Height());
      button->show();
    } else {
      button->hide();
    }
  }
  if (!scrollBar_) return;
  if (layout.shown.scrollBar) {
    const PaneRect& r = layout.scrollBar;
    scrollBar_->setGeometry(r.left, r.top, r.Width(), r.Height());
    scrollBar_->show();
  } else {
    scrollBar_->hide();
  }
}

void ChildWnd::resizeEvent(QResizeEvent* event) {
  plat::Window::resizeEvent(event);
  LayOut(event->size().width(), event->size().height());
}

void ChildWnd::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), background_);
  painter.fillRect(QRect(width() - kPaneButtonColumnWidth, 0, kPaneButtonColumnWidth, height()),
                   palette().color(QPalette::Button));
}

// ---- scroll bar ----

void ChildWnd::SetScrollBarRange(int min, int max) {
  if (scrollBar_) scrollBar_->setRange(min, max);
}

void ChildWnd::GetScrollBarRange(int& min, int& max) const {
  min = scrollBar_ ? scrollBar_->minimum() : 0;
  max = scrollBar_ ? scrollBar_->maximum() : 100;
}

int ChildWnd::GetScrollBarPos() const { return scrollBar_ ? scrollBar_->value() : 0; }

// Setting the value does not raise actionTriggered, so nothing is posted to view_ and a view can
// set its position without getting it back.
void ChildWnd::SetScrollBarPos(int position) {
  if (scrollBar_) scrollBar_->setValue(position);  // QScrollBar clamps to its range
}

int ChildWnd::GetScrollBarMin() const { return scrollBar_ ? scrollBar_->minimum() : 0; }
int ChildWnd::GetScrollBarMax() const { return scrollBar_ ? scrollBar_->maximum() : 100; }
bool ChildWnd::IsScrollBarAtMin() const { return GetScrollBarPos() <= GetScrollBarMin(); }
// Already true one step before the end: with the range 0 to 100, at 99 and 100. If minimum and
// maximum are equal, the bar is at both ends at once.
bool ChildWnd::IsScrollBarAtMax() const { return GetScrollBarPos() >= GetScrollBarMax() - 1; }

// The message carries 1 while scrolling goes on and 0 at its end, with the position as second
// parameter. The bar is updated before the post, so its value is already the new one when the
// message is handled.
void ChildWnd::OnVScroll(int code, int thumbPosition) {
  if (!scrollBar_) return;
  const int position =
      PaneScrollPosition(code, scrollBar_->value(), scrollBar_->minimum(), scrollBar_->maximum(),
                         scrollBar_->pageStep(), thumbPosition);
  // Inside the scroll bar's own action the slider position is what it takes afterwards;
  // outside one, setting it would report a slider move again.
  settingPosition_ = true;
  scrollBar_->setSliderPosition(position);
  scrollBar_->setValue(position);
  settingPosition_ = false;
  plat::PostMessage(view_, UM_PANE_SCROLL, code == SB_ENDSCROLL ? 0 : 1, position);
}

// ---- grid ----

bool ChildWnd::CreateGrid(const QRect& rect, int columns, int rows) {
  // PaneRect has exclusive right and bottom edges, while QRect::right() is left + width - 1. A
  // width of 640 from 0 must give 640, not 639, so the edges are calculated from the size.
  const PaneRect client{rect.left(), rect.top(), rect.left() + rect.width(),
                        rect.top() + rect.height()};
  const std::vector<PaneRect> rects = GridCellRects(client, columns, rows);
  if (rects.empty()) return false;
  gridColumns_ = columns;
  gridRows_ = rows;
  // Reached only with a valid grid, so a refused size leaves the old cells in place. From here on,
  // pointers got earlier from GetGridCell are invalid.
  cells_.clear();
  for (size_t id = 0; id < rects.size(); ++id) {
    auto cell = std::make_unique<plat::Window>(this, static_cast<int>(id));
    const PaneRect& r = rects[id];
    cell->setGeometry(r.left, r.top, r.Width(), r.Height());
    cell->show();
    cells_.push_back(std::move(cell));
  }
  return true;
}

void ChildWnd::LayOutGrid(int width, int height) {
  const std::vector<PaneRect> rects =
      GridCellRects(PaneRect{0, 0, width, height}, gridColumns_, gridRows_);
  // Cells and rectangles are matched by index, so a differing count, as before the first
  // CreateGrid, leaves the cells as they are.
  if (rects.size() != cells_.size()) return;
  for (size_t id = 0; id < rects.size(); ++id) {
    const PaneRect& r = rects[id];
    cells_[id]->setGeometry(r.left, r.top, r.Width(), r.Height());
    // A cell's view fills it: it grows and shrinks with the cell (maximise, restore).
    for (QWidget* view : cells_[id]->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
      view->setGeometry(0, 0, r.Width(), r.Height());
    cells_[id]->update();
  }
}

plat::Window* ChildWnd::GetGridCell(int index) const {
  if (index < 0 || index >= static_cast<int>(cells_.size())) return nullptr;
  return cells_[static_cast<size_t>(index)].get();
}

void ChildWnd::ShowGridCells(bool show) {
  for (auto& cell : cells_) cell->setVisible(show);
}

// ---- buttons ----

HWND ChildWnd::PageHandle() const {
  plat::WindowBase* page = GetPage();
  return page ? page->GetSafeHwnd() : 0;
}

// Slab thickness, snapshot, share and pseudo colour go to the window in view_, and contrast goes
// to the application's main window. The others act on the pane itself. ShowToolWindow gets the
// owning member by reference, so that it can fill it on the first press.
void ChildWnd::OnButton(int index) {
  switch (index) {
    case kPaneBtnMaximize: Maximize(); break;
    case kPaneBtnLayout: ChooseLayout(); break;
    case kPaneBtnThickness: plat::PostMessage(view_, UM_SLAB_THICKNESS, 0, 0); break;
    case kPaneBtnSnapshot: plat::PostMessage(view_, UM_VIEW_EXPORT, 0, 0); break;
    case kPaneBtnSurfaceModel: ShowToolWindow(IDD_SURFACE_MODEL, surfaceModel_, 0); break;
    case kPaneBtnPostProcessing: ShowToolWindow(IDD_POST_PROCESSING, postProcessing_, -2); break;
    case kPaneBtnShare: plat::PostMessage(view_, UM_VIEW_SHARE, 0, 0); break;
    case kPaneBtnPseudoColor: plat::PostMessage(view_, UM_PSEUDO_COLOR, 0, 0); break;
    case kPaneBtnLens: ToggleLens(); break;
    case kPaneBtnJawProperty: ShowToolWindow(IDD_JAW_PROPERTY, jawProperty_, -2); break;
    case kPaneBtnContrast: {
      plat::WindowBase* app = plat::WindowBase::GetAppMainWindow();
      plat::SendMessage(app ? app->GetSafeHwnd() : 0, UM_2D_ENHANCE, 0, 0);
      break;
    }
    default:  // list and quick: no command
      break;
  }
}

// The flag still holds the old state while the branch runs. The first press maximises, sets icon
// 300 and posts 1; the second restores the panes, sets icon 301 and posts 0. RecalcLayout comes
// last, when the splitter has its new state.
void ChildWnd::Maximize() {
  auto* splitter = dynamic_cast<IPaneSplitter*>(GetParentWindow());
  if (!splitter) return;
  QAbstractButton* button = buttons_[kPaneBtnMaximize];
  if (maximized_) {
    splitter->RestorePanes();
    if (button) button->setIcon(PaneIcon(301));
  } else {
    splitter->MaximizePane(row_, column_);
    if (button) button->setIcon(PaneIcon(300));
  }
  maximized_ = !maximized_;
  plat::PostMessage(view_, UM_PANE_MAXIMIZE, maximized_ ? 1 : 0, 0);
  splitter->RecalcLayout();
}

void ChildWnd::ChooseLayout() {
  PaneToolFactory* factory = GetPaneToolFactory();
  QAbstractButton* button = buttons_[kPaneBtnLayout];
  if (!factory || !button) return;
  const LayoutChoice choice = factory->RunLayoutChooser(button, button->mapToGlobal(QPoint()));
  if (choice.result == 1) return;
  // Choosing the current layout must not rebuild the grid, since that would destroy the cells and
  // their child widgets.
  if (choice.columns == gridColumns_ && choice.rows == gridRows_) return;
  if (!CreateGrid(QRect(0, 0, width(), height()), choice.columns, choice.rows)) return;
  // Sent only after CreateGrid succeeded, so the page can already find the new cells.
  plat::SendMessage(PageHandle(), UM_CROSS_GRID_LAYOUT, static_cast<WPARAM>(choice.columns),
                    choice.rows);
}

PaneToolWindow* ChildWnd::GetToolWindow(int dialogId) const {
  switch (dialogId) {
    case IDD_SURFACE_MODEL: return surfaceModel_.get();
    case IDD_POST_PROCESSING: return postProcessing_.get();
    case IDD_LENS_PANE: return lens_.get();
    case IDD_JAW_PROPERTY: return jawProperty_.get();
    default: return nullptr;
  }
}

// A window is created once and reused while its slot is filled. The filter state is therefore read
// from the view only at creation, and keeps the request's defaults if view_ is not a
// vtkMFCWindowZE. A failed creation empties the slot, so the next press tries again.
void ChildWnd::ShowToolWindow(int dialogId, std::unique_ptr<PaneToolWindow>& slot, int xOffset) {
  QAbstractButton* button = nullptr;
  if (dialogId == IDD_SURFACE_MODEL) button = buttons_[kPaneBtnSurfaceModel];
  if (dialogId == IDD_POST_PROCESSING) button = buttons_[kPaneBtnPostProcessing];
  if (dialogId == IDD_JAW_PROPERTY) button = buttons_[kPaneBtnJawProperty];
  if (!slot) {
    PaneToolFactory* factory = GetPaneToolFactory();
    if (!factory) return;
    PaneToolRequest request;
    request.parent = this;
    request.target = view_;
    if (auto* view = dynamic_cast<vtkMFCWindowZE*>(plat::LookupTarget(view_))) {
      request.filterActive = view->IsFilterActive();
      request.filterMode = view->GetFilterMode();
      request.filterAmount = view->GetFilterAmount();
    }
    slot = factory->CreateToolWindow(dialogId, request);
    if (!slot || !slot->GetWidget()) {
      slot.reset();
      return;
    }
  }
  if (dialogId == IDD_JAW_PROPERTY) slot->UpdateControls();
  QWidget* window = slot->GetWidget();
  // The size must be set before the position, because the limits below use the window's width and
  // height.
  window->resize(window->sizeHint() + QSize(2, 2));
  if (button) {
    const QPoint corner = button->mapToGlobal(QPoint(0, 0));
    QPoint at(corner.x() + xOffset, corner.y() + 16);
    // Below the button, but whole on the button's screen (its close button too).
    if (const QScreen* screen = button->screen()) {
      const QRect area = screen->availableGeometry();
      // QRect::right() is the last pixel inside, hence the + 1. On a screen from 0 to 1919 a
      // window 300 wide gets x at most 1919 + 1 - 300 = 1620, so a wanted 1798 becomes 1620. The
      // outer max wins for a window larger than the screen, which keeps its left and top edges
      // visible.
      at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - window->width())));
      at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - window->height())));
    }
    window->move(at);
  }
  window->show();
}

// lens_ itself is the on/off state: if it is set, the press closes the window and tells the page,
// otherwise it opens one.
void ChildWnd::ToggleLens() {
  if (lens_) {
    CloseFlashlightPane();
    plat::PostMessage(PageHandle(), UM_LENS_OFF, 0, 0);
    return;
  }
  PaneToolFactory* factory = GetPaneToolFactory();
  if (!factory) return;
  PaneToolRequest request;
  request.parent = this;
  request.target = view_;
  lens_ = factory->CreateToolWindow(IDD_LENS_PANE, request);
  if (!lens_ || !lens_->GetWidget()) {
    // An object without a widget must not stay in lens_, or the next press would count as
    // switching off.
    lens_.reset();
    return;
  }
  QWidget* window = lens_->GetWidget();
  if (QAbstractButton* button = buttons_[kPaneBtnLens]) {
    const QPoint corner = button->mapToGlobal(QPoint(0, 0));
    window->move(corner.x() - 2, corner.y() + 16);
  }
  window->resize(window->sizeHint() + QSize(2, 2));
  window->show();
}

// Only destroys the window; UM_LENS_OFF is posted by ToggleLens, not here.
void ChildWnd::CloseFlashlightPane() { lens_.reset(); }
