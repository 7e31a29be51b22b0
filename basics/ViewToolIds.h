#pragma once
// The CurrentTool values of the tools (what each does at a press, and what ends it, is the
// table of tools beside the press router).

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

constexpr int kToolCaptureView = 1224;
constexpr int kToolMagnifier = 1335;
constexpr int kToolNervePoint = 2245;  ///< nerve drawing: each click a point
constexpr int kToolNerveEditing = 2247;  ///< nerve adjusting through its handles
constexpr int kToolImplantPlace = 2279;
constexpr int kToolObliquePoint = 2374;
constexpr int kToolAirwaySeed = 32920;
