// Polydata member files: what the archive writer makes reads back; damaged or hostile files
// are refused before VTK's legacy reader can crash, allocate what a header claims or accept
// nonsense as geometry.
#include <gtest/gtest.h>

#include <vtkCellArray.h>
#include <vtkFieldData.h>
#include <vtkFloatArray.h>
#include <vtkIntArray.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataWriter.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>

#include "FakeSolutionModels.h"
#include "data/archive/LegacyPolyDataCheck.h"
#include "data/archive/PolyDataFile.h"
#include "support/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

std::string FileText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteText(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

/// A surface like an implant's: two triangles with normals, a scalar and field data, the
/// arrays' ranges computed (VTK writes them as metadata).
vtkSmartPointer<vtkPolyData> MakeSurface() {
  auto poly = MakePolyline(4, 1.0);
  vtkNew<vtkCellArray> triangles;
  const vtkIdType a[3] = {0, 1, 2};
  const vtkIdType b[3] = {1, 2, 3};
  triangles->InsertNextCell(3, a);
  triangles->InsertNextCell(3, b);
  poly->SetPolys(triangles);
  vtkNew<vtkFloatArray> normals;
  normals->SetName("Normals");
  normals->SetNumberOfComponents(3);
  for (int i = 0; i < 4; ++i) normals->InsertNextTuple3(0, 0, 1);
  normals->GetRange(-1);
  poly->GetPointData()->SetNormals(normals);
  vtkNew<vtkIntArray> labels;
  labels->SetName("label");
  for (int i = 0; i < 4; ++i) labels->InsertNextValue(i);
  labels->GetRange(0);
  poly->GetPointData()->SetScalars(labels);
  vtkNew<vtkFloatArray> extra;
  extra->SetName("extra");
  extra->InsertNextValue(2.5f);
  poly->GetFieldData()->AddArray(extra);
  return poly;
}

size_t After(const std::string& text, const std::string& line) {
  const size_t at = text.find(line);
  EXPECT_NE(at, std::string::npos) << line;
  return at == std::string::npos ? 0 : at + line.size();
}

void PutBigEndian32(std::string& text, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) text[at + i] = static_cast<char>(value >> (24 - 8 * i));
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

}  // namespace

TEST(PolyDataFile, WhatTheWriterMakesReadsBack) {
  ScratchFolder work;
  struct Case {
    const char* name;
    vtkSmartPointer<vtkPolyData> poly;
  } cases[] = {{"polyline", MakePolyline(5, 2.0)},
               {"surface with attributes and metadata", MakeSurface()},
               {"empty", vtkSmartPointer<vtkPolyData>::New()}};
  for (const Case& c : cases) {
    const fs::path path = work.Path() / "p.vtk";
    ASSERT_TRUE(WritePolyDataFile(path, c.poly)) << c.name;
    std::string why;
    EXPECT_TRUE(CheckLegacyPolyDataBytes(FileText(path), &why)) << c.name << ": " << why;
    const auto back = ReadPolyDataFile(path);
    ASSERT_TRUE(back) << c.name;
    EXPECT_EQ(back->GetNumberOfPoints(), c.poly->GetNumberOfPoints()) << c.name;
    EXPECT_EQ(back->GetNumberOfCells(), c.poly->GetNumberOfCells()) << c.name;
  }
}

// A project under a folder named beyond ASCII: files are written and read, a damaged one is
// refused (its refusal names the path) instead of ending the program.
TEST(PolyDataFile, NonAsciiFolder) {
  ScratchFolder work;
  const fs::path folder = work.Path() / "Projekt_ä_项目";
  fs::create_directory(folder);
  const fs::path good = folder / "节点_ö.vtk";
  ASSERT_TRUE(WritePolyDataFile(good, MakePolyline(3, 0)));
  ASSERT_TRUE(ReadPolyDataFile(good));
  const fs::path damaged = folder / "损坏_ü.vtk";
  std::ofstream(damaged, std::ios::binary) << "# vtk DataFile Version 3.0\nno data\n";
  EXPECT_FALSE(ReadPolyDataFile(damaged));
}

TEST(PolyDataFile, DamagedFilesAreRefused) {
  ScratchFolder work;
  const fs::path goodPath = work.Path() / "good.vtk";
  ASSERT_TRUE(WritePolyDataFile(goodPath, MakePolyline(3, 0)));
  const std::string good = FileText(goodPath);
  ASSERT_NE(good.find("POINTS 3 float\n"), std::string::npos);
  ASSERT_NE(good.find("LINES 1 4\n"), std::string::npos);
  const size_t firstCoordinate = After(good, "POINTS 3 float\n");
  const size_t cellBlock = After(good, "LINES 1 4\n");

  struct Case {
    const char* name;
    std::function<std::string()> make;
  } cases[] = {
      {"line count past the end", [&] { return Replace(good, "LINES 1 4", "LINES 1 1000000000"); }},
      {"negative point count", [&] { return Replace(good, "POINTS 3 float", "POINTS -5 float"); }},
      {"point count past the end",
       [&] { return Replace(good, "POINTS 3 float", "POINTS 2000000000 float"); }},
      // Three times the count wraps to 2 in 64 bits: the eight bytes of two floats would pass.
      {"point count whose coordinates overflow",
       [&] {
         return good.substr(0, good.find("POINTS")) + "POINTS 6148914691236517206 float\n" +
                std::string(8, '\0') + "\n";
       }},
      {"lookup table whose bytes overflow",
       [&] { return good + "POINT_DATA 3\nLOOKUP_TABLE t 4611686018427387904\n"; }},
      {"truncated body", [&] { return good.substr(0, cellBlock + 6); }},
      {"not-a-number coordinate",
       [&] {
         std::string text = good;
         PutBigEndian32(text, firstCoordinate + 4, 0x7FC00000u);
         return text;
       }},
      {"infinite coordinate",
       [&] {
         std::string text = good;
         PutBigEndian32(text, firstCoordinate, 0x7F800000u);
         return text;
       }},
      {"point data count differs",
       [&] {
         return good + "POINT_DATA 7\nSCALARS s float 1\nLOOKUP_TABLE default\n" +
                std::string(28, '\0') + "\n";
       }},
      {"cell id out of range",
       [&] {
         std::string text = good;
         PutBigEndian32(text, cellBlock + 8, 99);
         return text;
       }},
      {"negative cell id",
       [&] {
         std::string text = good;
         PutBigEndian32(text, cellBlock + 4, 0xFFFFFFFFu);
         return text;
       }},
      {"cell size that lies",
       [&] {
         std::string text = good;
         PutBigEndian32(text, cellBlock, 2);
         return text;
       }},
      {"file version 5.1", [&] { return Replace(good, "Version 4.2", "Version 5.1"); }},
      {"ASCII file", [&] { return Replace(good, "BINARY", "ASCII"); }},
      {"unknown section", [&] { return good + "BOGUS 1 2\n"; }},
      {"not polydata", [&] { return Replace(good, "POLYDATA", "STRUCTURED_POINTS"); }},
  };
  for (const Case& c : cases) {
    const fs::path path = work.Path() / "bad.vtk";
    WriteText(path, c.make());
    EXPECT_FALSE(CheckLegacyPolyDataBytes(FileText(path))) << c.name;
    EXPECT_FALSE(ReadPolyDataFile(path)) << c.name;
  }
  EXPECT_TRUE(ReadPolyDataFile(goodPath)) << "the unchanged file";
}

// A real version 5.1 file whose offsets run past the connectivity: VTK's default writer makes
// 5.1, the archive never does, and the reader would walk past the heap at the first cell.
TEST(PolyDataFile, VersionFiveOneIsRefused) {
  ScratchFolder work;
  const fs::path path = work.Path() / "five.vtk";
  vtkNew<vtkPolyDataWriter> writer;
  writer->SetFileTypeToBinary();
  writer->SetFileName(path.c_str());
  writer->SetInputData(MakePolyline(3, 0));
  ASSERT_EQ(writer->Write(), 1);
  ASSERT_NE(FileText(path).find("OFFSETS"), std::string::npos);
  EXPECT_FALSE(ReadPolyDataFile(path));
}

// Only a damaged file lacks the points section (the writer makes one even for no points): the
// contour widgets would dereference the missing points.
TEST(PolyDataFile, AFileWithoutPointsIsRefused) {
  ScratchFolder work;
  const fs::path path = work.Path() / "nopoints.vtk";
  WriteText(path, "# vtk DataFile Version 4.2\nvtk output\nBINARY\nDATASET POLYDATA\n");
  EXPECT_FALSE(ReadPolyDataFile(path));
  ASSERT_TRUE(WritePolyDataFile(path, vtkSmartPointer<vtkPolyData>::New()));
  const auto empty = ReadPolyDataFile(path);
  ASSERT_TRUE(empty) << "an empty curve as the writer makes it";
  EXPECT_NE(empty->GetPoints(), nullptr);
}
