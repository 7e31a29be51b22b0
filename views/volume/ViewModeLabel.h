#pragma once
// What a click on a view's mode label does: the 3D view (3051) steps VR, MIP, CAD by the
// configured cycle length; the panoramic view (3060) alternates MPR and MIP. The view window
// sets the label text, renders and posts the message; this holds only the counting.
#include <optional>
#include <string>

#include "basics/AppSettings.h"
#include "platform/core/WinTypes.h"

namespace volume3d {

constexpr int kView3DId = 3051;
constexpr int kViewPanoramaId = 3060;

struct ModeLabelStep {
  std::wstring text;  ///< new label text
  int mode = 0;       ///< wParam of the message
  UINT message = 0;   ///< UM_3D_RENDER_MODE to the main window, UM_SLAB_MODE to the CT page
};

/// One click on the label of view viewId, with the label's click counter (-1 when the label is
/// created). Nothing (and the counter unchanged) for other views and for the 3D label while
/// SHOW_3D_MODEL is 0; nothing on a 3D cycle position past CAD. NUM_OF_3D_RENDER_TYPE below 1
/// cycles as 3 (AppSettings::RenderTypeCycleLength).
std::optional<ModeLabelStep> CycleViewModeLabel(int viewId, int& counter,
                                                const AppSettings& settings);

}  // namespace volume3d
