#pragma once
// Lists the entries of one folder ("." and ".." and sub-folders included),
// optionally only the names ending in "." + extension. The order is stable:
// the dot entries first, then the names in byte order.
#include <vtkObject.h>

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
  const char* GetPath() const { return this->Path; }

protected:
  vtkZeDirectory();
  ~vtkZeDirectory() override;

private:
  vtkZeDirectory(const vtkZeDirectory&) = delete;
  void operator=(const vtkZeDirectory&) = delete;

  void CleanUpFilesAndPath();

  char* Path = nullptr;
  vtkStringArray* Files = nullptr;
};
