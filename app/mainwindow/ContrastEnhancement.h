#pragma once
// The contrast enhancement of a loaded 2D X-ray image: UM_2D_ENHANCE toggles it in place on
// the pixels of CurrentVolume (a copy of the loaded pixels undoes it exactly) and sets the
// enhanced image's window; UM_APPLY_WINDOW_LEVEL hands the window to the slider and the 2D
// page. The parameters of panoramic images come from the "PanContrast" section of the
// configuration file, read at each load.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ports/MainWindowPort.h"
#include "ports/XrayPagePort.h"
#include "platform/core/WinTypes.h"

class I2DPage;
namespace plat {
class WindowBase;
}

/// The "PanContrast" values, defaults applied (a missing key or 0 takes the default).
struct PanContrastSettings {
  int contrastEnhanceFirst = 0;
  int regions = 8;           ///< RadiusForContrastEnhance: regions across and down
  int windowAfter = 8000;    ///< WinArfterContrastEnhance
  int levelAfter = 7250;     ///< LevelArfterContrastEnhance
  float weightOriginal = 0;  ///< WeightOri
};

class ContrastEnhancement : public IContrastEnhancement {
 public:
  struct Links {
    /// The main window: UM_2D_ENHANCE and UM_APPLY_WINDOW_LEVEL are mapped on it.
    plat::WindowBase* mainWindow = nullptr;
    /// The 2D page (may be null).
    std::function<I2DPage*()> page2D;
    /// The tool panel (may be null: the window then comes from CurrentWindowLevel).
    std::function<IToolPanel*()> toolPanel;
    /// The window/level slider's interval after InitWindowLevelSlider; false: none.
    std::function<bool(double& lower, double& upper)> sliderInterval;
    /// The configuration file; empty: the install root's "Config/Tolvane.cfg".
    std::function<std::wstring()> configFile;
  };

  explicit ContrastEnhancement(Links links);

  /// Panoramic images only: reads "PanContrast" and enhances at once when
  /// ContrastEnhanceFirst is 1.
  void ReadPanContrastSettings() override;
  /// UM_2D_ENHANCE: enhances, or restores the loaded pixels and window. Returns 1.
  LRESULT On2DEnhance();
  /// UM_APPLY_WINDOW_LEVEL: slider from the volume and CurrentWindowLevel, then the 2D
  /// page's window. Returns 0.
  LRESULT OnApplyWindowLevel();

  bool IsEnhanced() const { return enhanced_; }
  const PanContrastSettings& Settings() const { return settings_; }

 private:
  void Enhance();
  void Restore();
  void SendApplyWindowLevel(double centre, double width);

  Links links_;
  PanContrastSettings settings_;
  bool enhanced_ = false;
  double savedCentre_ = 0;
  double savedWidth_ = 0;
  std::vector<uint16_t> savedPixels_;
};
