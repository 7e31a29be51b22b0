#pragma once
// The process-wide coordinate object that turns display points of a view into world points
// (view picks) and world points into display points (film composition). UI thread only.
class vtkCoordinate;

/// Made on first use and kept for the whole run.
vtkCoordinate* WorldCoordinate();
