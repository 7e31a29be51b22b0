#pragma once
// The STL reader of the program: VTK's reader (ASCII, binary, merging, solid labels, messages
// and error codes) with its own binary path. A binary file whose facet count disagrees with
// its length ((length - 84) / 50) is the scrambled variant: bytes 0..23 of every facet are
// XOR-ed with header bytes 40..51 in four overlapping windows. Facets are read until fewer
// than 48 bytes are left, whatever the count says. A file shorter than its 84-byte header or
// with a coordinate that is not finite is an error with an empty output.
#include <vtkSTLReader.h>

#include <cstdint>
#include <istream>

class vtkCellArray;
class vtkFloatArray;
class vtkPoints;

class vtkZeSTLReader : public vtkSTLReader {
 public:
  static vtkZeSTLReader* New();
  vtkTypeMacro(vtkZeSTLReader, vtkSTLReader);
  void PrintSelf(ostream& os, vtkIndent indent) override;

 protected:
  vtkZeSTLReader() = default;
  ~vtkZeSTLReader() override = default;

  int RequestData(vtkInformation* request, vtkInformationVector** inputVector,
                  vtkInformationVector* outputVector) override;

  /// Corners of the binary file's facets, 9 floats per facet, read in chunks from the open
  /// file of `length` bytes; false (error reported) when the file is too short.
  bool ReadBinaryCorners(std::istream& in, std::uint64_t length, vtkFloatArray* corners);
  /// Corners of an ASCII file, its solid numbers into `solids` when given.
  bool ReadAsciiCorners(vtkFloatArray* corners, vtkFloatArray* solids);

 public:
  vtkZeSTLReader(const vtkZeSTLReader&) = delete;
  void operator=(const vtkZeSTLReader&) = delete;
};
