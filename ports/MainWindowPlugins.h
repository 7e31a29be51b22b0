#pragma once
// The later parts the main window's commands reach.
#include <functional>
#include <memory>

#include "ports/FilmPort.h"
#include "ports/MainDialogsPort.h"
#include "ports/MainWindowPort.h"
#include "ports/SurfacePorts.h"

class vtkImageData;

/// The later parts the main window's commands reach; each may stay empty.
struct MainWindowPlugins {
  std::unique_ptr<IViewExport> viewExport;
  std::unique_ptr<IOptionsDialog> options;
  std::unique_ptr<IMainDialogs> dialogs;
  std::unique_ptr<IOcclusionTest> occlusion;
  std::unique_ptr<IViewTools> viewTools;
  std::unique_ptr<IStlObjects> stlObjects;
  /// Makes the airway segmenter for the render volume; empty: the airway tool extracts nothing.
  std::function<std::unique_ptr<IAirwaySegmenter>(vtkImageData* volume)> makeAirwaySegmenter;
};
