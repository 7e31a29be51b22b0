#pragma once
// A surface cut into its connected pieces (polygons linked through shared points), each a
// surface of its own with its points' and polygons' data, so that each can be worked on apart,
// on a thread of its own.
#include <vector>

#include <vtkSmartPointer.h>

class vtkPolyData;

/// The connected pieces of surface's polygons, most polygons first (equal ones in the order of
/// their first polygon); points used by no polygon, vertices, lines and strips are left out.
std::vector<vtkSmartPointer<vtkPolyData>> ConnectedPieces(vtkPolyData* surface);
