#include "data/archive/PolyDataFile.h"

#include <vtkCallbackCommand.h>
#include <vtkCellArray.h>
#include <vtkCommand.h>
#include <vtkDataArray.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataReader.h>
#include <vtkPolyDataWriter.h>

#include <cmath>
#include <system_error>

#include "data/archive/LegacyPolyDataCheck.h"
#include "platform/core/FileBytes.h"
#include "platform/core/Paths.h"
#include "platform/core/Trace.h"

namespace {

// Member files hold a curve, a canal, a measurement or one implant surface.
constexpr std::uintmax_t kMaxPolyDataFileBytes = std::uintmax_t{256} << 20;

bool PointsAreFinite(vtkPolyData* polyData) {
  vtkPoints* points = polyData->GetPoints();
  if (!points) return true;
  vtkDataArray* data = points->GetData();
  const vtkIdType values = data->GetNumberOfTuples() * data->GetNumberOfComponents();
  for (vtkIdType i = 0; i < values; ++i)
    if (!std::isfinite(data->GetComponent(i / 3, static_cast<int>(i % 3)))) return false;
  return true;
}

// Offsets rise from 0 to the connectivity's end and every id names a point.
bool CellsAreSound(vtkCellArray* cells, vtkIdType pointCount) {
  if (!cells) return true;
  vtkDataArray* offsets = cells->GetOffsetsArray();
  vtkDataArray* connectivity = cells->GetConnectivityArray();
  if (!offsets || !connectivity) return false;
  const vtkIdType offsetCount = offsets->GetNumberOfTuples();
  const vtkIdType idCount = connectivity->GetNumberOfTuples();
  if (offsetCount == 0) return idCount == 0;
  double previous = 0;
  for (vtkIdType i = 0; i < offsetCount; ++i) {
    const double offset = offsets->GetComponent(i, 0);
    if ((i == 0 && offset != 0) || offset < previous || offset > static_cast<double>(idCount))
      return false;
    previous = offset;
  }
  if (previous != static_cast<double>(idCount)) return false;
  for (vtkIdType i = 0; i < idCount; ++i) {
    const double id = connectivity->GetComponent(i, 0);
    if (id < 0 || id >= static_cast<double>(pointCount)) return false;
  }
  return true;
}

void Refuse(const std::filesystem::path& path, const std::string& why) {
  plat::OutputDebugStringW(L"ReadPolyDataFile refused " + plat::WidePath(path.string()) + L": " +
                           std::wstring(why.begin(), why.end()));
}

}  // namespace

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
  const auto length = std::filesystem::file_size(path, ec);
  if (ec || length > kMaxPolyDataFileBytes) {
    Refuse(path, "too large");
    return nullptr;
  }
  // The checked bytes are the ones VTK reads: the file is not opened twice.
  const auto bytes = plat::ReadFileBytes(path.string());
  if (!bytes) return nullptr;
  std::string why;
  if (!CheckLegacyPolyDataBytes(*bytes, &why)) {
    Refuse(path, why);
    return nullptr;
  }
  vtkNew<vtkPolyDataReader> reader;
  reader->ReadFromInputStringOn();
  reader->SetInputString(*bytes);
  // VTK reports many faults only through its error output.
  bool vtkError = false;
  vtkNew<vtkCallbackCommand> onError;
  onError->SetClientData(&vtkError);
  onError->SetCallback(
      [](vtkObject*, unsigned long, void* flag, void*) { *static_cast<bool*>(flag) = true; });
  reader->AddObserver(vtkCommand::ErrorEvent, onError);
  reader->Update();
  vtkSmartPointer<vtkPolyData> output = reader->GetOutput();
  if (vtkError || reader->GetErrorCode() != 0 || !output) {
    Refuse(path, "VTK reported an error");
    return nullptr;
  }
  // Every member the writer makes has a points section, even an empty one; a file without one
  // is damaged, and the contour widgets dereference the points of what they are given.
  if (!output->GetPoints()) {
    Refuse(path, "no points");
    return nullptr;
  }
  const vtkIdType points = output->GetNumberOfPoints();
  if (!PointsAreFinite(output) || !CellsAreSound(output->GetVerts(), points) ||
      !CellsAreSound(output->GetLines(), points) || !CellsAreSound(output->GetPolys(), points) ||
      !CellsAreSound(output->GetStrips(), points)) {
    Refuse(path, "points or cells out of range after reading");
    return nullptr;
  }
  return output;
}
