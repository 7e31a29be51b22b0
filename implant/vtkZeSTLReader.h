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

/// What the binary reading hands a file's facets to, a chunk at a time.
struct StlFacetSink {
  virtual ~StlFacetSink() = default;
  /// The file holds `facets` facets; false when there is no memory for them.
  virtual bool Start(vtkIdType facets) = 0;
  /// Facets first .. first + n - 1, 50 bytes each (normal, corners, attribute), descrambled.
  virtual void Take(const unsigned char* facets, vtkIdType first, vtkIdType n) = 0;
};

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

  /// Reads the binary file's facets in chunks from the open file of `length` bytes into sink;
  /// false (error reported) when the file is too short or the sink has no memory.
  bool ReadBinaryFacets(std::istream& in, std::uint64_t length, StlFacetSink& sink);
  /// Corners of an ASCII file, its solid numbers into `solids` when given.
  bool ReadAsciiCorners(vtkFloatArray* corners, vtkFloatArray* solids);
  /// Reports that the memory for the output is not there.
  void ReportNoMemory();

 public:
  vtkZeSTLReader(const vtkZeSTLReader&) = delete;
  void operator=(const vtkZeSTLReader&) = delete;
};
