#pragma once
// The pane that holds one view in a workspace page: a column of 13 small tool buttons and a
// vertical scroll bar along its right edge, and in the CT page's cross-section pane a grid
// of cells for the cross-section windows. Button clicks and scroll-bar moves become
// messages to the pane's view or its page; the tool windows come from the PaneToolFactory.
#include <QColor>
#include <array>
#include <memory>
#include <vector>

#include "platform/ui/Window.h"
#include "views/PaneLayout.h"

class QAbstractButton;
class QScrollBar;
class PaneToolWindow;

/// Makes the pane's buttons; a plain Qt button with the pane's icon for now, the bitmap
/// button kit later.
QAbstractButton* MakePaneButton(QWidget* parent, int index, bool checkBox);

class ChildWnd : public plat::Window {
 public:
  explicit ChildWnd(int paneKind);
  ~ChildWnd() override;

  /// Makes the pane a child of the splitter at row, column with that control id and
  /// background colour (0x00BBGGRR). False without a splitter.
  bool Create(int row, int column, plat::WindowBase* splitter, int controlId, COLORREF background);
  /// The 13 buttons, the scroll bar (0..100, page 2, position 0) and their tooltips.
  void CreateButtons();

  void SetPaneKind(int kind);
  int GetPaneKind() const { return kind_; }
  QColor GetBackground() const { return background_; }
  void SetShareButton(bool share, bool relayout);
  void SetViewHwnd(HWND view) { view_ = view; }
  HWND GetViewHwnd() const { return view_; }
  void EnableControls(bool enable);

  void SetScrollBarRange(int min, int max);
  void GetScrollBarRange(int& min, int& max) const;
  int GetScrollBarPos() const;
  /// Clamped to the range.
  void SetScrollBarPos(int position);
  int GetScrollBarMin() const;
  int GetScrollBarMax() const;
  bool IsScrollBarAtMin() const;  ///< position <= min
  bool IsScrollBarAtMax() const;  ///< position >= max - 1
  /// A scroll request (SB_ code): the new position is set and posted to the view as
  /// UM_PANE_SCROLL (1 while moving, 0 at the end of scrolling; position).
  void OnVScroll(int code, int thumbPosition);

  /// A columns x rows grid of cells in rect (pane client coordinates); the old cells go.
  /// False for an empty rectangle or count (the old cells stay).
  bool CreateGrid(const QRect& rect, int columns, int rows);
  /// The cell of that index, null when there is none.
  plat::Window* GetGridCell(int index) const;
  void ShowGridCells(bool show);
  int GetGridColumns() const { return gridColumns_; }
  int GetGridRows() const { return gridRows_; }

  void CloseFlashlightPane();
  void UpdateButtonTips();

  /// Runs the button's click (index 0..12) as the pane does.
  void OnButton(int index);
  QAbstractButton* GetButton(int index) const;
  QScrollBar* GetScrollBar() const { return scrollBar_; }
  bool IsMaximized() const { return maximized_; }
  /// The quick check box (button 5126).
  bool IsQuickChecked() const;
  /// An open tool window by dialog id (222, 232, 239, 246), or null.
  PaneToolWindow* GetToolWindow(int dialogId) const;
  /// Lays the controls and the grid out for a client size, as UM_PANE_RESIZED does.
  void LayOut(int width, int height);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void LayOutControls(int width, int height);
  void LayOutGrid(int width, int height);
  void Maximize();
  void ChooseLayout();
  void ShowToolWindow(int dialogId, std::unique_ptr<PaneToolWindow>& slot, int xOffset);
  void ToggleLens();
  HWND PageHandle() const;

  int kind_;
  bool share_ = false;
  int row_ = 0;
  int column_ = 0;
  QColor background_{Qt::black};
  std::array<QAbstractButton*, kPaneButtonCount> buttons_{};
  QScrollBar* scrollBar_ = nullptr;
  bool maximized_ = false;
  bool settingPosition_ = false;
  int gridColumns_ = 0;
  int gridRows_ = 0;
  std::vector<std::unique_ptr<plat::Window>> cells_;
  HWND view_ = 0;
  std::unique_ptr<PaneToolWindow> surfaceModel_;
  std::unique_ptr<PaneToolWindow> postProcessing_;
  std::unique_ptr<PaneToolWindow> lens_;
  std::unique_ptr<PaneToolWindow> jawProperty_;
};
