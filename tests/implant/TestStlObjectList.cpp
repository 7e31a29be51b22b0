// The surface-object list (unique names, renames, removal, colours) and the STL export and
// import of an object's surface.
#include <gtest/gtest.h>

#include <vtkActor.h>
#include <vtkPolyDataMapper.h>
#include <vtkFlyingEdges3D.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkProperty.h>
#include <vtkSphereSource.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "implant/StlFileIO.h"
#include "implant/StlObjectList.h"
#include "implant/vtkZeSTLReader.h"
#include "support/ScratchFolder.h"

namespace {

// The returned smart pointer takes its own reference to the output, so the surface outlives the
// local source that made it.
vtkSmartPointer<vtkPolyData> Sphere() {
  vtkNew<vtkSphereSource> sphere;
  sphere->Update();
  return sphere->GetOutput();
}

// Names in list order, so one comparison checks the content, the order and the count together.
std::vector<std::wstring> Names(const StlObjectList& list) {
  std::vector<std::wstring> names;
  for (int i = 0; i < list.Count(); ++i) names.push_back(list.At(i)->Name);
  return names;
}

}  // namespace

// Each case fills a fresh list, then adds one name. With jaw and jaw_副本 present, a new jaw matches
// the first and becomes jaw_副本, which matches the second and gains another suffix. The last case
// shows that the comparison respects letter case.
TEST(StlObjectNames, OnePassMakesNamesUnique) {
  struct Case {
    std::vector<std::wstring> existing;
    std::wstring added, expected;
  } cases[] = {
      {{}, L"jaw", L"jaw"},
      {{L"jaw"}, L"jaw", L"jaw_副本"},
      {{L"jaw", L"jaw_副本"}, L"jaw", L"jaw_副本_副本"},
      // One pass in list order: a_副本 is checked before a matches, so the result repeats it.
      {{L"a_副本", L"a"}, L"a", L"a_副本"},
      {{L"Jaw"}, L"jaw", L"jaw"},
  };
  for (const Case& c : cases) {
    StlObjectList list;
    for (const auto& name : c.existing) list.AddStlObject(name, Sphere(), true);
    const int index = list.AddStlObject(c.added, Sphere(), true);
    // A new object goes to the end, so its index equals the earlier count.
    EXPECT_EQ(index, static_cast<int>(c.existing.size()));
    EXPECT_EQ(list.At(index)->Name, c.expected) << c.existing.size();
  }
}

TEST(StlObjectNames, RenameKeepsNamesApart) {
  StlObjectList list;
  list.AddStlObject(L"a", Sphere(), true);
  list.AddStlObject(L"b", Sphere(), true);
  // A name does not clash with itself: the object's own entry must not give NameTaken.
  EXPECT_EQ(list.RenameStlObject(L"a", L"a"), StlObjectList::RenameResult::Unchanged);
  EXPECT_EQ(list.RenameStlObject(L"a", L"b"), StlObjectList::RenameResult::NameTaken);
  EXPECT_EQ(list.RenameStlObject(L"x", L"y"), StlObjectList::RenameResult::NotFound);
  // The three refused renames have left both names as they were.
  EXPECT_EQ(Names(list), (std::vector<std::wstring>{L"a", L"b"}));
  EXPECT_EQ(list.RenameAt(1, L"c"), StlObjectList::RenameResult::Renamed);
  // The rename above has just given c to index 1, so index 0 can't take it.
  EXPECT_EQ(list.RenameAt(0, L"c"), StlObjectList::RenameResult::NameTaken);
  EXPECT_EQ(list.RenameAt(2, L"d"), StlObjectList::RenameResult::NotFound);
  EXPECT_EQ(Names(list), (std::vector<std::wstring>{L"a", L"c"}));
}

TEST(StlObjectNames, RemovalClosesTheGap) {
  StlObjectList list;
  for (const wchar_t* name : {L"a", L"b", L"c"}) list.AddStlObject(name, Sphere(), true);
  // Taken before the removal, while c is still at index 2. The same pointer is expected at index 1
  // later, so removal must shift the entries and not rebuild their actors.
  vtkActor* last = list.Actor(2);
  EXPECT_TRUE(list.RemoveStlObject(L"b"));
  EXPECT_FALSE(list.RemoveStlObject(L"b"));
  EXPECT_EQ(Names(list), (std::vector<std::wstring>{L"a", L"c"}));
  EXPECT_EQ(list.Actor(1), last);
  EXPECT_EQ(list.Actor(2), nullptr);
  EXPECT_EQ(list.Actor(-1), nullptr);
  EXPECT_FALSE(list.RemoveAt(5));
}

TEST(StlObjectColours, SeededFromTheClockPerCreation) {
  // Seed 1 is also the clock value set below. Scaling the second draw to a byte, 18467 * 255 /
  // 32767 = 143.7, cuts to the green of 143; the first, 41, gives 0.3 and so red 0.
  MsvcRandom random(1);
  EXPECT_EQ(random.Next(), 41);
  EXPECT_EQ(random.Next(), 18467);
  StlObjectList list;
  // With the clock held still, both objects must get the same colour. A generator seeded once and
  // then left running would give b the next draws instead.
  list.SetClock([] { return std::time_t(1); });
  list.AddStlObject(L"a", Sphere(), true);
  list.AddStlObject(L"b", Sphere(), true);
  for (int i = 0; i < 2; ++i) {
    const CStlObject* object = list.At(i);
    EXPECT_EQ(object->Red, 0);
    EXPECT_EQ(object->Green, 143);
    EXPECT_EQ(object->Blue, 49);
    double rgb[3];
    object->Property->GetColor(rgb);
    // VTK holds colour components as 0 to 1, the object as 0 to 255.
    EXPECT_DOUBLE_EQ(rgb[1], 143 / 255.0);
    EXPECT_DOUBLE_EQ(object->Property->GetSpecular(), 1.0);  // 10 clamped
    EXPECT_EQ(object->Mapper->GetInput(), object->PolyData.Get());
  }
  list.SetClock([] { return std::time_t(2); });
  list.AddStlObject(L"c", Sphere(), true);
  EXPECT_NE(list.At(2)->Green, 143);
}

TEST(StlObjectColours, IsoSurfaceEntryHasNoRenderObjects) {
  StlObjectList list;
  vtkSmartPointer<vtkPolyData> surface = Sphere();
  // The two-argument add is called through the interface; the resulting entry has a surface but no
  // actor or property, so callers must allow for null from both lookups.
  IStlObjects& port = list;
  port.AddStlObject(L"ISO_OBJECT", surface);
  ASSERT_EQ(port.Count(), 1);
  EXPECT_EQ(port.Actor(0), nullptr);
  EXPECT_FALSE(list.At(0)->HasRenderObjects);
  // The entry shares the caller's surface and makes no copy, so a change to one is seen in the
  // other.
  EXPECT_EQ(list.At(0)->PolyData.Get(), surface.Get());
  EXPECT_EQ(list.FindStlObjectProperty(L"ISO_OBJECT"), nullptr);
}

TEST(StlObjectProperty, SetPropertyCopiesIntoTheObject) {
  StlObjectList list;
  list.AddStlObject(L"a", Sphere(), true);
  vtkNew<vtkProperty> given;
  // Neither value is VTK's default (opacity 1, solid surface), so a skipped copy would show.
  given->SetOpacity(0.25);
  given->SetRepresentationToWireframe();
  list.At(0)->SetProperty(given);
  vtkProperty* kept = list.FindStlObjectProperty(L"a");
  ASSERT_NE(kept, given.Get());
  EXPECT_DOUBLE_EQ(kept->GetOpacity(), 0.25);
  EXPECT_EQ(kept->GetRepresentation(), VTK_WIREFRAME);
  // The actor must still point at the object's own property, or the copied settings would not be
  // drawn.
  EXPECT_EQ(list.Actor(0)->GetProperty(), kept);
}

// The surface of a small phantom (a bright ball in a 24^3 volume) written as binary STL and read
// back.
TEST(StlFiles, ExportedSurfaceReadsBack) {
  vtkNew<vtkImageData> volume;
  volume->SetDimensions(24, 24, 24);
  volume->SetSpacing(0.5, 0.5, 0.5);
  volume->AllocateScalars(VTK_SHORT, 1);
  for (int z = 0; z < 24; ++z)
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 24; ++x) {
        // The ball has radius 8 voxels and stays clear of the volume's faces, so its surface is
        // closed. Its centre is off by one in y, so swapped axes would change the bounds: x runs
        // from 2.25 to 9.75, y from 1.75 to 9.25.
        const int d2 = (x - 12) * (x - 12) + (y - 11) * (y - 11) + (z - 12) * (z - 12);
        *static_cast<short*>(volume->GetScalarPointer(x, y, z)) = d2 < 64 ? 1000 : 0;
      }
  vtkNew<vtkFlyingEdges3D> contour;
  contour->SetInputData(volume);
  // Halfway between 0 and 1000, so each crossing lies midway between two voxels.
  contour->SetValue(0, 500);
  contour->Update();
  vtkPolyData* surface = contour->GetOutput();
  const vtkIdType triangles = surface->GetNumberOfPolys();
  // Keeps the comparisons below from passing on an empty surface.
  ASSERT_GT(triangles, 100);

  ScratchFolder folder("stl-export");
  const std::string path = (folder.Path() / "ball.stl").string();
  ASSERT_TRUE(ExportStlSurface(surface, path));
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Binary STL is an 80-byte header, a 4-byte count and 50 bytes per triangle; 100 triangles would
  // take 5084 bytes.
  ASSERT_EQ(bytes.size(), 84u + 50u * static_cast<size_t>(triangles));
  std::string header(kStlHeaderText);
  // The header text is filled up with spaces, not zeros, to its fixed 80 bytes.
  header.resize(80, ' ');
  EXPECT_EQ(bytes.substr(0, 80), header);
  std::uint32_t count = 0;
  std::memcpy(&count, bytes.data() + 80, 4);
  EXPECT_EQ(count, static_cast<std::uint32_t>(triangles));

  vtkNew<vtkZeSTLReader> reader;
  vtkSmartPointer<vtkPolyData> back = ImportStlSurface(reader, path);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->GetNumberOfPolys(), triangles);
  double expected[6], read[6];
  surface->GetBounds(expected);
  back->GetBounds(read);
  // STL stores coordinates in single precision, hence a tolerance and not equality.
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(read[i], expected[i], 1e-5) << i;
}

TEST(StlFiles, UnreadableOrEmptyGivesNoSurface) {
  ScratchFolder folder("stl-bad");
  const auto write = [&](const char* name, const std::string& text) {
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is handed to the reader.
    std::ofstream(folder.Path() / name, std::ios::binary) << text;
    return (folder.Path() / name).string();
  };
  vtkNew<vtkZeSTLReader> reader;
  EXPECT_FALSE(ImportStlSurface(reader, write("short.stl", "solid")));
  // A well-formed ASCII solid without facets also counts as no surface.
  EXPECT_FALSE(ImportStlSurface(reader, write("empty.stl", "solid empty\nendsolid empty\n")));
  EXPECT_FALSE(ImportStlSurface(reader, (folder.Path() / "missing.stl").string()));
  // The path of a folder, which exists but is no file.
  EXPECT_FALSE(ImportStlSurface(reader, folder.Path().string()));
  // A folder that does not exist: nothing written, false.
  EXPECT_FALSE(ExportStlSurface(Sphere(), (folder.Path() / "no/such/a.stl").string()));
}
