#pragma once
// The view ids: each is the control id of its view window and the wParam of most view
// messages. The table says what a view window of that id shows; an id not in it (3055 to
// 3058 included) gets the image style and nothing else.
#include <string>

constexpr int IDC_VIEW_AXIAL = 3048;
constexpr int IDC_VIEW_SAGITTAL = 3049;
constexpr int IDC_VIEW_CORONAL = 3050;
constexpr int IDC_VIEW_3D = 3051;
constexpr int IDC_VIEW_OBLIQUE1 = 3052;
constexpr int IDC_VIEW_OBLIQUE2 = 3053;
constexpr int IDC_VIEW_OBLIQUE3 = 3054;
constexpr int IDC_VIEW_PAN_SLICE = 3059;
constexpr int IDC_VIEW_PANORAMA = 3060;
constexpr int IDC_VIEW_CROSS_SECTION = 3061;  ///< the cross-section grid as a whole
constexpr int IDC_VIEW_CROSS_CELL = 3083;     ///< every cell of the cross-section grid
constexpr int IDC_VIEW_XRAY = 6052;

/// Width of the pane's button column at the right edge, in pixels.
constexpr int kPaneButtonColumnWidth = 18;

enum class ViewStyleKind { Image, TrackballCamera };

/// What a view window of one id shows after its set-up.
struct ViewIdInfo {
  const wchar_t* label = nullptr;  ///< view label text; null: no label
  double labelColor[3] = {1, 1, 1};
  bool scaleBar = false;
  ViewStyleKind style = ViewStyleKind::Image;
  bool modeLabel = false;  ///< the clickable mode label (3D and panoramic views)
};

/// The table row of a view id; unknown ids give the image style and nothing else.
const ViewIdInfo& DescribeView(int viewId);

/// True for the three orthogonal slice views.
constexpr bool IsSliceView(int viewId) {
  return viewId == IDC_VIEW_AXIAL || viewId == IDC_VIEW_SAGITTAL || viewId == IDC_VIEW_CORONAL;
}

/// True for the views that show one plane through the volume: the three slice views, the
/// three oblique views and the pan base slice. A measurement drawn in one carries the plane,
/// and the film burns only those of the plane it shows.
constexpr bool HasSlicePlane(int viewId) {
  switch (viewId) {
    case IDC_VIEW_AXIAL:
    case IDC_VIEW_SAGITTAL:
    case IDC_VIEW_CORONAL:
    case IDC_VIEW_OBLIQUE1:
    case IDC_VIEW_OBLIQUE2:
    case IDC_VIEW_OBLIQUE3:
    case IDC_VIEW_PAN_SLICE: return true;
    default: return false;
  }
}

/// Index 0..2 of a slice view (axial, sagittal, coronal), -1 for any other id.
constexpr int SliceViewIndex(int viewId) {
  return IsSliceView(viewId) ? viewId - IDC_VIEW_AXIAL : -1;
}

/// The mode label at set-up: its text and whether the widget is enabled. The 3D view shows
/// nothing (disabled) while SHOW_3D_MODEL is 0, else "VR", "MIP" or "CAD" by 3D_MODEL_TYPE
/// (another type shows "VR"); the panoramic view always shows "MPR".
struct ModeLabelSetup {
  std::wstring text;
  bool enabled = false;
  int clickCount = 0;  ///< where CycleViewModeCallback starts counting
  int fontSize = 12;
  double position[2] = {0.9, 0.9};
};
ModeLabelSetup DescribeModeLabel(int viewId, int show3DModel, int modelType3D);

/// Width of a view window in a pane whose client area is parentWidth wide: the X-ray view
/// fills it, every other view leaves the pane's button column free (never below 0).
int ViewWidthInPane(int viewId, int parentWidth);
