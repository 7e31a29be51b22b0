/*
 * Moves surfaces between STL files and polydata through VTK. Import runs the caller's reader and
 * hands back a separate copy; export lets VTK write the file, then reopens it to replace the
 * header. Both attach an ErrorCount before running the algorithm, because errors reported as
 * events would otherwise go unnoticed.
 */
#include "implant/StlFileIO.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

#include <vtkCallbackCommand.h>
#include <vtkExecutive.h>
#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkSTLWriter.h>

#include "implant/vtkZeSTLReader.h"

namespace {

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
  // The reader rewrites its own output on a later Update; the deep copy is not touched by that.
  copy->DeepCopy(output);
  return copy;
}

bool ExportStlSurface(vtkPolyData* surface, const std::string& path) {
  if (!surface || path.empty()) return false;
  std::error_code existsError;
  // Asked before the writer runs, since afterwards the file may exist either way; a failed export
  // deletes only a file that was not there before.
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
    // r+b overwrites in place without truncating: bytes 0 to 79 change, the triangle data behind
    // them stays.
    if (std::FILE* file = std::fopen(path.c_str(), "r+b")) {
      patched = std::fwrite(header, 1, sizeof header, file) == sizeof header;
      // fclose stands first so that the file is closed even after a short write; its result counts
      // because buffered bytes may fail only then.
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
