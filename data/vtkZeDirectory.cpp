/*
 * Reads the names in a folder into a VTK string array, filtered by extension and sorted, for
 * access by index or as a whole. Open gathers the names in a local vector first, so Files and Path
 * are filled after filtering and sorting are done. The accessors read that stored state and do not
 * go back to the disk; a later Open replaces it.
 */
#include "data/vtkZeDirectory.h"

#include <vtkObjectFactory.h>
#include <vtkStringArray.h>

#include <dirent.h>

#include <algorithm>
#include <string>
#include <strings.h>
#include <vector>

vtkStandardNewMacro(vtkZeDirectory);

namespace {

// The dot is part of the comparison: for "dcm", "scan.DCM" matches, while "xdcm" and "dcm" do not.
// The size test keeps the pointer arithmetic inside the name.
bool HasExtension(const std::string& name, const char* extension) {
  const std::string suffix = std::string(".") + extension;
  return name.size() >= suffix.size() &&
         strcasecmp(name.c_str() + name.size() - suffix.size(), suffix.c_str()) == 0;
}

bool IsDotEntry(const std::string& name) { return name == "." || name == ".."; }

}  // namespace

vtkZeDirectory::vtkZeDirectory() = default;

vtkZeDirectory::~vtkZeDirectory() = default;

void vtkZeDirectory::CleanUpFilesAndPath() {
  this->Files->Reset();
  this->Path.reset();
}

int vtkZeDirectory::Open(const char* folder, const char* extension) {
  if (!folder) return 0;
  this->CleanUpFilesAndPath();
  DIR* dir = opendir(folder);
  if (!dir) return 0;
  std::vector<std::string> names;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (extension && !HasExtension(name, extension)) continue;
    names.push_back(std::move(name));
  }
  // Closed before the empty-list return, so the handle is released on that path as well.
  const bool closed = closedir(dir) == 0;
  // Unfiltered listings normally hold at least the dot entries, so an empty list usually means
  // that no name has the extension. Path stays unset then.
  if (names.empty()) return 0;
  // readdir's order differs between file systems; a fixed order keeps reads repeatable.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    // Byte order alone would put a name such as "-a" before ".", as '-' sorts below '.'. With this
    // rule "b", "..", "-a", "." become ".", "..", "-a", "b".
    if (IsDotEntry(a) != IsDotEntry(b)) return IsDotEntry(a);
    return a < b;
  });
  for (const std::string& name : names) this->Files->InsertNextValue(name);
  this->Path = folder;
  return closed ? 1 : 0;
}

vtkIdType vtkZeDirectory::GetNumberOfFiles() { return this->Files->GetNumberOfValues(); }

// The pointer refers to the string held in Files, so copy it if it is needed after the next Open.
const char* vtkZeDirectory::GetFile(vtkIdType index) {
  if (index < 0 || index >= this->Files->GetNumberOfValues()) {
    vtkErrorMacro(<< "Bad index for GetFile on vtkZeDirectory\n");
    return nullptr;
  }
  return this->Files->GetValue(index).c_str();
}

// Hands out the object's own array without adding a reference. The next Open changes its contents
// in place; a caller that outlives this object must register it.
vtkStringArray* vtkZeDirectory::GetFiles() {
  vtkDebugMacro(<< "returning Files address " << this->Files.GetPointer());
  return this->Files.GetPointer();
}

void vtkZeDirectory::PrintSelf(ostream& os, vtkIndent indent) {
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Files:  (" << this->Files.GetPointer() << ")\n";
  // Path is the mark of an open folder, so without it no names are printed.
  if (!this->Path) {
    os << indent << "Directory not open\n";
    return;
  }
  os << indent << "Directory for: " << *this->Path << "\n";
  os << indent << "Contains the following files:\n";
  indent = indent.GetNextIndent();
  for (vtkIdType i = 0; i < this->Files->GetNumberOfValues(); ++i)
    os << indent << this->Files->GetValue(i) << "\n";
}
