/*
 * Turns an STL file into a triangle surface, going from bytes to facets to points and cells.
 * RequestData chooses the text or the binary path. A binary file is streamed in chunks into a
 * sink, which either collects all corners or feeds them straight to a merge; a text file is first
 * parsed into a corner array. Each path also yields a flag that all coordinates are finite.
 * Points, triangles and solid labels are then built, and the output is filled last, so an error
 * return leaves it untouched.
 */
#include "implant/vtkZeSTLReader.h"

#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkErrorCode.h>
#include <vtkFloatArray.h>
#include <vtkIdTypeArray.h>
#include <vtkIncrementalPointLocator.h>
#include <vtkInformation.h>
#include <vtkInformationVector.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

#include "implant/StlAsciiText.h"
#include "implant/StlTriangleMerge.h"

vtkStandardNewMacro(vtkZeSTLReader);

namespace {

// The facets start after the 80 header bytes and a 4-byte count. Of a facet's 50 bytes the first
// 48 are twelve floats, normal and three corners, and the last 2 are the attribute. The key lies
// inside the header, at bytes 40 to 51.
constexpr std::size_t kHeaderBytes = 80;
constexpr std::size_t kFacetStart = 84;
constexpr std::size_t kFacetBytes = 50;
constexpr std::size_t kFacetBody = 48;
constexpr std::size_t kKeyStart = 40;
constexpr std::size_t kKeyBytes = 12;
// The result of GetSTLFileType that selects the text path; any other result is read as binary.
constexpr int kFileTypeAscii = 0;

// Built byte by byte, so the result does not depend on the machine's byte order: 2C 01 00 00 gives
// 300. Each byte is widened to unsigned before its shift, as a byte of 128 or more shifted by 24
// would not fit a signed int.
uint32_t LittleEndian32(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

/// The mask of facet bytes 0..23: byte b is XOR-ed with every key byte b - 4j in 0..11.
std::array<unsigned char, 24> DescrambleMask(const unsigned char* header) {
  std::array<unsigned char, 24> mask{};
  // The 12-byte window moves on by 4 bytes each round, the last one ending at 4 * 3 + 11 = 23.
  // Mask byte 5 is header byte 45 XOR 41 (rounds 0 and 1), byte 12 is 48 XOR 44 XOR 40, and byte
  // 23 is header byte 51 alone.
  for (int j = 0; j < 4; ++j)
    for (std::size_t i = 0; i < kKeyBytes; ++i) mask[4 * j + i] ^= header[kKeyStart + i];
  return mask;
}

// True for a count of 0, so a file without triangles passes.
bool AllFinite(const float* values, vtkIdType count) {
  // One test for all values (no early exit), so the loop vectorises.
  bool finite = true;
  for (vtkIdType i = 0; i < count; ++i) finite &= std::isfinite(values[i]);
  return finite;
}

/// Room (not filled) for exactly `values` values; false when the memory is not there.
bool MakeRoom(vtkDataArray* array, vtkIdType values) {
  array->SetNumberOfValues(values);
  // The size is read back, because that is how a failed allocation is noticed here.
  return array->GetNumberOfValues() == values;
}

/// Triangles of the given point ids (three per triangle), or of points 0, 1, 2, ... in order;
/// null when the memory is not there.
vtkSmartPointer<vtkCellArray> Triangles(vtkIdTypeArray* ids, vtkIdType triangleCount) {
  vtkNew<vtkIdTypeArray> offsets;
  if (!MakeRoom(offsets, triangleCount + 1)) return nullptr;
  vtkIdType* offset = offsets->GetPointer(0);
  // One offset more than there are triangles, the last being the end of the connectivity: two
  // triangles give 0, 3, 6.
  for (vtkIdType t = 0; t <= triangleCount; ++t) offset[t] = 3 * t;
  vtkSmartPointer<vtkIdTypeArray> connectivity = ids;
  if (!connectivity) {
    connectivity = vtkSmartPointer<vtkIdTypeArray>::New();
    if (!MakeRoom(connectivity, 3 * triangleCount)) return nullptr;
    vtkIdType* id = connectivity->GetPointer(0);
    for (vtkIdType i = 0; i < 3 * triangleCount; ++i) id[i] = i;
  }
  auto cells = vtkSmartPointer<vtkCellArray>::New();
  cells->SetData(offsets, connectivity);
  return cells;
}

/// The facets' corners into one array, 9 floats per facet.
struct CornerSink : StlFacetSink {
  bool Start(vtkIdType facets) override {
    // Set before the room is made, so that the values count as points of three coordinates and 9
    // values are 3 tuples.
    corners->SetNumberOfComponents(3);
    return MakeRoom(corners, 9 * facets);
  }
  void Take(const unsigned char* facets, vtkIdType first, vtkIdType n) override {
    float* out = corners->GetPointer(0) + 9 * first;
    // Little-endian floats, as this machine holds them; the normal is not used.
    for (vtkIdType k = 0; k < n; ++k) std::memcpy(out + 9 * k, facets + kFacetBytes * k + 12, 36);
    // Checked while the chunk is still in the cache.
    finite = AllFinite(out, 9 * n) && finite;
  }
  vtkNew<vtkFloatArray> corners;
  bool finite = true;
};

/// The facets merged as they come: no array of all corners is made.
struct MergeSink : StlFacetSink {
  // The false stands for no solid numbers: a binary file has none, whereas the text path passes
  // true when labels are wanted.
  bool Start(vtkIdType facets) override {
    merge = std::make_unique<TriangleCornerMerge>(facets, false);
    return merge->Ready();
  }
  void Take(const unsigned char* facets, vtkIdType, vtkIdType n) override {
    // Stops at the first facet with a coordinate that is not finite, before it reaches the merge.
    // The flag stays false, so the chunks that follow are passed over as well.
    for (vtkIdType k = 0; k < n && finite; ++k) {
      float corners[9];
      // Copied rather than read in place, since the corners start at byte 50k + 12, which is not a
      // multiple of 4 for odd k.
      std::memcpy(corners, facets + kFacetBytes * k + 12, sizeof corners);
      finite = AllFinite(corners, 9);
      if (finite) merge->Add(corners);
    }
  }
  std::unique_ptr<TriangleCornerMerge> merge;
  bool finite = true;
};

}  // namespace

void vtkZeSTLReader::PrintSelf(ostream& os, vtkIndent indent) {
  this->Superclass::PrintSelf(os, indent);
}

// The stream must stand at the start of the file, and length must be the size of the whole file.
// The sink gets one Start, then the facets in file order without gaps.
bool vtkZeSTLReader::ReadBinaryFacets(std::istream& in, std::uint64_t length, StlFacetSink& sink) {
  unsigned char header[kFacetStart];
  if (length < kFacetStart || !in.read(reinterpret_cast<char*>(header), kFacetStart)) {
    vtkErrorMacro("STLReader error reading file: " << this->FileName
                  << " Premature EOF while reading header.");
    this->SetErrorCode(vtkErrorCode::PrematureEndOfFileError);
    return false;
  }
  const uint32_t count = LittleEndian32(header + kHeaderBytes);
  if (static_cast<int32_t>(count) <= 0) {
    vtkDebugMacro(<< "Bad binary count: attempting to correct (" << count << ")");
  }
  // A length of 184 gives 100 / 50 = 2 facets: a header count of 2 means plain facets, a count of
  // 7 means the mask is applied.
  const uint32_t expected = static_cast<uint32_t>(length - kFacetStart) / kFacetBytes;
  const bool scrambled = count != expected;
  const auto mask = DescrambleMask(header);
  this->Layout.binary = true;
  this->Layout.countField = count;
  this->Layout.wholeFacets = (length - kFacetStart) / kFacetBytes;
  this->Layout.bytesAfterFacets = (length - kFacetStart) % kFacetBytes;
  this->Layout.descrambled =
      scrambled && std::any_of(mask.begin(), mask.end(), [](unsigned char m) { return m != 0; });

  // A facet is read while its 48 bytes are there; its 2 attribute bytes may be cut off. The
  // count comes from the length, never from the header: memory is bounded by the file.
  const std::uint64_t body = length - kFacetStart;
  // Rounds up once 48 bytes of a last facet are there: a body of 98 bytes gives (98 - 48) / 50 + 1
  // = 2 facets, one of 97 bytes gives 1. This can be one more than Layout.wholeFacets, which
  // counts full 50-byte facets.
  const vtkIdType facets =
      body < kFacetBody ? 0 : static_cast<vtkIdType>((body - kFacetBody) / kFacetBytes + 1);
  if (!sink.Start(facets)) {
    this->ReportNoMemory();
    return false;
  }
  const double total = scrambled ? expected : count;
  // Whole facets a chunk at a time: no copy of the file is kept.
  constexpr vtkIdType kChunkFacets = 16384;
  std::vector<unsigned char> chunk(kChunkFacets * kFacetBytes);
  for (vtkIdType first = 0; first < facets; first += kChunkFacets) {
    const vtkIdType n = std::min(kChunkFacets, facets - first);
    // The last facet may lack its attribute bytes.
    const std::size_t wanted = static_cast<std::size_t>(n) * kFacetBytes;
    in.read(reinterpret_cast<char*>(chunk.data()), static_cast<std::streamsize>(wanted));
    // Up to 2 missing bytes are accepted: for two facets 100 bytes are wanted and 98 are enough,
    // 97 are not. The bytes not read keep whatever the buffer held, which does no harm because the
    // sinks copy only bytes 12 to 47 of a facet.
    if (static_cast<std::size_t>(in.gcount()) + 2 < wanted) {
      vtkErrorMacro("STLReader error reading file: " << this->FileName << " it became shorter.");
      this->SetErrorCode(vtkErrorCode::PrematureEndOfFileError);
      return false;
    }
    if (scrambled)
      for (vtkIdType k = 0; k < n; ++k) {
        unsigned char* facet = chunk.data() + kFacetBytes * k;
        // Done in place before the sink sees the chunk. The 24 bytes cover the normal and the
        // first corner; the other two corners are stored plain.
        for (std::size_t b = 0; b < mask.size(); ++b) facet[b] ^= mask[b];
      }
    sink.Take(chunk.data(), first, n);
    if (first != 0) {
      vtkDebugMacro(<< "triangle# " << first);
      this->UpdateProgress(total > 0 ? first / total : 0.0);
    }
  }
  return true;
}

void vtkZeSTLReader::ReportNoMemory() {
  vtkErrorMacro(<< "File " << this->FileName << ": not enough memory for its triangles");
  this->SetErrorCode(vtkErrorCode::UnknownError);
}

bool vtkZeSTLReader::ReadAsciiCorners(vtkFloatArray* corners, vtkFloatArray* solids) {
  std::ifstream in(this->FileName, std::ios::binary);
  if (!in) {
    vtkErrorMacro(<< "File " << this->FileName << " cannot be opened");
    this->SetErrorCode(vtkErrorCode::CannotOpenFileError);
    return false;
  }
  // The layout and the header names are set before the result is judged, so they are also there
  // for a text that fails to parse.
  this->Layout.ascii = true;
  this->SetBinaryHeader(nullptr);
  const StlAsciiRead read = ReadStlAsciiText(in, corners, solids);
  this->SetHeader(read.names.c_str());
  if (!read.ok) {
    vtkErrorMacro(<< "STL file " << this->FileName << ", " << read.error);
    this->SetErrorCode(vtkErrorCode::FileFormatError);
    return false;
  }
  return true;
}

int vtkZeSTLReader::RequestData(vtkInformation*, vtkInformationVector**,
                                vtkInformationVector* outputVector) {
  vtkPolyData* output = vtkPolyData::GetData(outputVector, 0);
  // Cleared before the first possible return, so that a failed run does not show the layout of an
  // earlier file.
  this->Layout = {};
  if (!this->FileName || *this->FileName == 0) {
    vtkErrorMacro(<< "A FileName must be specified.");
    this->SetErrorCode(vtkErrorCode::NoFileNameError);
    return 0;
  }
  std::ifstream in(this->FileName, std::ios::binary);
  if (!in) {
    vtkErrorMacro(<< "File " << this->FileName << " not found");
    this->SetErrorCode(vtkErrorCode::CannotOpenFileError);
    return 0;
  }

  // Our merge takes a binary file's facets as they are read; everything else starts from the
  // corners of all triangles.
  const bool ownMerge = this->Merging && !this->Locator;
  vtkSmartPointer<vtkFloatArray> corners;
  vtkSmartPointer<vtkFloatArray> solids;
  std::unique_ptr<TriangleCornerMerge> merge;
  bool finite = true;
  if (this->GetSTLFileType(this->FileName) == kFileTypeAscii) {
    in.close();
    if (this->ScalarTags) solids = vtkSmartPointer<vtkFloatArray>::New();
    corners = vtkSmartPointer<vtkFloatArray>::New();
    if (!this->ReadAsciiCorners(corners, solids)) return 0;
    finite = AllFinite(corners->GetPointer(0), 3 * corners->GetNumberOfTuples());
    if (finite && ownMerge) {
      const vtkIdType triangles = corners->GetNumberOfTuples() / 3;
      merge = std::make_unique<TriangleCornerMerge>(triangles, solids != nullptr);
      const float* corner = corners->GetPointer(0);
      for (vtkIdType t = 0; t < triangles; ++t) merge->Add(corner + 9 * t);
    }
  } else {
    in.seekg(0, std::ios::end);
    const std::streamoff end = in.tellg();
    in.seekg(0, std::ios::beg);
    // A failed tellg gives -1, which becomes length 0 and ends as a premature end of file in
    // ReadBinaryFacets.
    const std::uint64_t length = end > 0 ? static_cast<std::uint64_t>(end) : 0;
    if (ownMerge) {
      MergeSink sink;
      if (!this->ReadBinaryFacets(in, length, sink)) return 0;
      // Moved out because the sink ends with this block; in the other branch corners takes its own
      // reference to the sink's array for the same reason.
      merge = std::move(sink.merge);
      finite = sink.finite;
    } else {
      CornerSink sink;
      if (!this->ReadBinaryFacets(in, length, sink)) return 0;
      corners = sink.corners.Get();
      finite = sink.finite;
    }
  }
  if (!finite) {
    vtkErrorMacro(<< "File " << this->FileName << " has a coordinate that is not a finite number");
    this->SetErrorCode(vtkErrorCode::FileFormatError);
    return 0;
  }

  vtkNew<vtkPoints> points;
  vtkSmartPointer<vtkCellArray> polys;
  vtkSmartPointer<vtkFloatArray> labels = solids;
  if (merge) {
    if (!merge->Ready()) {
      this->ReportNoMemory();
      return 0;
    }
    MergedTriangles merged = merge->Finish();
    // The merge is released before Triangles allocates its offsets, so the two do not take memory
    // at the same time.
    merge.reset();
    points->SetData(merged.points);
    polys = Triangles(merged.connectivity, merged.connectivity->GetNumberOfValues() / 3);
    if (solids) {
      labels = vtkSmartPointer<vtkFloatArray>::New();
      labels->SetNumberOfValues(static_cast<vtkIdType>(merged.kept.size()));
      // The merge may drop triangles, so labels are picked by source index: with kept = {0, 2},
      // cell 1 gets the solid number of triangle 2.
      for (std::size_t k = 0; k < merged.kept.size(); ++k)
        labels->SetValue(static_cast<vtkIdType>(k), solids->GetValue(merged.kept[k]));
    }
  } else if (!this->Merging) {
    points->SetData(corners);
    // Without merging every triangle keeps its own three points, so the ids simply count up: 9
    // points make 3 triangles.
    polys = Triangles(nullptr, corners->GetNumberOfTuples() / 3);
  } else {
    // A locator of the caller's choosing merges as it likes.
    const vtkIdType triangles = corners->GetNumberOfTuples() / 3;
    vtkNew<vtkPoints> soup;
    soup->SetData(corners);
    polys = vtkSmartPointer<vtkCellArray>::New();
    if (solids) labels = vtkSmartPointer<vtkFloatArray>::New();
    this->Locator->InitPointInsertion(points, soup->GetBounds());
    for (vtkIdType t = 0; t < triangles; ++t) {
      vtkIdType ids[3];
      for (int k = 0; k < 3; ++k) this->Locator->InsertUniquePoint(soup->GetPoint(3 * t + k), ids[k]);
      // A triangle with two corners merged into one point has no area left and is dropped. Its
      // label is skipped with it, which keeps labels and cells in step; points already inserted
      // for it stay.
      if (ids[0] == ids[1] || ids[0] == ids[2] || ids[1] == ids[2]) continue;
      polys->InsertNextCell(3, ids);
      if (solids) labels->InsertNextValue(solids->GetValue(t));
    }
    this->Locator->Initialize();
  }
  // Null only when Triangles found no memory for its arrays.
  if (!polys) {
    this->ReportNoMemory();
    return 0;
  }
  output->SetPoints(points);
  output->SetPolys(polys);
  // Solid numbers exist only for a text file read with ScalarTags on; otherwise labels is null and
  // the cells get no scalars.
  if (labels) {
    labels->SetName("STLSolidLabeling");
    output->GetCellData()->SetScalars(labels);
  }
  return 1;
}
