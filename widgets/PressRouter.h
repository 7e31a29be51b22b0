#pragma once
// Who takes a press in a view, decided here for every view and every widget of the program.
//
// 1. The tool in use takes every press of every button: a tool armed through CurrentTool that
//    acts on a press (the tool table's TakesViewPress), or a tool that holds a PressClaim for its
//    whole life (a measurement from its first click to its end, the curve being drawn, a view tool:
//    pan, spin, zoom, the lens). Of the widgets only the tool's own (SetPressOwner) may take one.
// 2. A tool in use that works through handles of its own (nerve editing, curve adjusting:
//    a HandleTool) takes a press on one of its handles, whatever lies above it.
// 3. Else the widgets take presses by their VTK priorities: implant sections and crowns (1.0)
//    before handles (0.5-0.6) and curves (0.1), the cross marker (0.01) last. A crown keeps
//    the presses of a double click from the widgets below it (KeepPress) without stopping them
//    from reaching the view.
// A view mode (pan, spin, zoom: a Suspending claim) holds the whole tool in use: while it is
// on, no tool's widget or handle takes a press, a move or a release, and the view's own drag
// does the mode; they go on when it ends.
// The view's own controls drawn in it (SetViewControl: a view's mode label) are no plan
// objects: a press on one is its alone, under any tool.
//
// A base widget class of the program puts its event command behind the router in its
// constructor (RoutePresses), for itself and every class derived from it; a refused press goes
// on to the widgets below it and to the view.
#include <functional>
#include <optional>

class vtkCallbackCommand;
class vtkInteractorObserver;
class vtkRenderWindowInteractor;

namespace pressrouter {

enum class ClaimKind {
  Tool,        ///< the owner's widgets take presses beside those of other claims
  Suspending,  ///< a view mode: the other claims and handle tools are held while it lasts
};

/// While alive, the tool `owner` is in use: in the views of interactor, or in every view
/// when that is null. Claims of several tools may overlap; each one's own widgets may take
/// presses then, unless a Suspending claim covers the view. Made and destroyed on the UI thread.
class PressClaim {
 public:
  explicit PressClaim(const void* owner, const vtkRenderWindowInteractor* interactor = nullptr,
                      ClaimKind kind = ClaimKind::Tool);
  ~PressClaim();
  PressClaim(const PressClaim&) = delete;
  PressClaim& operator=(const PressClaim&) = delete;

 private:
  const void* owner_;
  const vtkRenderWindowInteractor* interactor_;
  ClaimKind kind_;
};

/// Holds claim for owner in the views of interactor while held is true (made when it begins),
/// and ends it when held is false: a tool that is in use while a mode of its is on.
void HoldClaim(std::optional<PressClaim>& claim, bool held, const void* owner,
               const vtkRenderWindowInteractor* interactor = nullptr,
               ClaimKind kind = ClaimKind::Tool);

/// While alive, the widgets of owner (SetPressOwner) are the handles of a tool that is in use
/// whenever inUse says so (asked at each press): a press on one of them is theirs before the
/// widgets above them (implants, other tools' handles); a press beside them goes on by the
/// VTK priorities. Made and destroyed on the UI thread.
class HandleTool {
 public:
  HandleTool(const void* owner, std::function<bool()> inUse);
  ~HandleTool();
  HandleTool(const HandleTool&) = delete;
  HandleTool& operator=(const HandleTool&) = delete;

 private:
  const void* owner_;
};

/// Puts widget's event callback (events, its own command) behind the router. Called in the
/// constructor of each base widget class; a second call keeps the first callback.
void RoutePresses(vtkInteractorObserver* widget, vtkCallbackCommand* events);

/// The tool whose widget this is (its presses pass while that tool is in use); by default a
/// routed widget belongs to itself, so a measurement being drawn owns its own widget. A route
/// lives as long as its widget: a new widget at the address of one gone starts afresh.
void SetPressOwner(vtkInteractorObserver* widget, const void* owner);

/// Marks a routed widget as a control of the view itself: it may take a press under any tool.
void SetViewControl(vtkInteractorObserver* widget);

/// True while a tool holding a claim is in use in the view of interactor (null: any view).
bool Claimed(const vtkRenderWindowInteractor* interactor = nullptr);

/// True while a tool is in use in the view of interactor (null: any view): a claim, or a
/// CurrentTool that takes presses. It takes every press there.
bool ToolInUse(const vtkRenderWindowInteractor* interactor);

/// True when widget may take a press now; also asked for the cursor a widget shows on hover.
bool MayTakePress(const vtkInteractorObserver* widget);

/// Called by a widget at a press it answers without stopping it (an implant's crown counting
/// the clicks of a double click): the widgets below it refuse that press, the view still gets
/// it. Effective while the view watches the press (PressWatch).
void KeepPress(const vtkInteractorObserver* widget);

/// True when an enabled control of the view itself (SetViewControl) lies under the event
/// position of interactor: the press is that control's, and no tool's.
bool ViewControlUnderPress(const vtkRenderWindowInteractor* interactor);

/// Watches one press in the view of interactor while it goes to the widgets (made before the
/// view hands it on, asked after): whether a widget of the program took it. A press a widget
/// took (a handle, an implant's section) is no click on the view. UI thread only.
class PressWatch {
 public:
  explicit PressWatch(const vtkRenderWindowInteractor* interactor);
  ~PressWatch();
  PressWatch(const PressWatch&) = delete;
  PressWatch& operator=(const PressWatch&) = delete;

  /// True once a widget took the press.
  bool TakenByWidget() const { return taken_; }

 private:
  friend void NoteTaken(const vtkRenderWindowInteractor* interactor);
  friend void KeepPress(const vtkInteractorObserver* widget);
  friend bool KeptByAnother(const vtkInteractorObserver* widget,
                            const vtkRenderWindowInteractor* interactor);
  const vtkRenderWindowInteractor* interactor_;
  PressWatch* outer_;
  bool taken_ = false;
  const vtkInteractorObserver* keptBy_ = nullptr;  ///< the widget that kept the press
};

}  // namespace pressrouter
