// The STL reader: plain and scrambled binary files, facets read to the end of the file, ASCII
// solids, merging, and files it must refuse.
#include <gtest/gtest.h>

#include <vtkCallbackCommand.h>
#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkCommand.h>
#include <vtkDataArray.h>
#include <vtkErrorCode.h>
#include <vtkExecutive.h>
#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkSTLReader.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "StlTestFiles.h"
#include "implant/vtkZeSTLReader.h"
#include "support/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

/// Counts VTK errors of a reader (its executive's too) instead of printing them.
struct ErrorCount {
  int errors = 0;
  vtkNew<vtkCallbackCommand> command;
  explicit ErrorCount(vtkAlgorithm* algorithm) {
    command->SetClientData(this);
    command->SetCallback([](vtkObject*, unsigned long, void* self, void*) {
      ++static_cast<ErrorCount*>(self)->errors;
    });
    algorithm->AddObserver(vtkCommand::ErrorEvent, command);
    algorithm->GetExecutive()->AddObserver(vtkCommand::ErrorEvent, command);
  }
};

struct Read {
  vtkSmartPointer<vtkPolyData> output;
  int errors = 0;
  unsigned long errorCode = 0;
};

Read ReadStl(const fs::path& path, bool merging, bool scalarTags = false) {
  vtkNew<vtkZeSTLReader> reader;
  ErrorCount count(reader);
  reader->SetFileName(path.c_str());
  reader->SetMerging(merging);
  reader->SetScalarTags(scalarTags);
  reader->Update();
  Read read;
  read.output = reader->GetOutput();
  read.errors = count.errors;
  read.errorCode = reader->GetErrorCode();
  return read;
}

std::array<float, 3> Point(vtkPolyData* poly, vtkIdType id) {
  double p[3];
  poly->GetPoint(id, p);
  return {static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])};
}

std::array<float, 3> Floats(const unsigned char* bytes) {
  std::array<float, 3> v;
  std::memcpy(v.data(), bytes, 12);
  return v;
}

class StlReaderTest : public ::testing::Test {
 protected:
  fs::path Write(const std::string& name, const std::string& bytes) {
    const fs::path path = scratch_.Path() / name;
    WriteBytes(path, bytes);
    return path;
  }
  ScratchFolder scratch_{"tolvane-stl"};
};

}  // namespace

TEST_F(StlReaderTest, CubeMergesToEightCorners) {
  const auto cube = UnitCubeFacets();
  const fs::path path = Write("cube.stl", BinaryStlBytes(cube, 12));
  const Read merged = ReadStl(path, true);
  EXPECT_EQ(merged.errors, 0);
  EXPECT_EQ(merged.output->GetNumberOfPoints(), 8);
  EXPECT_EQ(merged.output->GetNumberOfPolys(), 12);
  const Read soup = ReadStl(path, false);
  EXPECT_EQ(soup.output->GetNumberOfPoints(), 36);
  EXPECT_EQ(soup.output->GetNumberOfPolys(), 12);
  // Unmerged, corner k of facet t is point 3t + k, as written.
  for (int t = 0; t < 12; ++t)
    for (int k = 0; k < 3; ++k)
      EXPECT_EQ(Point(soup.output, 3 * t + k), (std::array<float, 3>{cube[t][3 + 3 * k],
                                                                    cube[t][4 + 3 * k],
                                                                    cube[t][5 + 3 * k]}));
}

TEST_F(StlReaderTest, WrongCountMeansScrambledFacets) {
  const auto cube = UnitCubeFacets();
  const std::array<unsigned char, 12> key = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66,
                                             0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC};
  // The reader descrambles what it reads: give it facets whose descrambling is computed here
  // window by window, as the scrambled files are made.
  const std::string plain = BinaryStlBytes(cube, 0, key);
  const Read read = ReadStl(Write("scrambled.stl", plain), false);
  ASSERT_EQ(read.errors, 0);
  ASSERT_EQ(read.output->GetNumberOfPolys(), 12);
  for (int t = 0; t < 12; ++t) {
    unsigned char facet[48];
    std::memcpy(facet, plain.data() + 84 + 50 * t, 48);
    for (int j = 0; j < 4; ++j)
      for (int i = 0; i < 12; ++i) facet[4 * j + i] ^= key[i];
    EXPECT_EQ(Point(read.output, 3 * t), Floats(facet + 12)) << "vertex 1 of facet " << t;
    EXPECT_EQ(Point(read.output, 3 * t + 1), Floats(facet + 24)) << "vertex 2 of facet " << t;
    EXPECT_EQ(Point(read.output, 3 * t + 2), Floats(facet + 36)) << "vertex 3 of facet " << t;
    EXPECT_EQ(Floats(facet + 24), (std::array<float, 3>{cube[t][6], cube[t][7], cube[t][8]}));
  }
  // A zero key leaves a file with a wrong count as written.
  const Read zeroKey = ReadStl(Write("zerokey.stl", BinaryStlBytes(cube, 7)), false);
  ASSERT_EQ(zeroKey.output->GetNumberOfPoints(), 36);
  EXPECT_EQ(Point(zeroKey.output, 0), (std::array<float, 3>{cube[0][3], cube[0][4], cube[0][5]}));
}

TEST_F(StlReaderTest, FacetsAreReadWhileFortyEightBytesAreLeft) {
  const std::string cube = BinaryStlBytes(UnitCubeFacets(), 12);
  struct {
    std::size_t trailing;
    vtkIdType triangles;
  } cases[] = {{0, 12}, {1, 12}, {47, 12}, {48, 13}, {49, 13}};
  for (const auto& c : cases) {
    std::string bytes = cube;
    // A facet of non-zero corners, so that an extra triangle is a real one.
    for (std::size_t i = 0; i < c.trailing; ++i) bytes += static_cast<char>(0x3F - (i % 3));
    const Read read = ReadStl(Write("trailing.stl", bytes), false);
    EXPECT_EQ(read.errors, 0) << c.trailing;
    EXPECT_EQ(read.output->GetNumberOfPolys(), c.triangles) << c.trailing << " trailing bytes";
  }
}

TEST_F(StlReaderTest, FilesItRefuseGiveAnErrorAndNothing) {
  auto cubeWith = [](float value) {
    auto facets = UnitCubeFacets();
    facets[5][7] = value;
    return BinaryStlBytes(facets, 12);
  };
  struct {
    const char* name;
    std::string bytes;
    unsigned long code;
  } cases[] = {
      {"short.stl", std::string(83, '\x90'), vtkErrorCode::PrematureEndOfFileError},
      {"nan.stl", cubeWith(std::numeric_limits<float>::quiet_NaN()), vtkErrorCode::FileFormatError},
      {"inf.stl", cubeWith(std::numeric_limits<float>::infinity()), vtkErrorCode::FileFormatError},
  };
  for (const auto& c : cases) {
    for (bool merging : {true, false}) {
      const Read read = ReadStl(Write(c.name, c.bytes), merging);
      EXPECT_GT(read.errors, 0) << c.name;
      EXPECT_EQ(read.errorCode, c.code) << c.name;
      EXPECT_EQ(read.output->GetNumberOfPoints(), 0) << c.name;
      EXPECT_EQ(read.output->GetNumberOfCells(), 0) << c.name;
    }
  }
  const Read missing = ReadStl(scratch_.Path() / "missing.stl", true);
  EXPECT_EQ(missing.errorCode, vtkErrorCode::CannotOpenFileError);
  EXPECT_EQ(missing.output->GetNumberOfPoints(), 0);
  const Read unnamed = ReadStl("", true);
  EXPECT_EQ(unnamed.errorCode, vtkErrorCode::NoFileNameError);
}

TEST_F(StlReaderTest, AsciiSolidsAreLabelled) {
  const std::string facet =
      "facet normal 0 0 1\n outer loop\n  vertex 0 0 0\n  vertex 1 0 0\n  vertex 0 1 0\n"
      " endloop\nendfacet\n";
  const std::string shifted =
      "facet normal 0 0 1\n outer loop\n  vertex 0 0 5\n  vertex 1 0 5\n  vertex 0 1 5\n"
      " endloop\nendfacet\n";
  const std::string text = "solid one\ncolor 1 0 0\n" + facet + "endsolid one\nsolid two\n" +
                           facet + shifted + "endsolid two\n";
  for (bool merging : {true, false}) {
    const Read read = ReadStl(Write("two.stl", text), merging, true);
    ASSERT_EQ(read.errors, 0);
    // Merged, the repeated facet of solid two is one more triangle on the same points.
    EXPECT_EQ(read.output->GetNumberOfPoints(), merging ? 6 : 9);
    vtkDataArray* labels = read.output->GetCellData()->GetArray("STLSolidLabeling");
    ASSERT_NE(labels, nullptr);
    ASSERT_EQ(labels->GetNumberOfTuples(), 3);
    EXPECT_EQ(labels->GetTuple1(0), 0);
    EXPECT_EQ(labels->GetTuple1(1), 1);
    EXPECT_EQ(labels->GetTuple1(2), 1);
  }
}

// A vertex is three numbers in plain decimal form and nothing more: what strtod would make of
// anything else (0x10 as 16, 1..5 as 1 and .5, a fourth number passed over) is no corner the
// file meant. Such a text is an error with nothing read; the plain forms are read as written.
TEST_F(StlReaderTest, AVertexOfAnythingButThreeDecimalNumbersIsAnError) {
  const auto triangle = [](const std::string& vertex) {
    return "solid t\nfacet normal 0 0 1\n outer loop\n  vertex " + vertex +
           "\n  vertex 1 0 0\n  vertex 0 1 0\n endloop\nendfacet\nendsolid t\n";
  };
  for (const char* bad : {"1..5 0 0", "0x10 0 0", "0 0 0 7", "1e 0 0", "inf 0 0", "+-1 0 0",
                          "0 0", "0 0 0x"}) {
    SCOPED_TRACE(bad);
    const Read read = ReadStl(Write("bad.stl", triangle(bad)), true);
    EXPECT_GT(read.errors, 0);
    EXPECT_EQ(read.errorCode, vtkErrorCode::FileFormatError);
    EXPECT_EQ(read.output->GetNumberOfPoints(), 0);
    EXPECT_EQ(read.output->GetNumberOfCells(), 0);
  }
  const struct {
    const char* vertex;
    std::array<float, 3> corner;
  } good[] = {{"+1.5 -.5 2.", {1.5f, -0.5f, 2}},
              {"1E+2\t-0.0   25e-1\r", {100, 0, 2.5f}},
              {"0.1 0.2 0.3", {0.1f, 0.2f, 0.3f}}};
  for (const auto& g : good) {
    SCOPED_TRACE(g.vertex);
    const Read read = ReadStl(Write("good.stl", triangle(g.vertex)), false);
    EXPECT_EQ(read.errors, 0);
    ASSERT_EQ(read.output->GetNumberOfPolys(), 1);
    EXPECT_EQ(Point(read.output, 0), g.corner);
  }
}

// Small and large files (the large ones' arrays are in the memory asked for in 2 MiB pieces),
// and triangles sharing no corner (the merge's table grows past its first guess).
TEST_F(StlReaderTest, SameSurfaceAsVtksReader) {
  std::vector<StlFacet> separate;
  for (int t = 0; t < 3000; ++t) {
    StlFacet f{};
    for (int k = 0; k < 3; ++k) {
      f[3 + 3 * k] = static_cast<float>(t);
      f[4 + 3 * k] = static_cast<float>(k);
      f[5 + 3 * k] = static_cast<float>(k == 2);
    }
    separate.push_back(f);
  }
  auto small = SphereFacets(10, 24, 48);
  // Signed zeros are one coordinate for both readers.
  small[0][3] = -0.0f;
  const struct {
    const char* name;
    std::vector<StlFacet> facets;
  } cases[] = {{"small", small}, {"large", SphereFacets(10, 256, 512)}, {"separate", separate}};
  for (const auto& c : cases) {
    const fs::path path = Write(std::string(c.name) + ".stl",
                                BinaryStlBytes(c.facets, static_cast<uint32_t>(c.facets.size())));
    for (bool merging : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (merging ? ", merged" : ", not merged"));
      const Read ours = ReadStl(path, merging);
      ASSERT_EQ(ours.errors, 0);
      vtkNew<vtkSTLReader> vtk;
      vtk->SetFileName(path.c_str());
      vtk->SetMerging(merging);
      vtk->Update();
      vtkPolyData* theirs = vtk->GetOutput();
      ASSERT_EQ(ours.output->GetNumberOfPoints(), theirs->GetNumberOfPoints());
      ASSERT_EQ(ours.output->GetNumberOfPolys(), theirs->GetNumberOfPolys());
      for (vtkIdType i = 0; i < theirs->GetNumberOfPoints(); ++i)
        ASSERT_EQ(Point(ours.output, i), Point(theirs, i)) << i;
      vtkNew<vtkIdList> a, b;
      for (vtkIdType cell = 0; cell < theirs->GetNumberOfPolys(); ++cell) {
        ours.output->GetCellPoints(cell, a);
        theirs->GetCellPoints(cell, b);
        ASSERT_EQ(a->GetNumberOfIds(), 3);
        for (int k = 0; k < 3; ++k) ASSERT_EQ(a->GetId(k), b->GetId(k)) << cell;
      }
    }
  }
}
