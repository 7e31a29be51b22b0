#pragma once
// The 2D X-ray page as the main window and the film composer reach it.
#include <functional>

struct OverlayView;
class vtkImageData;
class vtkMFCWindowZE;

/// The 2D X-ray page.
class I2DPage {
 public:
  virtual ~I2DPage() = default;
  virtual void RenderViews() = 0;  ///< the X-ray image view

  virtual void SetInteractionMode(int viewMode) {}
  virtual void SetInvert(bool inverse) {}
  virtual void ResetCamera() {}
  /// Window width and centre of the image view.
  virtual void SetWindowLevel(double width, double centre) {}
  virtual bool IsPseudoColorOn() const { return false; }
  /// 0 while the lens tool is off.
  virtual int LensMode() const { return 0; }
  /// Re-applies the lens tool window's texts when that window exists.
  virtual void ApplyLensLanguage() {}
  virtual void UpdateButtonTips() {}
  virtual void SetShareButton(bool shown) {}
  /// Where implant clicks on the image go (world mm); empty: nowhere.
  virtual void SetImplantPlacer(std::function<void(double x, double y, double z)> placer) {}
  /// The X-ray view (6052) as the implant sections draw into it; false before it exists.
  virtual bool XrayOverlayView(OverlayView& view) const { return false; }

  // What the film composer reads.
  /// The X-ray view window (view 6052); null before the page made it.
  virtual vtkMFCWindowZE* GetViewWindow() const { return nullptr; }
  /// The X-ray image the view shows (centred on the origin, rows as stored); null before one.
  virtual vtkImageData* GetFilmImage() const { return nullptr; }
};
