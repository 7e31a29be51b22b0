#include "widgets/PressRouter.h"

#include <vtkCallbackCommand.h>
#include <vtkCommand.h>
#include <vtkInteractorObserver.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkNew.h>

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "basics/AppGlobals.h"
#include "basics/ViewToolIds.h"

namespace pressrouter {
namespace {

using Callback = void (*)(vtkObject*, unsigned long, void*, void*);

struct Route {
  Callback callback = nullptr;
  const void* owner = nullptr;
};

// UI thread only, as widgets and their events are. Never destroyed: widgets and claims held
// by static objects may go after the end of main.
std::unordered_map<const vtkObject*, Route>& Routes() {
  static auto* routes = new std::unordered_map<const vtkObject*, Route>;
  return *routes;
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
  const auto route = Routes().find(widget);
  if (route == Routes().end() || !route->second.callback) return;
  const Callback forward = route->second.callback;
  if (IsPress(event) && !MayTakePress(widget)) return;
  forward(caller, event, client, call);
}

void Forget(vtkObject* caller, unsigned long, void*, void*) { Routes().erase(caller); }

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
  auto [route, added] = Routes().try_emplace(widget);
  if (events->Callback != &Gate) {
    route->second.callback = events->Callback;
    events->Callback = &Gate;
  }
  if (added) {
    route->second.owner = widget;
    // Addresses come back for new objects: the route goes with its widget.
    vtkNew<vtkCallbackCommand> forget;
    forget->SetCallback(&Forget);
    widget->AddObserver(vtkCommand::DeleteEvent, forget);
  }
}

void SetPressOwner(vtkInteractorObserver* widget, const void* owner) {
  const auto route = Routes().find(widget);
  if (route != Routes().end()) route->second.owner = owner;
}

bool Claimed(const vtkRenderWindowInteractor* interactor) {
  const auto& claims = Claims();
  return std::any_of(claims.begin(), claims.end(),
                     [interactor](const Claim& claim) { return Covers(claim, interactor); });
}

bool MayTakePress(const vtkInteractorObserver* widget) {
  const vtkRenderWindowInteractor* interactor =
      const_cast<vtkInteractorObserver*>(widget)->GetInteractor();
  // A tool is in use: a claim, or a CurrentTool that takes presses.
  if (!TakesViewPress(CurrentTool.load()) && !Claimed(interactor)) return true;
  const auto route = Routes().find(widget);
  if (route == Routes().end()) return true;
  const void* owner = route->second.owner;
  const auto& claims = Claims();
  return std::any_of(claims.begin(), claims.end(), [&](const Claim& claim) {
    return claim.owner == owner && Covers(claim, interactor);
  });
}

}  // namespace pressrouter
