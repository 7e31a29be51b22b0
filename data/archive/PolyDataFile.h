#pragma once
// Polydata member files: VTK legacy polydata, binary, file version 4.2.
#include <filesystem>

#include <vtkSmartPointer.h>

class vtkPolyData;

/// Writes polydata as a binary VTK legacy file of version 4.2; false when writing failed or
/// the file is missing afterwards.
[[nodiscard]] bool WritePolyDataFile(const std::filesystem::path& path, vtkPolyData* polyData);

/// Reads a VTK legacy polydata file; null when it is missing or not polydata.
vtkSmartPointer<vtkPolyData> ReadPolyDataFile(const std::filesystem::path& path);
