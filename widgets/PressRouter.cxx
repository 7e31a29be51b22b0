#include "widgets/PressRouter.h"

#include <vtkAbstractWidget.h>
#include <vtkCallbackCommand.h>
#include <vtkCommand.h>
#include <vtkContourRepresentation.h>
#include <vtkInteractorObserver.h>
#include <vtkNew.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkWeakPointer.h>
#include <vtkWidgetRepresentation.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "basics/AppGlobals.h"
#include "widgets/ToolTable.h"

namespace pressrouter {

void NoteTaken(const vtkRenderWindowInteractor* interactor);
bool KeptByAnother(const vtkInteractorObserver* widget,
                   const vtkRenderWindowInteractor* interactor);

namespace {

using Callback = void (*)(vtkObject*, unsigned long, void*, void*);

struct Route {
  // Cleared when the widget goes, whatever became of its observers: an address that comes
  // back for a new object finds the route dead.
  vtkWeakPointer<vtkObject> widget;
  Callback callback = nullptr;
  const void* owner = nullptr;
  // The widget's event command: its abort flag tells that the widget took the event.
  vtkCallbackCommand* events = nullptr;
};

// The owner of the view's own controls: no tool, and every tool lets them take a press.
const char kViewControl = 0;

// UI thread only, as widgets and their events are. Never destroyed: widgets and claims held
// by static objects may go after the end of main.
std::unordered_map<const vtkObject*, Route>& Routes() {
  static auto* routes = new std::unordered_map<const vtkObject*, Route>;
  return *routes;
}

// The route of widget while the widget lives, else null.
Route* RouteOf(const vtkObject* widget) {
  const auto found = Routes().find(widget);
  if (found == Routes().end() || found->second.widget.GetPointer() != widget) return nullptr;
  return &found->second;
}

// Drops the routes of widgets gone once the table has doubled since the last sweep, so that
// rebuilding widgets (every data load) does not grow it.
void SweepDeadRoutes() {
  static std::size_t sweepAt = 64;
  auto& routes = Routes();
  if (routes.size() < sweepAt) return;
  std::erase_if(routes, [](const auto& entry) { return !entry.second.widget; });
  sweepAt = std::max<std::size_t>(64, 2 * routes.size());
}

struct Claim {
  const void* owner;
  const vtkRenderWindowInteractor* interactor;  // null: every view
  ClaimKind kind;
};

std::vector<Claim>& Claims() {
  static auto* claims = new std::vector<Claim>;
  return *claims;
}

struct HandleToolEntry {
  const void* owner;
  std::function<bool()> inUse;
};

std::vector<HandleToolEntry>& HandleTools() {
  static auto* tools = new std::vector<HandleToolEntry>;
  return *tools;
}

bool Covers(const Claim& claim, const vtkRenderWindowInteractor* interactor) {
  return !claim.interactor || !interactor || claim.interactor == interactor;
}

bool IsPress(unsigned long event) {
  switch (event) {
    case vtkCommand::LeftButtonPressEvent:
    case vtkCommand::MiddleButtonPressEvent:
    case vtkCommand::RightButtonPressEvent:
    case vtkCommand::LeftButtonDoubleClickEvent:
    case vtkCommand::MiddleButtonDoubleClickEvent:
    case vtkCommand::RightButtonDoubleClickEvent: return true;
    default: return false;
  }
}

// The events of a drag after its press: while a mode holds the view they are the view's own.
bool IsDragEvent(unsigned long event) {
  switch (event) {
    case vtkCommand::MouseMoveEvent:
    case vtkCommand::LeftButtonReleaseEvent:
    case vtkCommand::MiddleButtonReleaseEvent:
    case vtkCommand::RightButtonReleaseEvent: return true;
    default: return false;
  }
}

// True when a control of the view other than widget lies under the press: it is the control's
// alone.
bool UnderViewControl(const vtkInteractorObserver* widget) {
  const Route* route = RouteOf(widget);
  if (route && route->owner == &kViewControl) return false;
  return ViewControlUnderPress(const_cast<vtkInteractorObserver*>(widget)->GetInteractor());
}

// The press being watched (innermost first); UI thread only.
PressWatch*& Watching() {
  static PressWatch* watch = nullptr;
  return watch;
}

bool Suspended(const vtkRenderWindowInteractor* interactor);

// The widget's events arrive here; its client data is the widget itself.
void Gate(vtkObject* caller, unsigned long event, void* client, void* call) {
  const auto* widget = static_cast<const vtkInteractorObserver*>(client);
  const Route* route = RouteOf(widget);
  if (!route || !route->callback) return;
  const Callback forward = route->callback;
  vtkCallbackCommand* events = route->events;
  const vtkRenderWindowInteractor* interactor =
      const_cast<vtkInteractorObserver*>(widget)->GetInteractor();
  if (!IsPress(event)) {
    // A mode's drag is the view's alone: a held measurement would follow the pointer and
    // keep the moves from the camera.
    if (IsDragEvent(event) && route->owner != &kViewControl && Suspended(interactor)) return;
    forward(caller, event, client, call);
    return;
  }
  if (!MayTakePress(widget) || UnderViewControl(widget)) return;
  if (KeptByAnother(widget, interactor)) return;
  // The interactor was read first: the press may end the widget (a measurement it completes).
  // Its command lives on while the subject runs it.
  forward(caller, event, client, call);
  // The widget has taken the press when it stopped it from going on (the abort flag stays set
  // until its command returns).
  if (events && events->GetAbortFlag()) NoteTaken(interactor);
}

// True when rep would take a press at display (x, y): a contour on one of its nodes (its
// cursor glyph follows the pointer, so its own state says "near" everywhere), any other
// representation when it is not outside there.
bool RepresentationHit(vtkWidgetRepresentation* rep, int x, int y) {
  if (auto* contour = vtkContourRepresentation::SafeDownCast(rep)) {
    const double tolerance = contour->GetPixelTolerance();
    for (int i = 0; i < contour->GetNumberOfNodes(); ++i) {
      double node[2];
      if (contour->GetNthNodeDisplayPosition(i, node) &&
          std::hypot(node[0] - x, node[1] - y) <= tolerance)
        return true;
    }
    return false;
  }
  return rep->ComputeInteractionState(x, y, 0) != 0;
}

// True when an enabled widget of owner in the view of interactor would take a press at the
// event's position.
bool OwnWidgetHit(const void* owner, const vtkRenderWindowInteractor* interactor) {
  if (!interactor) return false;
  auto* events = const_cast<vtkRenderWindowInteractor*>(interactor);
  const int* at = events ? events->GetEventPosition() : nullptr;
  if (!at) return false;
  for (const auto& [address, route] : Routes()) {
    if (route.owner != owner) continue;
    auto* widget = vtkAbstractWidget::SafeDownCast(route.widget.GetPointer());
    vtkWidgetRepresentation* rep = widget ? widget->GetRepresentation() : nullptr;
    if (rep && widget->GetEnabled() && widget->GetInteractor() == interactor &&
        RepresentationHit(rep, at[0], at[1]))
      return true;
  }
  return false;
}

// True when a view mode holds the view of interactor.
bool Suspended(const vtkRenderWindowInteractor* interactor) {
  const auto& claims = Claims();
  return std::any_of(claims.begin(), claims.end(), [interactor](const Claim& claim) {
    return claim.kind == ClaimKind::Suspending && Covers(claim, interactor);
  });
}

// VTK lets only an interactor observer take a view's focus from whoever holds it.
class FocusReleaser : public vtkInteractorObserver {
 public:
  static FocusReleaser* New() {
    auto* releaser = new FocusReleaser;
    releaser->InitializeObjectBase();
    return releaser;
  }
  vtkTypeMacro(FocusReleaser, vtkInteractorObserver);

  void ReleaseIn(vtkRenderWindowInteractor* view) {
    this->Interactor = view;
    this->ReleaseFocus();
    this->Interactor = nullptr;
  }
};

// A view mode's drag is the view's own, but a widget holding the focus of a view (a
// measurement grabs it at its first click) is given every event there, the style none.
// Released when a mode begins; the held widget takes its next press by the priorities.
void ReleaseFocusOfWidgets(const vtkRenderWindowInteractor* interactor) {
  vtkNew<FocusReleaser> releaser;
  std::vector<vtkRenderWindowInteractor*> released;
  for (const auto& [address, route] : Routes()) {
    auto* widget = vtkInteractorObserver::SafeDownCast(route.widget.GetPointer());
    vtkRenderWindowInteractor* view = widget ? widget->GetInteractor() : nullptr;
    if (!view || (interactor && view != interactor) ||
        std::find(released.begin(), released.end(), view) != released.end())
      continue;
    releaser->ReleaseIn(view);
    released.push_back(view);
  }
}

// True when a handle tool in use has a handle under the press and owner's widget is none of
// a tool in use (between the handles of two tools in use the priorities decide).
bool UnderHandleOfToolInUse(const void* owner, const vtkRenderWindowInteractor* interactor) {
  std::vector<const void*> inUse;  // the owners of the handle tools in use at this press
  for (const HandleToolEntry& tool : HandleTools())
    if (tool.inUse && tool.inUse()) inUse.push_back(tool.owner);
  if (std::find(inUse.begin(), inUse.end(), owner) != inUse.end()) return false;
  return std::any_of(inUse.begin(), inUse.end(),
                     [interactor](const void* tool) { return OwnWidgetHit(tool, interactor); });
}

}  // namespace

HandleTool::HandleTool(const void* owner, std::function<bool()> inUse) : owner_(owner) {
  HandleTools().push_back({owner, std::move(inUse)});
}

HandleTool::~HandleTool() {
  auto& tools = HandleTools();
  const auto mine = std::find_if(tools.rbegin(), tools.rend(), [this](const HandleToolEntry& tool) {
    return tool.owner == owner_;
  });
  if (mine != tools.rend()) tools.erase(std::next(mine).base());
}

PressClaim::PressClaim(const void* owner, const vtkRenderWindowInteractor* interactor,
                       ClaimKind kind)
    : owner_(owner), interactor_(interactor), kind_(kind) {
  Claims().push_back({owner_, interactor_, kind_});
  if (kind_ == ClaimKind::Suspending) ReleaseFocusOfWidgets(interactor_);
}

PressClaim::~PressClaim() {
  auto& claims = Claims();
  const auto mine = std::find_if(claims.rbegin(), claims.rend(), [this](const Claim& claim) {
    return claim.owner == owner_ && claim.interactor == interactor_ && claim.kind == kind_;
  });
  if (mine != claims.rend()) claims.erase(std::next(mine).base());
}

void HoldClaim(std::optional<PressClaim>& claim, bool held, const void* owner,
               const vtkRenderWindowInteractor* interactor, ClaimKind kind) {
  if (!held)
    claim.reset();
  else if (!claim)
    claim.emplace(owner, interactor, kind);
}

void RoutePresses(vtkInteractorObserver* widget, vtkCallbackCommand* events) {
  if (!widget || !events) return;
  Route* route = RouteOf(widget);
  if (!route) {
    // New, or at the address of a widget gone: a route of its own, owned by itself.
    SweepDeadRoutes();
    route = &Routes()[widget];
    *route = Route{widget, nullptr, widget};
  }
  if (events->Callback != &Gate) {
    route->callback = events->Callback;
    route->events = events;
    events->Callback = &Gate;
  }
}

void SetPressOwner(vtkInteractorObserver* widget, const void* owner) {
  if (Route* route = RouteOf(widget)) route->owner = owner;
}

void SetViewControl(vtkInteractorObserver* widget) { SetPressOwner(widget, &kViewControl); }

bool ToolInUse(const vtkRenderWindowInteractor* interactor) {
  return tooltable::TakesViewPress(CurrentTool.load()) || Claimed(interactor);
}

bool Claimed(const vtkRenderWindowInteractor* interactor) {
  const auto& claims = Claims();
  return std::any_of(claims.begin(), claims.end(),
                     [interactor](const Claim& claim) { return Covers(claim, interactor); });
}

bool MayTakePress(const vtkInteractorObserver* widget) {
  const vtkRenderWindowInteractor* interactor =
      const_cast<vtkInteractorObserver*>(widget)->GetInteractor();
  const Route* route = RouteOf(widget);
  if (route && route->owner == &kViewControl) return true;
  const void* owner = route ? route->owner : widget;
  if (!ToolInUse(interactor)) return !UnderHandleOfToolInUse(owner, interactor);
  if (!route) return true;
  if (Suspended(interactor)) return false;
  const auto& claims = Claims();
  return std::any_of(claims.begin(), claims.end(), [&](const Claim& claim) {
    return claim.owner == owner && Covers(claim, interactor);
  });
}

bool ViewControlUnderPress(const vtkRenderWindowInteractor* interactor) {
  return OwnWidgetHit(&kViewControl, interactor);
}

PressWatch::PressWatch(const vtkRenderWindowInteractor* interactor)
    : interactor_(interactor), outer_(Watching()) {
  Watching() = this;
}

PressWatch::~PressWatch() { Watching() = outer_; }

// True when a widget other than widget kept the press being watched in the view of
// interactor.
bool KeptByAnother(const vtkInteractorObserver* widget,
                   const vtkRenderWindowInteractor* interactor) {
  for (const PressWatch* watch = Watching(); watch; watch = watch->outer_)
    if (watch->interactor_ == interactor && watch->keptBy_ && watch->keptBy_ != widget) return true;
  return false;
}

void KeepPress(const vtkInteractorObserver* widget) {
  if (!widget) return;
  const vtkRenderWindowInteractor* interactor =
      const_cast<vtkInteractorObserver*>(widget)->GetInteractor();
  for (PressWatch* watch = Watching(); watch; watch = watch->outer_)
    if (watch->interactor_ == interactor && !watch->keptBy_) watch->keptBy_ = widget;
}

void NoteTaken(const vtkRenderWindowInteractor* interactor) {
  for (PressWatch* watch = Watching(); watch; watch = watch->outer_)
    if (watch->interactor_ == interactor) watch->taken_ = true;
}

}  // namespace pressrouter
