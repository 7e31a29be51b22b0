#include "widgets/PressRouter.h"

#include <vtkCallbackCommand.h>
#include <vtkCommand.h>
#include <vtkInteractorObserver.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkWeakPointer.h>

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "basics/AppGlobals.h"
#include "basics/ViewToolIds.h"

namespace pressrouter {
namespace {

using Callback = void (*)(vtkObject*, unsigned long, void*, void*);

struct Route {
  // Cleared when the widget goes, whatever became of its observers: an address that comes
  // back for a new object finds the route dead.
  vtkWeakPointer<vtkObject> widget;
  Callback callback = nullptr;
  const void* owner = nullptr;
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
};

std::vector<Claim>& Claims() {
  static auto* claims = new std::vector<Claim>;
  return *claims;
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

// The widget's events arrive here; its client data is the widget itself.
void Gate(vtkObject* caller, unsigned long event, void* client, void* call) {
  const auto* widget = static_cast<const vtkInteractorObserver*>(client);
  const Route* route = RouteOf(widget);
  if (!route || !route->callback) return;
  const Callback forward = route->callback;
  if (IsPress(event) && !MayTakePress(widget)) return;
  forward(caller, event, client, call);
}

}  // namespace

PressClaim::PressClaim(const void* owner, const vtkRenderWindowInteractor* interactor)
    : owner_(owner), interactor_(interactor) {
  Claims().push_back({owner_, interactor_});
}

PressClaim::~PressClaim() {
  auto& claims = Claims();
  const auto mine = std::find_if(claims.rbegin(), claims.rend(), [this](const Claim& claim) {
    return claim.owner == owner_ && claim.interactor == interactor_;
  });
  if (mine != claims.rend()) claims.erase(std::next(mine).base());
}

void HoldClaim(std::optional<PressClaim>& claim, bool held, const void* owner,
               const vtkRenderWindowInteractor* interactor) {
  if (!held)
    claim.reset();
  else if (!claim)
    claim.emplace(owner, interactor);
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
    events->Callback = &Gate;
  }
}

void SetPressOwner(vtkInteractorObserver* widget, const void* owner) {
  if (Route* route = RouteOf(widget)) route->owner = owner;
}

void SetViewControl(vtkInteractorObserver* widget) { SetPressOwner(widget, &kViewControl); }

bool ToolInUse(const vtkRenderWindowInteractor* interactor) {
  return TakesViewPress(CurrentTool.load()) || Claimed(interactor);
}

bool Claimed(const vtkRenderWindowInteractor* interactor) {
  const auto& claims = Claims();
  return std::any_of(claims.begin(), claims.end(),
                     [interactor](const Claim& claim) { return Covers(claim, interactor); });
}

bool MayTakePress(const vtkInteractorObserver* widget) {
  const vtkRenderWindowInteractor* interactor =
      const_cast<vtkInteractorObserver*>(widget)->GetInteractor();
  if (!ToolInUse(interactor)) return true;
  const Route* route = RouteOf(widget);
  if (!route || route->owner == &kViewControl) return true;
  const void* owner = route->owner;
  const auto& claims = Claims();
  return std::any_of(claims.begin(), claims.end(), [&](const Claim& claim) {
    return claim.owner == owner && Covers(claim, interactor);
  });
}

}  // namespace pressrouter
