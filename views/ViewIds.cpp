/*
 * Answers how a view window is set up from its id: a constant table supplies label, colour, style
 * and flags, and two functions derive the mode label and the window width. They keep no state, so
 * they can be called in any order.
 */
#include "views/ViewIds.h"

#include <algorithm>

namespace {

struct Row {
  int id;
  ViewIdInfo info;
};

// The inner braces fill ViewIdInfo by position, so reordering its fields means reordering these
// rows.
const Row kRows[] = {
    {IDC_VIEW_AXIAL, {L"Axial", {0, 0, 1}, true, ViewStyleKind::Image, false}},
    {IDC_VIEW_SAGITTAL, {L"Sagittal", {1, 0, 0}, true, ViewStyleKind::Image, false}},
    {IDC_VIEW_CORONAL, {L"Coronal", {0, 1, 0}, true, ViewStyleKind::Image, false}},
    {IDC_VIEW_3D, {L"3D", {0, 1, 1}, false, ViewStyleKind::TrackballCamera, true}},
    {IDC_VIEW_OBLIQUE1, {nullptr, {1, 1, 1}, false, ViewStyleKind::Image, false}},
    {IDC_VIEW_OBLIQUE2, {nullptr, {1, 1, 1}, false, ViewStyleKind::Image, false}},
    {IDC_VIEW_OBLIQUE3, {nullptr, {1, 1, 1}, false, ViewStyleKind::Image, false}},
    {IDC_VIEW_PAN_SLICE, {nullptr, {1, 1, 1}, true, ViewStyleKind::Image, false}},
    {IDC_VIEW_PANORAMA, {L"Panorama", {0, 1, 0}, true, ViewStyleKind::Image, true}},
    {IDC_VIEW_XRAY, {L"X-ray", {0, 1, 0}, false, ViewStyleKind::Image, false}},
};

const ViewIdInfo kUnknown{};

}  // namespace

// The reference points at static data and stays valid for the whole run.
const ViewIdInfo& DescribeView(int viewId) {
  for (const Row& row : kRows)
    if (row.id == viewId) return row.info;
  return kUnknown;
}

ModeLabelSetup DescribeModeLabel(int viewId, int show3DModel, int modelType3D) {
  ModeLabelSetup setup;
  if (viewId == IDC_VIEW_PANORAMA) {
    setup.text = L"MPR";
    setup.enabled = true;
    setup.clickCount = 0;
    setup.fontSize = 8;
    setup.position[1] = 0.86;
    return setup;
  }
  if (viewId != IDC_VIEW_3D) return setup;
  // Set before the visibility test, so a hidden label still starts counting from the current model
  // type.
  setup.clickCount = modelType3D;
  if (show3DModel == 0) return setup;
  setup.enabled = true;
  switch (modelType3D) {
    case 1: setup.text = L"MIP"; break;
    case 2: setup.text = L"CAD"; break;
    default: setup.text = L"VR"; break;
  }
  return setup;
}

int ViewWidthInPane(int viewId, int parentWidth) {
  if (viewId == IDC_VIEW_XRAY) return std::max(0, parentWidth);
  // A parent 500 wide gives 482; one 10 wide gives 0 instead of -8.
  return std::max(0, parentWidth - kPaneButtonColumnWidth);
}
