#include "widgets/ToolTable.h"

#include <cstdlib>

#include "basics/AppGlobals.h"

namespace tooltable {
namespace {

constexpr unsigned kMeasureEnds = kAnotherTool | kOwnButton | kModeButton | kPage | kLoad;
// A line of several nodes is finished by the right click, and its tool let go with it.
constexpr unsigned kLineEnds = kMeasureEnds | kRightClick;
constexpr unsigned kModeEnds = kAnotherTool | kOwnButton | kModeButton;

constexpr Tool kTools[] = {
    {kPanModeButton, "pan", kPanModeButton, 0, 0, ToolKind::ViewMode, kModeEnds},
    {kSpinModeButton, "spin", kSpinModeButton, 0, 0, ToolKind::ViewMode, kModeEnds},
    {kZoomModeButton, "zoom", kZoomModeButton, 0, 0, ToolKind::ViewMode, kModeEnds},
    {kToolMagnifier, "magnifier", kToolMagnifier, 0, kToolMagnifier, ToolKind::PointTool,
     kAnotherTool | kOwnButton | kRightClick | kPage},
    {kToolLineDistance, "line distance", kToolLineDistance, 0, kToolLineDistance, ToolKind::Claim,
     kMeasureEnds},
    {kToolAngle, "angle", kToolAngle, 0, kToolAngle, ToolKind::Claim, kMeasureEnds},
    {kToolHistogram, "histogram", kToolHistogram, 0, kToolHistogram, ToolKind::Claim,
     kMeasureEnds},
    {kToolPolyline, "polyline length", 1028, kToolPolyline, kToolPolyline, ToolKind::Claim,
     kLineEnds},
    {kToolCurveLength, "curve length", 1028, kToolCurveLength, kToolCurveLength, ToolKind::Claim,
     kLineEnds},
    {kToolPolygonArea, "polygon area", 1029, kToolPolygonArea, kToolPolygonArea, ToolKind::Claim,
     kLineEnds},
    {kToolCurvedArea, "curved area", 1029, kToolCurvedArea, kToolCurvedArea, ToolKind::Claim,
     kLineEnds},
    {kToolArrowNote, "arrow note", 1034, kToolArrowNote, kToolArrowNote, ToolKind::Claim,
     kMeasureEnds},
    {kToolCircleNote, "circle note", 1034, kToolCircleNote, kToolCircleNote, ToolKind::Claim,
     kMeasureEnds},
    {kToolTextNote, "text note", 1034, kToolTextNote, kToolTextNote, ToolKind::Claim,
     kMeasureEnds},
    {kToolCurveNote, "curve note", 1034, kToolCurveNote, kToolCurveNote, ToolKind::Claim,
     kLineEnds},
    {kDistance3DCommand, "3D distance", 1151, kDistance3DCommand, 0, ToolKind::Claim,
     kMeasureEnds},
    {kAngle3DCommand, "3D angle", 1151, kAngle3DCommand, 0, ToolKind::Claim, kMeasureEnds},
    {kCurveDrawButton, "draw curve", kCurveDrawButton, 0, 0, ToolKind::Claim,
     kAnotherTool | kOwnButton | kRightClick | kLayout | kPage | kLoad},
    // The panorama layout adjusts the curve; no button shows it.
    {kCurveAdjustButton, "adjust curve", 0, 0, 0, ToolKind::HandleTool, kLayout},
    {kNerveDrawButton, "draw nerve", kNerveDrawButton, 0, kToolNervePoint, ToolKind::PointTool,
     kAnotherTool | kOwnButton | kRightClick | kPage | kLoad},
    // Its handles stay with its button: another tool in use only holds them.
    {kNerveAdjustButton, "adjust nerve", kNerveAdjustButton, 0, kToolNerveEditing,
     ToolKind::HandleTool, kOwnButton | kLoad},
    {kImplantPlaceButton, "place implant", kImplantPlaceButton, 0, kToolImplantPlace,
     ToolKind::PointTool, kAnotherTool | kOwnButton | kRightClick | kPage | kLoad},
    {kObliquePointButton, "oblique slice point", kObliquePointButton, 0, kToolObliquePoint,
     ToolKind::PointTool, kAnotherTool | kOwnButton},
    {kToothOutlineButton, "tooth outline", kToothOutlineButton, 0, 0, ToolKind::Claim,
     kAnotherTool | kOwnButton | kPage},
    {kToolAirwaySeed, "airway seed", 0, kToolAirwaySeed, kToolAirwaySeed, ToolKind::PointTool,
     kAnotherTool | kOwnButton | kPage},
    {kWindowCaptureCommand, "window capture", 0, 0, kToolCaptureView, ToolKind::PointTool,
     kAnotherTool | kRightClick | kPage | kLoad},
};

std::function<bool(const Tool&)>& ShownQuery() {
  static auto* query = new std::function<bool(const Tool&)>;
  return *query;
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
  if (armed == 0) return nullptr;
  for (const Tool& tool : kTools)
    if (tool.currentTool == armed) return &tool;
  return nullptr;
}

void SetShownQuery(std::function<bool(const Tool&)> query) { ShownQuery() = std::move(query); }

bool ShownInUse(int command) {
  const Tool* tool = ToolOfCommand(command);
  if (!tool) return false;
  if (ShownQuery()) return ShownQuery()(*tool);
  return tool->currentTool != 0 && std::abs(CurrentTool.load()) == tool->currentTool;
}

}  // namespace tooltable
