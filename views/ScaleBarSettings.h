#pragma once
// The scale bar as the slice and panoramic views show it: one short vertical bar at the
// right edge, 60 pixels in, labelled in centimetres at both ends.
class vtkRenderer;
class vtkZeLegendScaleActor;

/// Configures the bar for a view and adds it to the view's renderer (when given).
void ApplyViewScaleBarSettings(vtkZeLegendScaleActor* scaleBar, vtkRenderer* renderer);
