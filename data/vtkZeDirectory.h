#pragma once
// Lists the entries of one folder ("." and ".." and sub-folders included),
// optionally only the names ending in "." + extension. The order is stable:
// the dot entries first, then the names in byte order.
#include <vtkNew.h>
#include <vtkObject.h>

#include <optional>
#include <string>

class vtkStringArray;

class vtkZeDirectory : public vtkObject {
 public:
  static vtkZeDirectory* New();
  vtkTypeMacro(vtkZeDirectory, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// Lists `folder` (UTF-8; with or without a final separator). With an
  /// extension, only names ending in "." + extension (any case) are kept.
  /// Returns 1 when the folder could be listed, 0 otherwise (list emptied).
  int Open(const char* folder, const char* extension = nullptr);
  vtkIdType GetNumberOfFiles();
  /// The name at `index`, or null with an error for an index out of range.
  const char* GetFile(vtkIdType index);
  vtkStringArray* GetFiles();
  /// The folder of the last successful Open; null before it and after a failed one.
  const char* GetPath() const { return this->Path ? this->Path->c_str() : nullptr; }

 protected:
  vtkZeDirectory();
  ~vtkZeDirectory() override;

 private:
  vtkZeDirectory(const vtkZeDirectory&) = delete;
  void operator=(const vtkZeDirectory&) = delete;

  void CleanUpFilesAndPath();

  std::optional<std::string> Path;
  vtkNew<vtkStringArray> Files;
};
