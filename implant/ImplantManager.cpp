/*
 * Plants, rebuilds and swaps implants, keeping each one's stored record, placed surface and crown
 * widget in step. A new implant is filled in privately, pushed onto the list under listMutex_,
 * then shown and given its surface; planting also announces the change and renders, loading does
 * neither. Snapshot hands out copied records and shared surfaces, so a listed node gets a new
 * surface object instead of an edited one. Count and SelectedIndex live beside the list and have
 * to be moved along with it.
 */
#include "implant/ImplantManager.h"

#include <vtkCallbackCommand.h>
#include <vtkCellArray.h>
#include <vtkCommand.h>
#include <vtkMatrix4x4.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkProperty.h>

#include <cmath>
#include <vector>

#include "basics/StudyInfo.h"
#include "implant/ImplantFrame.h"
#include "implant/ImplantViewHost.h"
#include "panorama/PanGeometry.h"
#include "platform/core/TextCodec.h"
#include "widgets/vtkZeImpToothRepresentation3D.h"
#include "widgets/vtkZeImplant3DHandleWidget.h"
#include "widgets/vtkZeRotationRepresentation.h"
#include "widgets/vtkZeRotationWidget.h"
#include "widgets/vtkZeTranslationRepresentation.h"
#include "widgets/vtkZeTranslationWidget.h"

namespace {

/// Every point array gets tuples for the axis line's two ends (top, bottom), so filters that
/// walk the points with their data stay within the arrays: normals along the axis, outward;
/// other values 0.
void ExtendPointData(vtkPointData* data, const vtkIdType ends[2]) {
  vtkDataArray* normals = data->GetNormals();
  for (int a = 0; a < data->GetNumberOfArrays(); ++a) {
    vtkAbstractArray* array = data->GetAbstractArray(a);
    auto* values = vtkDataArray::SafeDownCast(array);
    if (!values) {
      // Non-numeric arrays take no tuple of doubles, so they are only lengthened to the new point
      // count; ends[1] is the last point added.
      array->SetNumberOfTuples(ends[1] + 1);
      continue;
    }
    std::vector<double> tuple(values->GetNumberOfComponents(), 0.0);
    for (int e = 0; e < 2; ++e) {
      // The normals array is recognised by pointer, not by name. The top end gets (0, 0, 1) and
      // the bottom end (0, 0, -1).
      if (values == normals && tuple.size() == 3) tuple[2] = e == 0 ? 1 : -1;
      values->InsertTuple(ends[e], tuple.data());
    }
  }
}

// Byte 0 is red and the fourth byte is ignored; 255 becomes 1.0 and 51 becomes 0.2.
void ColourOfBytes(const uint8_t bytes[4], double rgb[3]) {
  for (int i = 0; i < 3; ++i) rgb[i] = bytes[i] / 255.0;
}

/// Moves a model so that the centre of its bounds lies on the origin.
void CentreOnOrigin(vtkPolyData* model) {
  if (model->GetNumberOfPoints() == 0) return;
  double bounds[6];
  model->GetBounds(bounds);
  const double shift[3] = {-(bounds[0] + bounds[1]) / 2, -(bounds[2] + bounds[3]) / 2,
                           -(bounds[4] + bounds[5]) / 2};
  TranslatePolyData(model, shift);
}

}  // namespace

ImplantManager::ImplantManager(ImplantViewHost& host)
    : ModelPolyData(vtkSmartPointer<vtkPolyData>::New()), host_(host) {
  const auto toothColour = static_cast<uint32_t>(StudyInfo.Settings.IMPLANT_TOOTH_COLOR);
  // The setting holds red in its lowest byte: 0x000000FF gives the bytes 255, 0, 0 and so pure
  // red.
  const uint8_t bytes[4] = {static_cast<uint8_t>(toothColour & 0xff),
                            static_cast<uint8_t>((toothColour >> 8) & 0xff),
                            static_cast<uint8_t>((toothColour >> 16) & 0xff), 0};
  ColourOfBytes(bytes, PlantColor);

  // VTK callbacks are plain functions, so the manager travels as client data. The commands keep
  // this raw pointer, which ties them to this one object.
  CrownCommand->SetClientData(this);
  CrownCommand->SetCallback([](vtkObject* caller, unsigned long, void* self, void*) {
    static_cast<ImplantManager*>(self)->OnCrownWidgetEvent(caller);
  });
  RotationCommand->SetClientData(this);
  RotationCommand->SetCallback([](vtkObject* caller, unsigned long event, void* self, void*) {
    static_cast<ImplantManager*>(self)->OnRotationHandleEvent(caller, event);
  });
  TranslationCommand->SetClientData(this);
  TranslationCommand->SetCallback([](vtkObject* caller, unsigned long event, void* self, void*) {
    static_cast<ImplantManager*>(self)->OnTranslationHandleEvent(caller, event);
  });
  BuildSectionRep();
}

ImplantManager::~ImplantManager() {
  DisableHandles();
  RemoveAll();
}

// The crown widget gets its representation here but no observer and no interactor; ShowCrown adds
// those.
void ImplantManager::InitNode(ImplantNode& node) {
  node.record = SImplantData{};
  node.Surface = vtkSmartPointer<vtkPolyData>::New();
  node.CrownWidget = vtkSmartPointer<vtkZeImplant3DHandleWidget>::New();
  node.CrownRep = vtkSmartPointer<vtkZeImpToothRepresentation3D>::New();
  node.CrownWidget->SetRepresentation(node.CrownRep);
  vtkProperty* property = node.CrownRep->GetProperty();
  property->SetAmbient(0.5);
  property->SetDiffuse(0.2);
  property->SetSpecular(0.5);
}

// The node is built before the lock is taken, so readers wait only for the push. The returned
// pointer survives growth of the vector, which moves the owning pointers and not the nodes.
ImplantNode* ImplantManager::AppendNode() {
  auto node = std::make_unique<ImplantNode>();
  InitNode(*node);
  std::lock_guard lock(listMutex_);
  nodes_.push_back(std::move(node));
  return nodes_.back().get();
}

// With three nodes, -1 and 0 both give the first, 2 the third and 3 null. The lock covers the
// lookup only; the pointer is good until the node is removed.
ImplantNode* ImplantManager::GetNode(int index) const {
  std::lock_guard lock(listMutex_);
  if (nodes_.empty()) return nullptr;
  if (index <= 0) return nodes_.front().get();
  return index < static_cast<int>(nodes_.size()) ? nodes_[index].get() : nullptr;
}

int ImplantManager::ListLength() const {
  std::lock_guard lock(listMutex_);
  return static_cast<int>(nodes_.size());
}

int ImplantManager::IndexOf(const ImplantNode* node) const {
  std::lock_guard lock(listMutex_);
  for (std::size_t i = 0; i < nodes_.size(); ++i)
    if (nodes_[i].get() == node) return static_cast<int>(i);
  return -1;
}

void ImplantManager::RemoveAll() {
  // The handles may be attached to a node about to go.
  DisableHandles();
  // The nodes are swapped out under the lock and torn down after it, so readers never wait for
  // widgets. Surfaces already handed out by Snapshot live on through their own references.
  std::vector<std::unique_ptr<ImplantNode>> gone;
  {
    std::lock_guard lock(listMutex_);
    gone.swap(nodes_);
  }
  for (const auto& node : gone) {
    // Without this a widget still referenced elsewhere could call back into a manager that is
    // gone.
    node->CrownWidget->RemoveObservers(vtkCommand::EndInteractionEvent, CrownCommand);
    // VTK reports an error when a widget without an interactor is enabled or disabled.
    if (node->CrownWidget->GetInteractor()) node->CrownWidget->SetEnabled(0);
  }
}

void ImplantManager::Reset() {
  RemoveAll();
  Count = 0;
  SelectedIndex = -1;
}

std::vector<ImplantSnapshot> ImplantManager::Snapshot() const {
  std::lock_guard lock(listMutex_);
  std::vector<ImplantSnapshot> list;
  list.reserve(nodes_.size());
  // The record is copied but the surface is shared by reference count, which holds only while
  // RefreshSurface replaces surfaces whole.
  for (const auto& node : nodes_) list.push_back({node->record, node->Surface, node->serial});
  return list;
}

// Frame, centre and visibility stay as they were. No lock is taken, so the target should be a node
// not yet in the list, as in AddImplant, or a scratch one, as in UpdateFromLibrary.
void ImplantManager::CopyLibraryPart(ImplantNode* target, const zect::zil::ImplantRecord* row) {
  if (!target || !row) return;
  SImplantData& r = target->record;
  r.ImplantID = row->ImplantID;
  const auto colour = static_cast<uint32_t>(row->ImplantColor);
  // Lowest byte first, the order ColourOfBytes reads: 0x00804020 is stored as 0x20, 0x40, 0x80,
  // 0x00.
  for (int i = 0; i < 4; ++i) r.ImplantColor[i] = static_cast<uint8_t>((colour >> (8 * i)) & 0xff);
  r.ModelNumber = plat::WideToUtf16(row->ModelNumber);
  r.DataFilepath = plat::WideToUtf16(row->DataFilepath);
  r.OcclusalDiameter = row->OcclusalDiameter;
  r.ApicalDiameter = row->ApicalDiameter;
  r.ImplantLength = row->ImplantLength;
  r.ProductLineName = plat::WideToUtf16(row->ProductLine.ProductLineName);
  r.ManufacturerName = plat::WideToUtf16(row->ProductLine.Manufacturer.ManufacturerName);
}

// For z bounds of -5 to 5 and a line length of 3 the ends lie at z 8 and -8. Both sides grow
// equally, so the centre of the bounds stays put.
void ImplantManager::AddAxisLine(vtkPolyData* model) {
  if (!model || model->GetNumberOfPoints() == 0) return;
  double b[6];
  model->GetBounds(b);
  const double cx = (b[0] + b[1]) / 2, cy = (b[2] + b[3]) / 2;
  const double length = StudyInfo.Settings.IMPLANT_LINE_LENGTH;
  vtkPoints* points = model->GetPoints();
  const vtkIdType line[2] = {points->InsertNextPoint(cx, cy, b[5] + length),
                             points->InsertNextPoint(cx, cy, b[4] - length)};
  ExtendPointData(model->GetPointData(), line);
  vtkCellArray* lines = model->GetLines();
  // For a model without lines VTK may return an empty array that the model does not own; a cell
  // inserted there would be lost, hence the fresh array.
  if (!lines || lines->GetNumberOfCells() == 0) {
    vtkNew<vtkCellArray> fresh;
    if (lines) fresh->DeepCopy(lines);
    fresh->InsertNextCell(2, line);
    model->SetLines(fresh);
  } else {
    lines->InsertNextCell(2, line);
    lines->Modified();
  }
  // Inserting points does not mark them as changed, and without this GetBounds could return the
  // cached extent.
  points->Modified();
  model->Modified();
}

// Call this after the crown has its handle and position, and without holding listMutex_. The
// geometry is copied before locking, so only the pointer swap makes readers wait.
void ImplantManager::RefreshSurface(ImplantNode& node) {
  auto surface = vtkSmartPointer<vtkPolyData>::New();
  node.CrownRep->CopyTransformedHandle(surface);
  std::lock_guard lock(listMutex_);
  node.Surface = surface;
}

// May be called again for the same node, since the observer is added only once. Without a 3D
// interactor the crown is observed but not enabled.
void ImplantManager::ShowCrown(ImplantNode& node) {
  if (!node.CrownWidget->HasObserver(vtkCommand::EndInteractionEvent, CrownCommand))
    node.CrownWidget->AddObserver(vtkCommand::EndInteractionEvent, CrownCommand);
  if (vtkRenderWindowInteractor* interactor = host_.Interactor3D()) {
    node.CrownWidget->SetInteractor(interactor);
    node.CrownWidget->SetEnabled(1);
  }
}

bool ImplantManager::HasImplantToPlant() const {
  return ModelPolyData && ModelPolyData->GetNumberOfPoints() > 0;
}

void ImplantManager::AddImplant(const double world[3], ImplantAnchor anchor) {
  if (!HasImplantToPlant()) return;
  // Planting works on a copy because the 2D branch turns the points, and ModelPolyData must stay
  // upright for the next implant.
  auto model = vtkSmartPointer<vtkPolyData>::New();
  model->DeepCopy(ModelPolyData);

  // The old Count is the index of the node about to be pushed: with two implants planted, the new
  // one is index 2 and labelled "3".
  SelectedIndex = Count;
  ++Count;
  auto owned = std::make_unique<ImplantNode>();
  ImplantNode& node = *owned;
  InitNode(node);
  SImplantData& r = node.record;
  for (int i = 0; i < 3; ++i) r.Center[i] = world[i];
  // This has to come before the shift below, which needs the row's ImplantLength.
  CopyLibraryPart(&node, &CurrentImplant);
  // For example, a 10 mm implant with AxisZ (0, 0, 1) clicked at z 20 gets its centre at z 25,
  // leaving the lower end at 20.
  if (StudyInfo.DataKind == kDataKindCT) {
    // The end on the negative side of the long axis sits on the clicked point, unless the
    // caller asks for the middle.
    if (anchor == ImplantAnchor::End)
      for (int i = 0; i < 3; ++i) r.Center[i] += r.AxisZ[i] * r.ImplantLength / 2;
  } else {
    // On a 2D image the implant lies in the image plane, its long axis along -y.
    const double xAxis[3] = {1, 0, 0};
    // Points and frame get the same turn, which takes +z to -y; turning only one would part the
    // drawn model from its recorded axes.
    RotatePoints(model->GetPoints(), 90, xAxis);
    RotateFrame(r, 90, xAxis);
  }
  node.CrownRep->SetLabelText(std::to_string(Count).c_str());
  node.CrownRep->SetHandle(model);
  node.CrownRep->SetWorldPosition(r.Center);
  node.CrownRep->GetProperty()->SetColor(PlantColor);
  {
    std::lock_guard lock(listMutex_);
    // Only the owning pointer moves, so the reference `node` stays valid.
    nodes_.push_back(std::move(owned));
  }
  ShowCrown(node);
  RefreshSurface(node);
  // Posted after RefreshSurface, so that a Snapshot taken in response finds the placed surface and
  // not the empty one from InitNode.
  host_.PostImplantsChanged();
  host_.Render3D();
  host_.RefreshImplantList();
}

void ImplantManager::UpdateFromLibrary(int index, vtkPolyData* model) {
  if (index < 0 || index >= Count || !model) return;
  ImplantNode* node = GetNode(index);
  if (!node) return;
  const std::optional<zect::zil::ImplantRecord> row = host_.GridSelectedImplant();
  if (!row) return;  // no new row: the implant keeps its model too

  // The changes are gathered in a copy and stored in one go, so readers see either the old record
  // or the complete new one.
  SImplantData record = node->record;
  const double oldLength = record.ImplantLength;
  ImplantNode scratch;
  scratch.record = record;
  CopyLibraryPart(&scratch, &*row);
  record = scratch.record;
  const double* position = node->CrownRep->GetWorldPosition();
  // Half the change in length moves the centre along the axis and keeps the lower end: from 10 to
  // 14 mm with AxisZ (0, 0, 1), a centre at z 25 goes to 27, and the end stays at 20.
  for (int i = 0; i < 3; ++i)
    record.Center[i] = position[i] + record.AxisZ[i] * (record.ImplantLength - oldLength) / 2;

  auto copy = vtkSmartPointer<vtkPolyData>::New();
  copy->DeepCopy(model);
  // Record.Center is the implant's middle, so the model's middle must be at its origin. The
  // caller's model is left unchanged.
  CentreOnOrigin(copy);
  AddAxisLine(copy);
  node->CrownRep->SetHandle(copy);
  node->CrownRep->SetWorldPosition(record.Center);
  double rgb[3];
  ColourOfBytes(record.ImplantColor, rgb);
  node->CrownRep->GetProperty()->SetColor(rgb);
  {
    std::lock_guard lock(listMutex_);
    node->record = record;
  }
  RefreshSurface(*node);
  host_.PostImplantsChanged();
  host_.Render3D();
}

int ImplantManager::ImplantCount() const { return ListLength(); }

// An index past the end gives a default record. The crown's matrix is stored row by row, so row 1,
// column 3 lands in element 7.
SImplantData ImplantManager::ImplantRecord(int index) const {
  const ImplantNode* node = GetNode(index);
  if (!node) return {};
  SImplantData record;
  {
    std::lock_guard lock(listMutex_);
    record = node->record;
  }
  vtkMatrix4x4* matrix = node->CrownRep->GetHandleMatrix();
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column)
      record.HandleMatrix[4 * row + column] = matrix->GetElement(row, column);
  return record;
}

vtkSmartPointer<vtkPolyData> ImplantManager::ImplantModel(int index) const {
  const ImplantNode* node = GetNode(index);
  return node ? vtkSmartPointer<vtkPolyData>(node->CrownRep->GetHandle()) : nullptr;
}

// A null model still makes a node, with an empty handle, so later implants keep their places.
// Nothing is selected, posted or rendered here.
void ImplantManager::AppendImplant(const SImplantData& record, vtkPolyData* model) {
  auto owned = std::make_unique<ImplantNode>();
  ImplantNode& node = *owned;
  InitNode(node);
  node.record = record;
  auto handle = vtkSmartPointer<vtkPolyData>::New();
  if (model) handle->DeepCopy(model);
  CentreOnOrigin(handle);
  vtkZeImpToothRepresentation3D* rep = node.CrownRep;
  rep->ResetHandleTransform();
  // The node is not in the list yet, hence the + 1: after two implants this one is labelled "3".
  rep->SetLabelText(std::to_string(ListLength() + 1).c_str());
  rep->SetHandle(handle);
  rep->GetHandleMatrix()->DeepCopy(record.HandleMatrix);
  double center[3] = {record.Center[0], record.Center[1], record.Center[2]};
  rep->SetWorldPosition(center);
  double rgb[3];
  ColourOfBytes(record.ImplantColor, rgb);
  rep->GetProperty()->SetColor(rgb);
  {
    std::lock_guard lock(listMutex_);
    nodes_.push_back(std::move(owned));
  }
  RefreshSurface(node);
  ShowCrown(node);
  rep->SetVisibility(record.Visible ? 1 : 0);  // an implant hidden when saved stays hidden
  ++Count;
}

// With no implants loaded this gives -1, which means none selected.
void ImplantManager::ImplantsLoaded() { SelectedIndex = Count - 1; }
