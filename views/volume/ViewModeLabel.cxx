/*
 * Turns a click into the next label text, mode number and message by advancing the caller's
 * counter, the one state kept between clicks.
 */
#include "views/volume/ViewModeLabel.h"

#include "platform/core/PrivateMessages.h"

namespace volume3d {

std::optional<ModeLabelStep> CycleViewModeLabel(int viewId, int& counter,
                                                const AppSettings& settings) {
  if (viewId == kView3DId) {
    if (settings.SHOW_3D_MODEL == 0) return std::nullopt;
    const int cycle = settings.RenderTypeCycleLength();
    ++counter;
    const int position = counter % cycle;
    // The position is taken before the wrap: with a cycle of 3, counter 2 becomes 3, shows VR and
    // is stored as 0, so the next click gives MIP.
    if (!(counter < cycle)) counter = 0;
    static const wchar_t* const kTexts[kRender3DTypeCount] = {L"VR", L"MIP", L"CAD"};
    if (position < 0 || position >= kRender3DTypeCount) return std::nullopt;
    return ModeLabelStep{kTexts[position], position, UM_3D_RENDER_MODE};
  }
  if (viewId == kViewPanoramaId) {
    ++counter;
    const int position = counter % 2;
    if (counter >= 2) counter = 0;
    return ModeLabelStep{position == 0 ? L"MPR" : L"MIP", position, UM_SLAB_MODE};
  }
  return std::nullopt;
}

}  // namespace volume3d
