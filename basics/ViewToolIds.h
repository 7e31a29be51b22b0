#pragma once
// The CurrentTool values the views and the press router test.

/// The measurement and note tools: each arms the CurrentTool value of its button or menu item.
constexpr int kToolLineDistance = 1031;
constexpr int kToolAngle = 1032;
constexpr int kToolHistogram = 1033;
constexpr int kToolPolygonArea = 32795;
constexpr int kToolCurvedArea = 32796;
constexpr int kToolPolyline = 32797;
constexpr int kToolCurveLength = 32798;
constexpr int kToolArrowNote = 32900;
constexpr int kToolCircleNote = 32901;
constexpr int kToolTextNote = 32902;
constexpr int kToolCurveNote = 32923;

/// The CurrentTool values of the measurement and note tools.
constexpr bool IsMeasureTool(int tool) {
  switch (tool) {
    case kToolLineDistance:
    case kToolAngle:
    case kToolHistogram:
    case kToolPolygonArea:
    case kToolCurvedArea:
    case kToolPolyline:
    case kToolCurveLength:
    case kToolArrowNote:
    case kToolCircleNote:
    case kToolTextNote:
    case kToolCurveNote: return true;
    default: return false;
  }
}

constexpr int kToolCaptureView = 1224;
constexpr int kToolCaptureDone = 1225;
constexpr int kToolMagnifier = 1335;
constexpr int kToolNervePoint = 2245;  ///< nerve drawing: each click a point
constexpr int kToolNerveEditing = 2247;  ///< nerve adjusting through its handles
constexpr int kToolImplantPlace = 2279;
constexpr int kToolObliquePoint = 2374;
constexpr int kToolAirwaySeed = 32920;

/// True for the tools a view acts on at a press (a point, a seed, a measurement's click, the
/// magnifier, the capture): every press is the tool's, whatever lies under the pointer.
constexpr bool TakesViewPress(int tool) {
  return tool == kToolCaptureView || tool == kToolMagnifier || tool == kToolNervePoint ||
         tool == kToolImplantPlace || tool == kToolObliquePoint || tool == kToolAirwaySeed ||
         IsMeasureTool(tool);
}

/// True for the tools in use under which a click on the panorama still seeks its
/// cross-section: the magnifier shows where it is clicked, the oblique and airway tools act in
/// the slice views only.
constexpr bool PanoramaSeeksUnder(int tool) {
  return tool == kToolMagnifier || tool == kToolObliquePoint || tool == kToolAirwaySeed;
}
