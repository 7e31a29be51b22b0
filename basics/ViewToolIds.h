#pragma once
// The CurrentTool values the views and the press router test.

/// The CurrentTool values of the measurement and note tools.
constexpr bool IsMeasureTool(int tool) {
  switch (tool) {
    case 1031:
    case 1032:
    case 1033:
    case 32795:
    case 32796:
    case 32797:
    case 32798:
    case 32900:
    case 32901:
    case 32902:
    case 32923: return true;
    default: return false;
  }
}

constexpr int kToolCaptureView = 1224;
constexpr int kToolCaptureDone = 1225;
constexpr int kToolMagnifier = 1335;
constexpr int kToolNervePoint = 2245;  ///< nerve drawing: each click a point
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
