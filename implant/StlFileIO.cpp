#include "implant/StlFileIO.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <vtkCallbackCommand.h>
#include <vtkCellData.h>
#include <vtkExecutive.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSTLWriter.h>

#include "implant/vtkZeSTLReader.h"

namespace {

constexpr std::uintmax_t kBinaryFacetsStart = kStlHeaderSize + 4;  // header, facet count
constexpr std::uintmax_t kBinaryFacetBytes = 50;

/// How far from its origin an implant model's corners may lie, in mm. An implant is at most
/// 30 mm long and its model lies about its own origin; a metre is beyond any head whatever
/// frame the model was drawn in, and random bytes read as floats mostly lie beyond it.
constexpr double kModelReachMm = 1000;

/// Counts the error events of an algorithm and its executive while it lives.
class ErrorCount {
 public:
  explicit ErrorCount(vtkAlgorithm* algorithm) : algorithm_(algorithm) {
    command_->SetClientData(&errors_);
    command_->SetCallback([](vtkObject*, unsigned long, void* count, void*) {
      ++*static_cast<int*>(count);
    });
    tags_[0] = algorithm->AddObserver(vtkCommand::ErrorEvent, command_);
    tags_[1] = algorithm->GetExecutive()->AddObserver(vtkCommand::ErrorEvent, command_);
  }
  ~ErrorCount() {
    algorithm_->RemoveObserver(tags_[0]);
    algorithm_->GetExecutive()->RemoveObserver(tags_[1]);
  }
  int Errors() const { return errors_; }

 private:
  vtkAlgorithm* algorithm_;
  vtkNew<vtkCallbackCommand> command_;
  unsigned long tags_[2] = {0, 0};
  int errors_ = 0;
};

}  // namespace

vtkSmartPointer<vtkPolyData> ImportStlSurface(vtkZeSTLReader* reader, const std::string& path) {
  std::error_code error;
  if (!reader || path.empty() || !std::filesystem::is_regular_file(path, error)) return nullptr;
  ErrorCount errors(reader);
  reader->SetFileName(path.c_str());
  reader->Update();
  vtkPolyData* output = reader->GetOutput();
  if (errors.Errors() > 0 || reader->GetErrorCode() != 0 || !output ||
      output->GetNumberOfPolys() == 0)
    return nullptr;
  auto copy = vtkSmartPointer<vtkPolyData>::New();
  copy->DeepCopy(output);
  return copy;
}

bool IsSoundModelFile(const std::string& path) {
  std::error_code error;
  if (path.empty() || !std::filesystem::is_regular_file(path, error)) return false;
  const std::uintmax_t length = std::filesystem::file_size(path, error);
  if (error) return false;
  // Corners as read: merging them would only cost time.
  vtkNew<vtkZeSTLReader> reader;
  reader->MergingOff();
  // Only a file read as ASCII gets solid labels: they tell which kind the reader took it for.
  reader->ScalarTagsOn();
  ErrorCount errors(reader);
  // "File type not recognized" of a file that is no STL is the answer, not news for the log.
  vtkNew<vtkCallbackCommand> quiet;
  reader->AddObserver(vtkCommand::WarningEvent, quiet);
  reader->SetFileName(path.c_str());
  reader->Update();
  vtkPolyData* output = reader->GetOutput();
  if (errors.Errors() != 0 || reader->GetErrorCode() != 0 || !output ||
      output->GetNumberOfPolys() == 0)
    return false;
  // A binary file holds whole facets and nothing else: a plain one as many as its count says,
  // the scrambled variant (its count disagrees with its length) as many as its length holds.
  // Bytes beyond them are a file cut short or no STL at all.
  const bool ascii = output->GetCellData()->GetArray("STLSolidLabeling") != nullptr;
  if (!ascii && (length < kBinaryFacetsStart + kBinaryFacetBytes ||
                 (length - kBinaryFacetsStart) % kBinaryFacetBytes != 0))
    return false;
  double bounds[6];
  output->GetPoints()->GetBounds(bounds);
  for (const double bound : bounds)
    if (!(std::abs(bound) <= kModelReachMm)) return false;
  return true;
}

bool ExportStlSurface(vtkPolyData* surface, const std::string& path) {
  if (!surface || path.empty()) return false;
  std::error_code existsError;
  const bool existed = std::filesystem::exists(path, existsError);
  vtkNew<vtkSTLWriter> writer;
  ErrorCount errors(writer);
  writer->SetInputData(surface);
  writer->SetFileName(path.c_str());
  writer->SetFileTypeToBinary();
  const bool written = writer->Write() == 1 && errors.Errors() == 0 && writer->GetErrorCode() == 0;
  // VTK pads its header text with zero bytes; the files of this program pad it with blanks.
  bool patched = false;
  if (written) {
    char header[kStlHeaderSize];
    std::memset(header, ' ', sizeof header);
    std::memcpy(header, kStlHeaderText, sizeof kStlHeaderText - 1);
    if (std::FILE* file = std::fopen(path.c_str(), "r+b")) {
      patched = std::fwrite(header, 1, sizeof header, file) == sizeof header;
      patched = std::fclose(file) == 0 && patched;
    }
  }
  if (!written || !patched) {
    std::error_code ignored;
    if (!existed) std::filesystem::remove(path, ignored);
    return false;
  }
  return true;
}
