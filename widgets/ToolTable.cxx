/*
 * Finds tools in a constant table and keeps the one armed tool in the shared atomic CurrentTool,
 * whose sign carries the state: positive armed, negative held, 0 none. ShownInUse and EndTool go
 * through callbacks that a panel installs and fall back on CurrentTool without them. Holding and
 * resuming only change the sign, so the tool's number survives a suspension. HoldForDrag and
 * ResumeAfterDrag belong together: the value the first returns must be handed to the second.
 */
#include "widgets/ToolTable.h"

#include <cstdlib>

#include "basics/AppGlobals.h"

namespace tooltable {
namespace {

// A mode holds a measurement, half drawn or not: it goes on when the mode is released.
constexpr unsigned kMeasureEnds = kAnotherTool | kOwnButton | kPage | kLoad;
// A line of several nodes is finished by the right click, and its tool let go with it.
constexpr unsigned kLineEnds = kMeasureEnds | kRightClick;
// A data set loaded starts with the camera's own drags: no mode stays pressed across it.
constexpr unsigned kModeEnds = kAnotherTool | kOwnButton | kModeButton | kLoad;
// The 3D rows below carry kMeasures alone: IsMeasurement holds for them, yet with currentTool 0 no
// armed value leads to them, so IsMeasureTool never answers for them.
constexpr unsigned kMeasure = kTakesPress | kMeasures;
constexpr unsigned kSeeksUnder = kTakesPress | kPanoramaSeeks;

// Tools() hands the rows out in this order, and both lookups return the first match. Rows that
// leave out the last field get atPress 0. Menu tools can share a button: polyline and curve length
// both name 1028 and differ in their menu item.
constexpr Tool kTools[] = {
    {kPanModeButton, "pan", kPanModeButton, 0, 0, ToolKind::ViewMode, kModeEnds},
    {kSpinModeButton, "spin", kSpinModeButton, 0, 0, ToolKind::ViewMode, kModeEnds},
    {kZoomModeButton, "zoom", kZoomModeButton, 0, 0, ToolKind::ViewMode, kModeEnds},
    {kToolMagnifier, "magnifier", kToolMagnifier, 0, kToolMagnifier, ToolKind::PointTool,
     kAnotherTool | kOwnButton | kRightClick | kPage, kSeeksUnder},
    {kToolLineDistance, "line distance", kToolLineDistance, 0, kToolLineDistance, ToolKind::Claim,
     kMeasureEnds, kMeasure},
    {kToolAngle, "angle", kToolAngle, 0, kToolAngle, ToolKind::Claim, kMeasureEnds, kMeasure},
    {kToolHistogram, "histogram", kToolHistogram, 0, kToolHistogram, ToolKind::Claim, kMeasureEnds,
     kMeasure},
    {kToolPolyline, "polyline length", 1028, kToolPolyline, kToolPolyline, ToolKind::Claim,
     kLineEnds, kMeasure},
    {kToolCurveLength, "curve length", 1028, kToolCurveLength, kToolCurveLength, ToolKind::Claim,
     kLineEnds, kMeasure},
    {kToolPolygonArea, "polygon area", 1029, kToolPolygonArea, kToolPolygonArea, ToolKind::Claim,
     kLineEnds, kMeasure},
    {kToolCurvedArea, "curved area", 1029, kToolCurvedArea, kToolCurvedArea, ToolKind::Claim,
     kLineEnds, kMeasure},
    {kToolArrowNote, "arrow note", 1034, kToolArrowNote, kToolArrowNote, ToolKind::Claim,
     kMeasureEnds, kMeasure},
    {kToolCircleNote, "circle note", 1034, kToolCircleNote, kToolCircleNote, ToolKind::Claim,
     kMeasureEnds, kMeasure},
    {kToolTextNote, "text note", 1034, kToolTextNote, kToolTextNote, ToolKind::Claim, kMeasureEnds,
     kMeasure},
    {kToolCurveNote, "curve note", 1034, kToolCurveNote, kToolCurveNote, ToolKind::Claim, kLineEnds,
     kMeasure},
    // The 3D measurements arm no value: their widget waits in the 3D view from the choice on.
    {kDistance3DCommand, "3D distance", 1151, kDistance3DCommand, 0, ToolKind::Claim, kMeasureEnds,
     kMeasures},
    {kAngle3DCommand, "3D angle", 1151, kAngle3DCommand, 0, ToolKind::Claim, kMeasureEnds,
     kMeasures},
    {kCurveDrawButton, "draw curve", kCurveDrawButton, 0, 0, ToolKind::Claim,
     kAnotherTool | kOwnButton | kRightClick | kLayout | kPage | kLoad},
    // The panorama layout adjusts the curve; no button shows it.
    {kCurveAdjustButton, "adjust curve", 0, 0, 0, ToolKind::HandleTool, kLayout},
    {kNerveDrawButton, "draw nerve", kNerveDrawButton, 0, kToolNervePoint, ToolKind::PointTool,
     kAnotherTool | kOwnButton | kRightClick | kPage | kLoad, kTakesPress},
    // Its handles stay with its button: another tool in use only holds them.
    {kNerveAdjustButton, "adjust nerve", kNerveAdjustButton, 0, kToolNerveEditing,
     ToolKind::HandleTool, kOwnButton | kLoad},
    {kImplantPlaceButton, "place implant", kImplantPlaceButton, 0, kToolImplantPlace,
     ToolKind::PointTool, kAnotherTool | kOwnButton | kRightClick | kPage | kLoad, kTakesPress},
    {kObliquePointButton, "oblique slice point", kObliquePointButton, 0, kToolObliquePoint,
     ToolKind::PointTool, kAnotherTool | kOwnButton, kSeeksUnder},
    {kToothOutlineButton, "tooth outline", kToothOutlineButton, 0, 0, ToolKind::Claim,
     kAnotherTool | kOwnButton | kPage},
    {kToolAirwaySeed, "airway seed", 0, kToolAirwaySeed, kToolAirwaySeed, ToolKind::PointTool,
     kAnotherTool | kOwnButton | kPage, kSeeksUnder},
    {kWindowCaptureCommand, "window capture", 0, 0, kToolCaptureView, ToolKind::PointTool,
     kAnotherTool | kRightClick | kPage | kLoad, kTakesPress},
};

// Allocated once and never deleted, like the two below, so the callback still exists while other
// statics are being destroyed. Empty until its setter fills it.
std::function<bool(const Tool&)>& ShownQuery() {
  static auto* query = new std::function<bool(const Tool&)>;
  return *query;
}

std::function<void(const Tool&)>& Ender() {
  static auto* ender = new std::function<void(const Tool&)>;
  return *ender;
}

std::function<void()>& Resumer() {
  static auto* resume = new std::function<void()>;
  return *resume;
}

}  // namespace

std::span<const Tool> Tools() { return kTools; }

const Tool* ToolOfCommand(int command) {
  for (const Tool& tool : kTools)
    if (tool.command == command) return &tool;
  return nullptr;
}

const Tool* ToolArming(int currentTool) {
  const int armed = std::abs(currentTool);
  // Needed because several rows hold currentTool 0: without this test, nothing armed would match
  // the first of them, pan.
  if (armed == 0) return nullptr;
  for (const Tool& tool : kTools)
    if (tool.currentTool == armed) return &tool;
  return nullptr;
}

// A held value is negative and finds no row, so a suspended tool shows no traits. Several bits
// must all be present: kTakesPress | kMeasures fails for the magnifier, which lacks the second.
bool ArmedWith(int currentTool, unsigned traits) {
  const Tool* tool = currentTool > 0 ? ToolArming(currentTool) : nullptr;
  return tool && (tool->atPress & traits) == traits;
}

// An empty function brings back the CurrentTool fallback in ShownInUse.
void SetShownQuery(std::function<bool(const Tool&)> query) { ShownQuery() = std::move(query); }

bool ShownInUse(int command) {
  const Tool* tool = ToolOfCommand(command);
  if (!tool) return false;
  if (ShownQuery()) return ShownQuery()(*tool);
  // Rows without a value are not in use here; without the test for 0, the modes would count as
  // shown whenever nothing is armed.
  return tool->currentTool != 0 && std::abs(CurrentTool.load()) == tool->currentTool;
}

void SetEnder(std::function<void(const Tool&)> ender) { Ender() = std::move(ender); }

// A command without a row and a tool not in use are both ignored, so the ender runs only for a
// tool that ShownInUse confirms.
void EndTool(int command) {
  const Tool* tool = ToolOfCommand(command);
  if (!tool || !ShownInUse(command)) return;
  if (Ender())
    Ender()(*tool);
  else
    DisarmIf(tool->currentTool);
}

void SetResumer(std::function<void()> resume) { Resumer() = std::move(resume); }

void ArmTool(int currentTool, bool held) {
  CurrentTool.store(held ? -std::abs(currentTool) : currentTool);
}

void Disarm() { CurrentTool.store(0); }

void DisarmIf(int currentTool) {
  int armed = std::abs(currentTool);
  if (armed == 0) return;
  // Tries the armed value first, then the held one. With 5 asked for and -5 stored, the first
  // exchange fails and overwrites armed with what it found, which is why armed is set afresh; the
  // second then stores 0. A stored 7 fails both and stays.
  if (!CurrentTool.compare_exchange_strong(armed, 0)) {
    armed = -std::abs(currentTool);
    CurrentTool.compare_exchange_strong(armed, 0);
  }
}

void HandOnToResult(int command) {
  const Tool* tool = ToolOfCommand(command);
  if (!tool) return;
  // Disarmed before the resumer runs, since handles get their presses back when no tool is armed.
  // The resumer is called even if another tool was armed and nothing changed here.
  DisarmIf(tool->currentTool);
  if (Resumer()) Resumer()();
}

// Negating the absolute value makes a second hold harmless and leaves 0 at 0.
void HoldArmed() { CurrentTool.store(-std::abs(CurrentTool.load())); }

void ResumeArmed() { CurrentTool.store(std::abs(CurrentTool.load())); }

int HoldForDrag(bool keepImplantTool) {
  const int tool = CurrentTool.load();
  // A value already held by a mode yields 0, so the end of the drag does not resume what the mode
  // still suspends.
  if (tool <= 0 || (keepImplantTool && tool == kToolImplantPlace)) return 0;
  CurrentTool.store(-tool);
  return tool;
}

void ResumeAfterDrag(int held) {
  if (held <= 0) return;
  int expected = -held;
  // From 7, HoldForDrag stored -7 and returned 7; only a -7 still in place becomes 7 again. After
  // another tool was armed or the held one ended, the exchange fails and changes nothing.
  CurrentTool.compare_exchange_strong(expected, held);
}

}  // namespace tooltable
