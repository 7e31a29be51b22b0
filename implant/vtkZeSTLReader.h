#pragma once
// The STL reader of the program: VTK's reader (ASCII, binary, merging, solid labels, messages
// and error codes) with its own binary path. A binary file whose facet count disagrees with
// its length ((length - 84) / 50) is the scrambled variant: bytes 0..23 of every facet are
// XOR-ed with header bytes 40..51 in four overlapping windows. Facets are read until fewer
// than 48 bytes are left, whatever the count says. A file shorter than its 84-byte header, an
// ASCII file whose text is not STL (its numbers in plain decimal form, StlAsciiText.h) and a file
// with a coordinate that is not finite are errors with an empty output.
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

/// How the file of the last reading is laid out, for a caller that judges the file.
struct StlFileLayout {
  bool ascii = false;
  bool binary = false;
  std::uint32_t countField = 0;        ///< binary: the facet count of the header
  std::uint64_t wholeFacets = 0;       ///< binary: whole 50-byte facets after the header
  std::uint64_t bytesAfterFacets = 0;  ///< binary: bytes after them, less than a facet
  /// Binary, read as the scrambled variant with a key that changes the facets; a count that
  /// disagrees with the length under a key of zeros leaves the facets as they are.
  bool descrambled = false;
};

class vtkZeSTLReader : public vtkSTLReader {
 public:
  static vtkZeSTLReader* New();
  vtkTypeMacro(vtkZeSTLReader, vtkSTLReader);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// The layout of the file the last update read (as far as it got); all false for none.
  const StlFileLayout& GetFileLayout() const { return this->Layout; }

 protected:
  vtkZeSTLReader() = default;
  ~vtkZeSTLReader() override = default;

  int RequestData(vtkInformation* request, vtkInformationVector** inputVector,
                  vtkInformationVector* outputVector) override;

  /// Reads the binary file's facets in chunks from the open file of `length` bytes into sink;
  /// false (error reported) when the file is too short or the sink has no memory.
  bool ReadBinaryFacets(std::istream& in, std::uint64_t length, StlFacetSink& sink);
  /// Corners of an ASCII file, its solid numbers into `solids` when given; false (error
  /// reported) when its text is no STL.
  bool ReadAsciiCorners(vtkFloatArray* corners, vtkFloatArray* solids);
  /// Reports that the memory for the output is not there.
  void ReportNoMemory();

  StlFileLayout Layout;

 public:
  vtkZeSTLReader(const vtkZeSTLReader&) = delete;
  void operator=(const vtkZeSTLReader&) = delete;
};
