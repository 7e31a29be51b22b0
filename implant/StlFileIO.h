#pragma once
// STL import and export of the surface objects. Import reads through vtkZeSTLReader (merging
// on); export writes binary STL whose 80-byte header is "Visualization Toolkit generated SLA
// File" padded with blanks.
#include <string>

#include <vtkSmartPointer.h>

class vtkPolyData;
class vtkZeSTLReader;

constexpr char kStlHeaderText[] = "Visualization Toolkit generated SLA File";
constexpr std::size_t kStlHeaderSize = 80;

/// A copy of the surface that reader reads from path (UTF-8); null when the file cannot be
/// read, the reader reports an error or the surface holds no triangle.
vtkSmartPointer<vtkPolyData> ImportStlSurface(vtkZeSTLReader* reader, const std::string& path);

/// Writes surface's polygons and strips as binary STL triangles; false when the file cannot
/// be written or VTK reports an error (a new file it began is removed).
bool ExportStlSurface(vtkPolyData* surface, const std::string& path);
