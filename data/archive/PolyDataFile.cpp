#include "data/archive/PolyDataFile.h"

#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkPolyDataReader.h>
#include <vtkPolyDataWriter.h>

#include <system_error>

bool WritePolyDataFile(const std::filesystem::path& path, vtkPolyData* polyData) {
  vtkNew<vtkPolyDataWriter> writer;
  writer->SetFileTypeToBinary();
  // VTK 9 writes 5.1 by default; readers of the archive expect the 4.2 layout.
  writer->SetFileVersion(vtkDataWriter::VTK_LEGACY_READER_VERSION_4_2);
  writer->SetFileName(path.c_str());
  vtkNew<vtkPolyData> empty;
  writer->SetInputData(polyData ? polyData : empty.GetPointer());
  // A full disk leaves a cut file behind: that is a failure too.
  const bool written = writer->Write() == 1 && writer->GetErrorCode() == 0;
  std::error_code ec;
  return written && std::filesystem::is_regular_file(path, ec);
}

vtkSmartPointer<vtkPolyData> ReadPolyDataFile(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return nullptr;
  vtkNew<vtkPolyDataReader> reader;
  reader->SetFileName(path.c_str());
  if (!reader->IsFilePolyData()) return nullptr;
  reader->Update();
  if (reader->GetErrorCode() != 0) return nullptr;
  vtkSmartPointer<vtkPolyData> output = reader->GetOutput();
  return output;
}
