#pragma once
// What the main window calls on the parts that later plug into it: the pages (each page
// class implements its interface; an empty page implements none), the tool panel, the
// 3D view control and the measurement tools. A missing part is simply not called.
class vtkProp;
class vtkRenderer;

/// The CT page as the main window drives it.
class ICtPage {
 public:
  virtual ~ICtPage() = default;
  /// The 3D cursor widget of the page on or off.
  virtual void SetCursorWidgetEnabled(bool enabled) = 0;
  /// Switches the current panoramic curve's widget on when the page shows the panorama
  /// layout and the curve is shown, else off.
  virtual void UpdatePanCurveWidget() = 0;
  /// Makes the 3D view a child of the page's 3D pane, fitted into the client area.
  virtual void Attach3DView() = 0;
  /// Renders the slice, pan base, panoramic and oblique views and the cross-section grid.
  virtual void RenderViews() = 0;
};

/// The 2D X-ray page.
class I2DPage {
 public:
  virtual ~I2DPage() = default;
  virtual void RenderViews() = 0;  ///< the X-ray image view
  virtual void SetWindowLevel(double width, double centre) = 0;  ///< width at least 0.00001
  virtual bool IsPseudoColorOn() const = 0;
};

/// The film page.
class IFilmPage {
 public:
  virtual ~IFilmPage() = default;
  virtual void SetInvertedBackground(bool inverted) = 0;
};

/// The tool panel: buttons, sliders and group boxes of the main window.
class IToolPanel {
 public:
  virtual ~IToolPanel() = default;
  virtual void InitToolBar() = 0;
  /// Title colours and regions of the seven group boxes, then a repaint.
  virtual void InitGroups() = 0;
  /// 0 CT page, 1 2D page, 2 film page.
  virtual void ShowPanelGroups(int panel) = 0;
  virtual void ResetMeasureButtons() = 0;
  /// Enables the panel's controls for the selected tab and the data kind.
  virtual void EnablePanelControls() = 0;
  /// The window/level slider from the volume's scalar range and CurrentWindowLevel.
  virtual void InitWindowLevelSlider() = 0;
};

/// The 3D view control and its view window (view 3051).
class I3DViewControl {
 public:
  virtual ~I3DViewControl() = default;
  /// Builds the 3D actors; runs on the 3D render thread.
  virtual void Init3DActor() = 0;
  /// The volume-of-interest box widget of the 3D view.
  virtual void SetupVoiBox() = 0;
  /// The 3D view's renderer, or null while the view does not exist.
  virtual vtkRenderer* Renderer() = 0;
  virtual void Render() = 0;
};

/// The measurement tool manager.
class IMeasureTools {
 public:
  virtual ~IMeasureTools() = default;
  /// Cancels a measurement being placed.
  virtual void CancelTool() = 0;
};

/// The 2D contrast enhancement of the main window.
class IContrastEnhancement {
 public:
  virtual ~IContrastEnhancement() = default;
  /// For a panoramic image: reads the contrast settings and runs the automatic
  /// enhancement when they ask for it.
  virtual void ReadPanContrastSettings() = 0;
};
