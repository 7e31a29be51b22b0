#pragma once
// The named STL surface objects of the 3D view, in the order they were added. The list owns
// the objects; an object made with render objects draws in a colour of its own and owns its
// surface, the iso-surface entry ("ISO_OBJECT") only shares the main window's polydata.
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <vtkSmartPointer.h>

#include "ports/SurfacePorts.h"
#include "platform/core/ObjectSerial.h"

class vtkActor;
class vtkPolyData;
class vtkPolyDataMapper;
class vtkProperty;

/// The C runtime's rand() of the original platform: x := 214013 x + 2531011, (x >> 16) & 0x7FFF.
class MsvcRandom {
 public:
  explicit MsvcRandom(unsigned int seed) : state_(seed) {}
  int Next() {
    state_ = state_ * 214013u + 2531011u;
    return static_cast<int>((state_ >> 16) & 0x7FFF);
  }

 private:
  unsigned int state_;
};

class CStlObject {
 public:
  /// withRenderObjects: a mapper, property and actor of its own, coloured from a generator
  /// seeded with seedSeconds (objects made within the same second share a colour).
  CStlObject(vtkPolyData* polyData, std::wstring name, bool withRenderObjects,
             unsigned int seedSeconds);
  ~CStlObject();
  CStlObject(const CStlObject&) = delete;
  CStlObject& operator=(const CStlObject&) = delete;

  /// The object's property becomes a deep copy of property (nothing without render objects).
  void SetProperty(vtkProperty* property);

  const uint64_t Serial = plat::NextObjectSerial();  ///< who the object is, wherever it is listed
  std::wstring Name;
  vtkSmartPointer<vtkPolyData> PolyData;
  int Red = 0, Green = 0, Blue = 0;  ///< 0..254
  vtkSmartPointer<vtkActor> Actor;
  vtkSmartPointer<vtkPolyDataMapper> Mapper;
  vtkSmartPointer<vtkProperty> Property;
  bool HasRenderObjects = false;
};

class StlObjectList : public IStlObjects {
 public:
  enum class RenameResult { Renamed, Unchanged, NameTaken, NotFound };

  StlObjectList();
  ~StlObjectList() override;

  int Count() const override { return static_cast<int>(objects_.size()); }
  vtkActor* Actor(int index) const override;
  /// The iso-surface entry: shares surface, no render objects.
  void AddStlObject(const std::wstring& name, vtkPolyData* surface) override;

  /// Appends an object; name gets "_副本" each time it equals an object's name in one pass
  /// over the list. Returns the new index.
  int AddStlObject(const std::wstring& name, vtkPolyData* polyData, bool withRenderObjects);
  /// Renames the first object called oldName unless newName is taken (nothing changes then).
  RenameResult RenameStlObject(const std::wstring& oldName, const std::wstring& newName);
  /// Renames the object at index unless newName is taken by any object.
  RenameResult RenameAt(int index, const std::wstring& newName);
  /// Deletes the object at index; false outside the list.
  bool RemoveAt(int index);
  /// Deletes the first object of that name; false when there is none.
  bool RemoveStlObject(const std::wstring& name);
  /// The property of the first object of that name; null when none or it has none.
  vtkProperty* FindStlObjectProperty(const std::wstring& name) const;
  /// First index of that name, -1 when none.
  int IndexOf(const std::wstring& name) const;
  /// Null outside the list.
  CStlObject* At(int index) const;

  /// The clock that seeds each new object's colour (seconds); default time().
  void SetClock(std::function<std::time_t()> clock) { clock_ = std::move(clock); }

 private:
  std::vector<std::unique_ptr<CStlObject>> objects_;
  std::function<std::time_t()> clock_;
};
