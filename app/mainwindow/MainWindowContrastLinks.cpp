/*
 * Fills the link set with callbacks that look up the window's parts at each call, so a page or
 * panel that appears later is still found. They hold the window by reference, so it must outlive
 * them.
 */
#include "app/mainwindow/MainWindowContrastLinks.h"

#include "app/mainwindow/CTolvaneDlg.h"
#include "ports/XrayPagePort.h"
#include "ports/TabPageDialog.h"
#include "app/mainwindow/ToolPanel.h"
#include "platform/ui/CRangeSlider.h"

ContrastEnhancement::Links MainWindowContrastLinks(CTolvaneDlg& window) {
  ContrastEnhancement::Links links;
  links.mainWindow = &window;
  links.page2D = [&window] { return dynamic_cast<I2DPage*>(window.Get2DPage()); };
  links.toolPanel = [&window] { return window.GetToolPanel(); };
  links.sliderInterval = [&window](double& lower, double& upper) {
    auto* panel = dynamic_cast<ToolPanel*>(window.GetToolPanel());
    plat::CRangeSlider* slider = panel ? panel->Slider(ToolPanel::kWindowLevelSlider) : nullptr;
    // Without a slider, lower and upper keep the caller's values.
    if (!slider) return false;
    slider->GetRange(lower, upper);
    return true;
  };
  return links;
}
