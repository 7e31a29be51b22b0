#pragma once
// Where a view's corners lie in the world: what the view shows of its image.
class vtkRenderer;

/// World x, y of the renderer's normalised viewport corners (0, 0) and (1, 1).
void FilmViewCorners(vtkRenderer* renderer, double lowerLeft[2], double upperRight[2]);
