#pragma once
// What the panorama and nerve models need of the CT page and the main window; the page and the
// window implement these, tests plug in recording ones.
class vtkProp;

/// The cross-section grid's pane: its cell count and its scroll bar.
class CrossSectionPane {
 public:
  virtual ~CrossSectionPane() = default;
  /// rows x columns of the grid.
  virtual int CellCount() const = 0;
  virtual void SetScrollBarRange(int minimum, int maximum) = 0;
  virtual int GetScrollBarPos() const = 0;
  virtual void SetScrollBarPos(int position) = 0;
};

/// The views the nerve manager reaches through the main window.
class NerveViewHost {
 public:
  virtual ~NerveViewHost() = default;
  /// Adds the prop to the 3D view's renderer (view 3051) unless it is there already.
  virtual void AddTo3DView(vtkProp* prop) = 0;
  /// Takes the prop out of the 3D view's renderer (nothing when it is not there).
  virtual void RemoveFrom3DView(vtkProp* prop) = 0;
  /// Deletes the point-handle widgets of a view (3048, 3049, 3050, 3059, 3060).
  virtual void ClearWidgets(int viewId) = 0;
  /// Deletes the widgets of every cross-section cell.
  virtual void ClearCrossSectionNerves() = 0;
};
