/*
 * Keeps named surfaces in a vector and finds them by linear search, the first match winning.
 * Lookups by name go through IndexOf and then At, which turns a bad index, including the -1 of a
 * missing name, into null. Objects with render parts get a mapper, property and actor wired
 * together on construction; the others hold only a name and the polydata.
 */
#include "implant/StlObjectList.h"

#include <vtkActor.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>

CStlObject::CStlObject(vtkPolyData* polyData, std::wstring name, bool withRenderObjects,
                       unsigned int seedSeconds)
    : Name(std::move(name)), PolyData(polyData), HasRenderObjects(withRenderObjects) {
  if (!withRenderObjects) return;
  Mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
  Property = vtkSmartPointer<vtkProperty>::New();
  Actor = vtkSmartPointer<vtkActor>::New();
  // The three draws must stay in this order to give the same colour for a seed. Seed 1 draws 41,
  // 18467 and 6334, which scale to red 0, green 143 and blue 49.
  MsvcRandom random(seedSeconds);
  Red = static_cast<int>(random.Next() / 32768.0 * 255);
  Green = static_cast<int>(random.Next() / 32768.0 * 255);
  Blue = static_cast<int>(random.Next() / 32768.0 * 255);
  Mapper->SetInputData(PolyData);
  Property->SetColor(Red / 255.0, Green / 255.0, Blue / 255.0);
  Property->ShadingOn();
  Property->SetSpecular(10);  // clamped to 1.0 by the property
  Property->SetOpacity(1.0);
  Actor->SetMapper(Mapper);
  Actor->SetProperty(Property);
}

CStlObject::~CStlObject() = default;

void CStlObject::SetProperty(vtkProperty* property) {
  if (!Property || !property) return;
  // Copies into the existing property, so the actor keeps the one it was given.
  Property->DeepCopy(property);
  Property->Modified();
}

StlObjectList::StlObjectList() : clock_([] { return std::time(nullptr); }) {}

StlObjectList::~StlObjectList() = default;

vtkActor* StlObjectList::Actor(int index) const {
  CStlObject* object = At(index);
  return object ? object->Actor.Get() : nullptr;
}

void StlObjectList::AddStlObject(const std::wstring& name, vtkPolyData* surface) {
  AddStlObject(name, surface, false);
}

int StlObjectList::AddStlObject(const std::wstring& name, vtkPolyData* polyData,
                                bool withRenderObjects) {
  std::wstring unique = name;
  // The comparison uses the name as extended so far: with "A" and "A_副本" listed in that order, a
  // new "A" becomes "A_副本" and then "A_副本_副本".
  for (const auto& object : objects_)
    if (object->Name == unique) unique += L"_副本";
  // An empty clock function gives seed 0.
  const auto seed = static_cast<unsigned int>(clock_ ? clock_() : 0);
  objects_.push_back(std::make_unique<CStlObject>(polyData, unique, withRenderObjects, seed));
  return Count() - 1;
}

StlObjectList::RenameResult StlObjectList::RenameStlObject(const std::wstring& oldName,
                                                           const std::wstring& newName) {
  // Decided before any lookup, so equal names give Unchanged even when no object has that name.
  if (oldName == newName) return RenameResult::Unchanged;
  if (IndexOf(newName) >= 0) return RenameResult::NameTaken;
  const int index = IndexOf(oldName);
  if (index < 0) return RenameResult::NotFound;
  objects_[index]->Name = newName;
  return RenameResult::Renamed;
}

StlObjectList::RenameResult StlObjectList::RenameAt(int index, const std::wstring& newName) {
  CStlObject* object = At(index);
  if (!object) return RenameResult::NotFound;
  // Must precede the IndexOf test, which would find this very object and answer NameTaken.
  if (object->Name == newName) return RenameResult::Unchanged;
  if (IndexOf(newName) >= 0) return RenameResult::NameTaken;
  object->Name = newName;
  return RenameResult::Renamed;
}

bool StlObjectList::RemoveAt(int index) {
  if (!At(index)) return false;
  // Later objects move down one index, but their addresses stay the same because the vector holds
  // pointers.
  objects_.erase(objects_.begin() + index);
  return true;
}

bool StlObjectList::RemoveStlObject(const std::wstring& name) { return RemoveAt(IndexOf(name)); }

vtkProperty* StlObjectList::FindStlObjectProperty(const std::wstring& name) const {
  CStlObject* object = At(IndexOf(name));
  return object ? object->Property.Get() : nullptr;
}

int StlObjectList::IndexOf(const std::wstring& name) const {
  for (int i = 0; i < Count(); ++i)
    if (objects_[i]->Name == name) return i;
  return -1;
}

CStlObject* StlObjectList::At(int index) const {
  return index >= 0 && index < Count() ? objects_[index].get() : nullptr;
}
