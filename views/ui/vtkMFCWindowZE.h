#pragma once
// The window of every view of the two image workspaces: one VTK render window with one
// renderer, the overlays every view shows (view label, value text, side labels, ten line
// actors, scale bar, mode label), three collections the workspaces fill, and the routing of
// mouse and key input to the interactor and then to the page and the main window.
//
// Input: every Qt event goes to the interactor first, then to the view's own handling. A
// key press reaches the interactor only as CharEvent ('w' and 'W' dropped, so no wireframe
// switch), a release as KeyReleaseEvent; the wheel never (StepSlice fires one wheel-forward
// event after a slice step). Messages go to GetPage() and GetMainWindow(); a missing
// receiver drops them. Pick records travel as copies (PostRecordCopy): the receiver takes
// them with TakeRecordCopy<ViewPickInfo>.
#include <optional>
#include <string>

#include <vtkActor.h>
#include <vtkCellPicker.h>
#include <vtkCollection.h>
#include <vtkSmartPointer.h>
#include <vtkTextActor.h>

#include "platform/ui/VtkViewHost.h"
#include "views/ViewPickInfo.h"
#include "views/text/vtkZeTextWidget.h"
#include "views/vtkZeErrorLogWindow.h"
#include "views/vtkZeLegendScaleActor.h"
#include "widgets/PressRouter.h"
#include <vtkCallbackCommand.h>

class PaneToolWindow;
class vtkCamera;
class vtkCallbackCommand;
class vtkCellPicker;
class vtkCollection;
class vtkGenericOpenGLRenderWindow;
class vtkActor;
class vtkTextActor;
class vtkZeErrorLogWindow;
class vtkZeLegendScaleActor;
class vtkZeTextWidget;
class ChildWnd;
class IViewPage;

class vtkMFCWindowZE : public plat::VtkViewHost {
 public:
  /// The view's control id is viewId; parent may be null. Call RequestSetup afterwards.
  vtkMFCWindowZE(plat::WindowBase* parent, int viewId);
  ~vtkMFCWindowZE() override;

  /// Attaches a render window (null detaches) with the view's renderer already added by
  /// the constructor; fits the window into its parent: full height, width less the pane's
  /// button column (the X-ray view takes the full width).
  void SetRenderWindow(vtkGenericOpenGLRenderWindow* window);
  /// Posts UM_VIEW_SETUP to this window; its handling runs SetupView once.
  void RequestSetup();
  /// Label, interactor style, scale bar and mode label by view id; runs once.
  void SetupView();
  bool IsSetupDone() const { return setupDone_; }

  void SetInteractionMode(int mode) { mode_ = mode; }
  int GetInteractionMode() const { return mode_; }
  vtkCamera* GetActiveCamera();

  /// The grey value text at (width - 60, height - 14); empty hides it. No render. True when
  /// what the text shows changed.
  bool SetValueText(const std::wstring& text);
  /// Side labels: only with apply < 0 the text is set (empty hides); always renders.
  void SetRightLabel(const std::wstring& text, int apply);
  void SetLeftLabel(const std::wstring& text, int apply);
  /// Value text and scale bar in black (inverted image) or white; renders.
  void SetOverlayTextBlack(bool black);

  /// Empties the handle-widget collection (widgets disabled first); no render.
  void ClearHandleWidgets();
  void HideLineActors();
  /// Empties the widget collection (widgets disabled first), then renders.
  void ClearWidgets();
  /// Gives each disabled widget of the widget collection this view's interactor and
  /// renderer and enables it.
  void EnableWidgets();

  /// Steps the slice by a wheel delta (how 0) or to a scroll position (how 1 while the
  /// scroll bar moves, 2 when it stopped); amounts are signed 16-bit. Returns 1.
  int StepSlice(int amount, unsigned flags, int how);
  /// Writes what the view shows as a snapshot of the loaded study and opens it.
  void SaveSnapshot();

  int GetViewId() const { return viewId_; }
  vtkRenderer* GetRenderer() const { return renderer_; }
  vtkCellPicker* GetPicker() const { return picker_; }
  vtkCollection* GetHandleWidgets() const { return handleWidgets_; }
  vtkCollection* GetLineActors() const { return lineActors_; }
  vtkCollection* GetWidgets() const { return widgets_; }
  vtkTextActor* GetViewLabel() const { return viewLabel_; }
  vtkTextActor* GetValueTextActor() const { return valueText_; }
  vtkTextActor* GetRightLabelActor() const { return rightLabel_; }
  vtkTextActor* GetLeftLabelActor() const { return leftLabel_; }
  vtkZeLegendScaleActor* GetScaleBar() const { return scaleBar_; }
  vtkZeTextWidget* GetModeLabel() const { return modeLabel_; }
  vtkActor* GetExtraActor() const { return extraActor_; }
  const ViewPickInfo& GetPickInfo() const { return pick_; }
  ViewPickInfo& GetPickInfo() { return pick_; }
  bool IsFilterActive() const { return filterActive_; }
  int GetFilterMode() const { return filterMode_; }
  int GetFilterAmount() const { return filterAmount_; }
  int GetLensMode() const { return lensMode_; }
  bool IsThicknessDialogOpen() const { return thicknessDialog_ != nullptr; }
  /// mm; the first pixel spacing at construction; the thickness dialog writes it.
  double slabThickness = 0;

  /// The callback of the mode labels' EndInteractionEvent (client data: the view).
  using ModeLabelCallback = void (*)(vtkObject*, unsigned long, void*, void*);
  static void SetModeLabelCallback(ModeLabelCallback callback);

 protected:
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void OnMouseMove();
  /// True when the tool in use (CurrentTool tool) takes a left press here, before any widget.
  bool ToolTakesPress(int tool) const;
  /// toolTookPress: what ToolTakesPress said before the press reached the widgets;
  /// widgetTookPress: a widget (a handle, a section) took it.
  void OnLeftButtonDown(bool toolTookPress, bool widgetTookPress);
  void OnRightButtonDown();
  /// The lens mode (0 off, 1 to 6 on), holding the lens's press claim while on.
  void SetLensMode(int mode);
  void OnMiddleButtonDown();
  void OnMouseWheel(int delta, unsigned flags);
  void UpdateCursor();
  /// The render window's cursor request: the program's own shapes are shown here and go no
  /// further; VTK's shapes go on to Qt's adapter.
  static void OnCursorChanged(vtkObject* caller, unsigned long event, void* client, void* call);
  void InstallMessageHandlers();
  void FillPickAtPointer();
  void FillPickFromCurrentEvent();
  void FillPick(int x, int y, vtkRenderer* poked, vtkRenderer* worldRenderer);
  void PostPick(HWND target, UINT message, LPARAM lParam);
  void OcclusionPick(int x, int y, vtkRenderer* poked);
  void StepSliceView(int amount, unsigned flags, int how, IViewPage& page);
  void StepPanBaseView(int amount, int how, IViewPage& page);
  void ToggleThicknessDialog();
  void CloseThicknessDialog();
  ChildWnd* GetPane() const;
  HWND PageHandle() const;
  HWND MainHandle() const;
  void SetSideLabel(vtkTextActor* actor, const std::wstring& text, int apply);

  int viewId_;
  int mode_;
  bool filterActive_ = false;
  int filterMode_ = 0;
  int filterAmount_ = 0;
  int lensMode_ = 0;
  std::optional<pressrouter::PressClaim> lensClaim_;  ///< held in lens modes 1 to 6
  bool setupDone_ = false;
  vtkSmartPointer<vtkRenderer> renderer_;
  vtkSmartPointer<vtkCellPicker> picker_;
  vtkSmartPointer<vtkTextActor> viewLabel_;
  vtkSmartPointer<vtkTextActor> valueText_;
  vtkSmartPointer<vtkTextActor> rightLabel_;
  vtkSmartPointer<vtkTextActor> leftLabel_;
  vtkSmartPointer<vtkZeLegendScaleActor> scaleBar_;
  vtkSmartPointer<vtkZeErrorLogWindow> outputWindow_;
  vtkSmartPointer<vtkCollection> handleWidgets_;
  vtkSmartPointer<vtkCollection> lineActors_;
  vtkSmartPointer<vtkCollection> widgets_;
  vtkSmartPointer<vtkActor> extraActor_;
  vtkSmartPointer<vtkZeTextWidget> modeLabel_;
  vtkSmartPointer<vtkCallbackCommand> modeLabelCommand_;
  vtkSmartPointer<vtkCallbackCommand> cursorCommand_;
  int programCursor_ = 0;  ///< a program cursor shape a widget asked for, 0 none
  std::unique_ptr<PaneToolWindow> thicknessDialog_;
  ViewPickInfo pick_;
  int rightClickPoint_[2] = {0, 0};
};
