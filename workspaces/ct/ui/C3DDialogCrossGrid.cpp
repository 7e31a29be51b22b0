// The CT page's cross-section grid (filling, scrolling, hover, shared camera, seeking from the
// panoramic view, measurements per cell) and its panoramic image display (plain or maximum
// image, the layers of a thick panorama, contrast processing).
#include <algorithm>
#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include <vtkCamera.h>
#include <vtkCollection.h>
#include <vtkContourRepresentation.h>
#include <vtkImageActor.h>
#include <vtkImageChangeInformation.h>
#include <vtkImageData.h>
#include <vtkImageMapToColors.h>
#include <vtkImageMapper3D.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkWindowLevelLookupTable.h>

#include "basics/AppGlobals.h"
#include "basics/StudyInfo.h"
#include "data/VolumeScalarType.h"
#include "implant/ImplantManager.h"
#include "panorama/PanCurveModel.h"
#include "platform/core/PrivateMessages.h"
#include "platform/core/Trace.h"
#include "views/ViewIds.h"
#include "views/ui/ChildWnd.h"
#include "views/ui/vtkMFCWindowCW.h"
#include "views/ui/vtkMFCWindowZE.h"
#include "widgets/vtkZeFinalPointActionContourWidget.h"
#include "workspaces/ct/CrossSectionGrid.h"
#include "workspaces/ct/PanoramaEnhancement.h"
#include "workspaces/ct/ui/C3DDialog.h"
#include "workspaces/ct/ui/CrossSectionPaneAdapter.h"

namespace {

constexpr int kCrossGridPane = 2;
constexpr int kPanoramaPane = 1;
// Lower limit for the lookup table's window, so that a width of 0 never reaches the table:
// ShowPanoramaImage turns 0 into 0.00001.
constexpr double kMinimumWindow = 0.00001;

}  // namespace

// Ties each grid and panorama message to its handler. The slot matters to whoever sends: the
// camera sync index travels in LPARAM, the hover index in WPARAM, and the other slot is ignored.
void C3DDialog::InstallCrossGridMessages() {
  MapMessage(UM_CROSS_CAMERA_SYNC,
             [this](WPARAM, LPARAM index) { return OnCrossCameraSync(static_cast<int>(index)); });
  MapMessage(UM_CROSS_GRID_LAYOUT, [this](WPARAM columns, LPARAM rows) {
    return OnCrossGridLayout(static_cast<int>(columns), static_cast<int>(rows));
  });
  // The click's world x and y travel as the bits of the two values.
  MapMessage(UM_CROSS_SECTION_SEEK, [this](WPARAM x, LPARAM y) {
    // bit_cast needs both sides to have the same size, so this compiles only where WPARAM and
    // LPARAM are 64 bits wide like a double.
    return OnCrossSectionSeek(std::bit_cast<double>(x), std::bit_cast<double>(y));
  });
  MapMessage(UM_CROSS_SECTION_SCROLLED,
             [this](WPARAM fast, LPARAM) { return OnCrossSectionScrolled(fast != 0); });
  MapMessage(UM_CROSS_SECTION_HOVER,
             [this](WPARAM index, LPARAM) { return OnCrossSectionHover(static_cast<int>(index)); });
  // The panoramic pane's scroll bar and wheel: a layer, or -1 to adopt the shown layer.
  MapMessage(UM_CROSS_SECTION_STEP, [this](WPARAM layer, LPARAM) {
    // WPARAM is unsigned, so a sent -1 arrives as all one bits. Going through intptr_t restores
    // the sign, and the handler sees -1 rather than a huge layer number.
    return OnPanLayerSelect(static_cast<int>(static_cast<intptr_t>(layer)));
  });
  MapMessage(UM_SLAB_MODE,
             [this](WPARAM mode, LPARAM) { return OnSlabMode(static_cast<int>(mode)); });
}

// ---- grid ----

LRESULT C3DDialog::OnCrossGridLayout(int columns, int rows) {
  // The cells have to exist before they are filled. The fill then takes its first section from the
  // pane's scroll bar and runs as a full one, not as a fast scroll.
  CreateCrossSectionWindows(columns, rows);
  UpdateCrossSections(panes_[kCrossGridPane].get(), false, true);
  return 0;
}

// Detaches widgets and measurements from the cells. It walks all kMaxCrossSectionWindows slots,
// not just the current columns times rows, so cells of a larger earlier grid are covered too.
void C3DDialog::ReleaseCellWidgets() {
  for (int i = 0; i < kMaxCrossSectionWindows; ++i) {
    if (vtkMFCWindowCW* cell = crossSections_[i]) {
      cell->ClearHandleWidgets();
      cell->ClearWidgets();
    }
    // The counted interactor outlives a cell its pane has already destroyed, so the widgets
    // can still let go of it here.
    if (cellInteractors_[i] && measurementList_)
      crossgrid::ReleaseMeasurementsOn(*measurementList_, cellInteractors_[i]);
    // Gives up the page's reference only after the measurements have let go. A second call finds
    // null here and skips the slot.
    cellInteractors_[i] = nullptr;
  }
}

// Takes the measurements off every remembered interactor while the list can still be reached, then
// drops both pointers. Afterwards the measurementList_ checks elsewhere skip their work. Unlike
// ReleaseCellWidgets it leaves cellInteractors_ filled.
void C3DDialog::ReleaseMeasurementLists() {
  if (measurementList_) {
    for (const auto& interactor : cellInteractors_)
      if (interactor) crossgrid::ReleaseMeasurementsOn(*measurementList_, interactor);
  }
  measurementList_ = nullptr;
  measurements_ = nullptr;
}

// Pairs each cell's interactor and renderer with its curve index and section number. It stops at
// the first empty slot, so entry i of the result is cell i. UpdateCrossSections calls it after
// SetImage, when the cells have been given their new sections.
std::vector<crossgrid::GridCell> C3DDialog::ShownCells(int count) const {
  std::vector<crossgrid::GridCell> shown;
  for (int i = 0; i < count && i < kMaxCrossSectionWindows; ++i) {
    vtkMFCWindowCW* cell = crossSections_[i];
    if (!cell) break;
    shown.push_back({cell->GetInteractor(),
                     cell->GetRenderer(),
                     {cell->GetCurveIndex(), cell->GetSectionNumber()}});
  }
  return shown;
}

// Refills the whole grid: the scroll state gives the cell count, the markers are rebuilt for it,
// the model cuts the sections, and the cells, measurements and implants follow. The later steps
// rely on that order. Without a pane or a curve model nothing changes.
void C3DDialog::UpdateCrossSections(ChildWnd* pane, bool fast, bool usePaneScroll) {
  PanCurveModel* model = GetPanCurveModel();
  if (!pane || !model) return;
  // The cells the page keeps: a pane asked for more than it can hold has more cells.
  CrossSectionPaneAdapter scroll(*pane, gridColumns_ * gridRows_);
  // The adapter is capped at the page's own cells, so a grid of 3 columns and 2 rows passes 6. The
  // resulting count is also stored in the model and bounds every loop below.
  const int count = model->UpdateCrossSectionScroll(&scroll);
  model->shownCrossSections = count;
  RebuildCrossSectionMarkers(count);
  // Number of the section in cell 0; cell i shows first + i. With first at 40, the third cell (i =
  // 2) gets section 42.
  const int first = usePaneScroll ? pane->GetScrollBarPos() : GetSavedCrossScrollPos();
  model->UpdateCrossSections(slices_.Volume(), first, fast ? 1 : 0);

  // The same collection is handed to each cell's SetImage below. Without this, the entries of the
  // previous fill would still be in it.
  crossSectionColorMaps_->RemoveAllItems();
  vtkCollection* images = model->CrossSectionImages();
  for (int i = 0; i < count; ++i) {
    // Fewer images than cells: an empty one is appended so that item i exists for this cell. One
    // per pass is enough because i grows by one: with 4 images and 6 cells, passes 4 and 5 each
    // add one. The padding stays in the model's collection.
    if (images->GetNumberOfItems() <= i) {
      vtkNew<vtkImageData> empty;
      images->AddItem(empty);
    }
    vtkMFCWindowCW* cell = GetCrossSectionWindow(i);
    if (!cell) continue;
    cell->SetImage(vtkImageData::SafeDownCast(images->GetItemAsObject(i)), CurrentWindowLevel.Width,
                   CurrentWindowLevel.Center, first + i, model->currentIndex,
                   crossSectionColorMaps_);
  }
  // Has to follow the loop above, since ShownCells reads the curve and section from the cells
  // themselves.
  if (measurementList_) crossgrid::UpdateCellMeasurements(*measurementList_, ShownCells(count));
  // The implant sections follow the cells' planes (only the clearing while scrolling fast).
  if (implantManager_)
    implantManager_->ShowSectionsInCrossSections(model->WorldCurve(), count,
                                                 std::max(1, model->crossSectionSpacing),
                                                 model->viewDirection, fast);

  if (panSlice_) panSlice_->Render();
  if (panorama_) panorama_->Render();
  // Fast scrolling skips these notices, so the nerves in the cells are refreshed only by a full
  // update. They are posted, not sent, and so are handled after this method has returned.
  if (!fast) {
    if (plat::WindowBase* main = GetMainWindow()) {
      plat::PostMessage(main->GetSafeHwnd(), UM_NERVE_HANDLES_CHANGED, IDC_VIEW_CROSS_CELL, 0);
      plat::PostMessage(main->GetSafeHwnd(), UM_NERVES_CHANGED, IDC_VIEW_CROSS_CELL, 0);
    }
  }
}

// Called with the new count before the sections are cut. A view that does not exist is passed as a
// null renderer; without a curve model nothing is rebuilt.
void C3DDialog::RebuildCrossSectionMarkers(int count) {
  if (PanCurveModel* model = GetPanCurveModel())
    crossgrid::RebuildMarkers(*model, panSlice_ ? panSlice_->GetRenderer() : nullptr,
                              panorama_ ? panorama_->GetRenderer() : nullptr, count);
}

// Reads the position back from the pane's scroll bar, so a sender has to move the bar before it
// posts the message. OnCrossSectionSeek does so.
LRESULT C3DDialog::OnCrossSectionScrolled(bool fast) {
  UpdateCrossSections(panes_[kCrossGridPane].get(), fast, true);
  if (panSlice_) panSlice_->Render();
  if (panorama_) panorama_->Render();
  return 1;
}

// The hovered section is marked twice, as a line in the slice view and as a tick in the panorama,
// so both views are drawn again.
LRESULT C3DDialog::OnCrossSectionHover(int index) {
  if (PanCurveModel* model = GetPanCurveModel())
    crossgrid::ColourHoveredMarker(model->MarkerLines(), model->PanTicks(), index);
  if (panSlice_) panSlice_->Render();
  if (panorama_) panorama_->Render();
  return 0;
}

// Makes all cells of the grid look through the camera of cell index. An index outside the grid or
// an empty slot changes nothing.
LRESULT C3DDialog::OnCrossCameraSync(int index) {
  const int cells = gridColumns_ * gridRows_;
  vtkMFCWindowCW* source = index >= 0 && index < cells ? crossSections_[index].data() : nullptr;
  if (!source) return 1;
  vtkCamera* camera = source->GetRenderer()->GetActiveCamera();
  for (int i = 0; i < cells; ++i) {
    vtkMFCWindowCW* cell = crossSections_[i];
    if (!cell || i == index) continue;
    // The camera object itself is shared, not copied. From then on a zoom or pan in one cell moves
    // the others too, and they only need a render to show it.
    cell->GetRenderer()->SetActiveCamera(camera);
    cell->Render();
  }
  return 1;
}

// Scrolls the grid to the section under a click in the panorama, but only while that pane's quick
// check is on. The click is placed within the actor's bounds, so it must be in the scene
// coordinates of the centred image.
LRESULT C3DDialog::OnCrossSectionSeek(double x, double y) {
  if (!panes_[kPanoramaPane]->IsQuickChecked()) return 0;
  PanCurveModel* model = GetPanCurveModel();
  vtkImageActor* actor = GetPanoramaActor();
  if (!model || !actor) return 1;
  const std::optional<int> k = crossgrid::SeekSection(
      x, y, actor->GetBounds(), model->crossSectionSpacing, StudyInfo.PixelSpacing[0]);
  ChildWnd& grid = *panes_[kCrossGridPane];
  // No section under the click, or the one already first in the grid, saves a refill. Otherwise
  // the bar moves first, because the handler of the posted message reads it; the 0 in WPARAM asks
  // for a full update.
  if (k && *k != grid.GetScrollBarPos()) {
    grid.SetScrollBarPos(*k);
    plat::PostMessage(GetSafeHwnd(), UM_CROSS_SECTION_SCROLLED, 0, 0);
  }
  return 1;
}

void C3DDialog::RenderCrossSectionWindows() {
  for (int i = 0; i < gridColumns_ * gridRows_; ++i)
    if (vtkMFCWindowCW* cell = crossSections_[i]) cell->Render();
}

// Hides the line actors without removing them, and draws nothing: a caller that wants to see the
// change follows with RenderCrossSectionWindows.
void C3DDialog::UpdateCrossSectionOverlays() {
  for (int i = 0; i < gridColumns_ * gridRows_; ++i)
    if (vtkMFCWindowCW* cell = crossSections_[i]) cell->HideLineActors();
}

// Nerve handles and implant sections are held by a cell in separate lists. This empties the first
// and leaves the second to ClearCrossSectionImplants; neither renders.
void C3DDialog::ClearCrossSectionNerves() {
  for (int i = 0; i < gridColumns_ * gridRows_; ++i)
    if (vtkMFCWindowCW* cell = crossSections_[i]) cell->ClearWidgets();
}

void C3DDialog::ClearCrossSectionImplants() {
  for (int i = 0; i < gridColumns_ * gridRows_; ++i)
    if (vtkMFCWindowCW* cell = crossSections_[i]) cell->ClearHandleWidgets();
}

// ---- panoramic image ----

LRESULT C3DDialog::OnSlabMode(int mode) {
  ShowSlabModeImage(mode);
  if (panorama_) panorama_->Render();
  return 0;
}

// Mode 0 shows the plain image and mode 1 the maximum image; any other value is only remembered in
// panoramaMode_. The generated image is shown first and the processed copy then replaces it, so a
// panorama that does not qualify for processing is still displayed.
void C3DDialog::ShowSlabModeImage(int mode) {
  panoramaMode_ = mode;
  PanCurveModel* model = GetPanCurveModel();
  if (model && (mode == 0 || mode == 1)) {
    vtkImageData* image = mode == 0 ? model->PanImage() : model->MaxImage();
    ShowPanoramaImage(image, static_cast<int>(CurrentWindowLevel.Width),
                      static_cast<int>(CurrentWindowLevel.Center));
    // Every panorama shown after a generation or a mode change is the processed one.
    if (StudyInfo.Settings.PAN_PROCESSED) EnhancePanoramaImage(image);
  }
}

// Rewires the chain from image through centring filter and colour map to the actor. Every check
// comes before the first change, so a missing or empty image leaves the previous picture in place.
// It does not render; callers do.
void C3DDialog::ShowPanoramaImage(vtkImageData* image, int window, int level) {
  vtkWindowLevelLookupTable* table = GetPanoramaTable();
  vtkImageMapToColors* colorMap = GetPanoramaColorMap();
  vtkImageActor* actor = GetPanoramaActor();
  // An image never generated (no curve yet) has nothing to show.
  if (!image || image->GetNumberOfPoints() == 0 || !table || !colorMap || !actor) return;
  vtkNew<vtkImageChangeInformation> centred;
  centred->SetInputData(image);
  // Moves the origin so that the image's middle lies at 0. A row of 101 pixels spaced 0.5 then
  // runs from -25 to 25. The input image keeps its own origin.
  centred->CenterImageOn();
  // Runs the filter now, because the scalar range is read from its output on the next line.
  centred->Update();
  table->SetTableRange(centred->GetOutput()->GetScalarRange());
  // Window and level together set the grey ramp: a window of 2000 at level 500 spreads it from
  // -500 to 1500, and values beyond the ends take the end colours.
  table->SetWindow(std::max<double>(window, kMinimumWindow));
  table->SetLevel(level);
  table->Build();
  colorMap->SetLookupTable(table);
  // The colour map's input connection keeps the centring filter alive.
  colorMap->SetInputConnection(centred->GetOutputPort());
  actor->GetMapper()->SetInputConnection(colorMap->GetOutputPort());
  actor->SetOpacity(1.0);
  // Panorama measurements belong to a curve, so they are updated for the current one; -1 stands
  // for no model.
  if (measurementList_) {
    const PanCurveModel* model = GetPanCurveModel();
    crossgrid::UpdatePanoramaMeasurements(*measurementList_, model ? model->currentIndex : -1);
  }
}

// Shows a contrast-processed copy if the slab thickness calls for it and the image has one
// component of a volume scalar type. The result is false only for a null image; true does not mean
// that processing took place.
bool C3DDialog::EnhancePanoramaImage(vtkImageData* image) {
  if (!image) return false;
  const double slab = panorama_ ? panorama_->slabThickness : 0;
  if (panenhance::ShouldEnhance(slab) && volumetype::IsVolumeScalarType(image->GetScalarType()) &&
      image->GetNumberOfScalarComponents() == 1 && image->GetNumberOfPoints() > 0) {
    // The processing has its own output: the model's images stay as generated, with their
    // origin, for the other mode and for whoever reads them after.
    auto enhanced = vtkSmartPointer<vtkImageData>::New();
    enhanced->DeepCopy(image);
    int dims[3];
    enhanced->GetDimensions(dims);
    // Turns the runtime scalar type into the template argument T, so the cast of the raw pointer
    // matches the stored pixels. EnhancePixels works in place on one plane of dims[0] by dims[1].
    volumetype::WithVolumeType(enhanced->GetScalarType(), [&]<typename T>(std::type_identity<T>) {
      panenhance::EnhancePixels(static_cast<T*>(enhanced->GetScalarPointer()), dims[0], dims[1],
                                StudyInfo.Settings.PAN_GENERATION_WEIGHTED != 0,
                                CurrentWindowLevel.Width, CurrentWindowLevel.Center);
    });
    // Without a sharpened result, the contrast-processed copy is shown instead.
    if (vtkSmartPointer<vtkImageData> sharp = panenhance::UnsharpMask(enhanced)) enhanced = sharp;
    ShowPanoramaImage(enhanced, static_cast<int>(CurrentWindowLevel.Width),
                      static_cast<int>(CurrentWindowLevel.Center));
  }
  if (vtkImageMapToColors* colorMap = GetPanoramaColorMap()) colorMap->Update();
  if (panorama_) panorama_->Render();
  return true;
}

// ---- layers of a thick panorama ----

void C3DDialog::UpdatePanLayerScrollBar() {
  PanCurveModel* model = GetPanCurveModel();
  if (!model || !panorama_) return;
  const crossgrid::ScrollSetting s =
      crossgrid::PanLayerScroll(panorama_->slabThickness, StudyInfo.PixelSpacing[0],
                                model->OffsetCurves3D()->GetNumberOfItems());
  ChildWnd& pane = *panes_[kPanoramaPane];
  // The range comes first, so that the new position is set against the new limits and not those of
  // the previous panorama.
  pane.SetScrollBarRange(s.minimum, s.maximum);
  pane.SetScrollBarPos(s.position);
}

// Layers count from 1 here and from 0 in the collections, so layer 3 shows item 2. Zero or less
// shows no layer but makes the layer line drawn last the new panoramic curve.
LRESULT C3DDialog::OnPanLayerSelect(int layer) {
  PanCurveModel* model = GetPanCurveModel();
  if (!model || !panorama_ ||
      !crossgrid::HasPanLayers(panorama_->slabThickness, StudyInfo.PixelSpacing[0]))
    return 1;
  if (layer - 1 < 0) {
    AdoptPanLayerCurve(model->GuidePolyData());
    return 1;
  }
  const int i = layer - 1;
  // A layer the panorama does not have (the bar outran a regeneration) shows nothing.
  if (i >= model->LayerImages()->GetNumberOfItems() ||
      i >= model->OffsetCurves2D()->GetNumberOfItems())
    return 1;
  ShowPanoramaImage(vtkImageData::SafeDownCast(model->LayerImages()->GetItemAsObject(i)),
                    static_cast<int>(CurrentWindowLevel.Width),
                    static_cast<int>(CurrentWindowLevel.Center));
  ShowPanLayerCurve(vtkPoints::SafeDownCast(model->OffsetCurves2D()->GetItemAsObject(i)),
                    panSlice_ ? panSlice_->GetRenderer() : nullptr);
  panorama_->Render();
  if (panSlice_) panSlice_->Render();
  return 1;
}

// Draws a layer's curve in the slice view by filling the model's guide line. AdoptPanLayerCurve
// later reads that same poly data, so what is shown here is what gets adopted.
void C3DDialog::ShowPanLayerCurve(vtkPoints* curve, vtkRenderer* renderer) {
  PanCurveModel* model = GetPanCurveModel();
  if (!curve || !renderer || !model) return;
  // BuildLayerLine works on a copy, so the model's stored layer curve cannot be altered through
  // it.
  vtkNew<vtkPoints> copy;
  copy->DeepCopy(curve);
  crossgrid::BuildLayerLine(copy, model->GuidePolyData());
  vtkNew<vtkPolyDataMapper> mapper;
  mapper->SetInputData(model->GuidePolyData());
  vtkActor* line = model->GuideActor();
  line->SetMapper(mapper);
  line->VisibilityOn();
  // Adding a prop the renderer already holds has no effect, so showing layer after layer does not
  // pile up actors.
  renderer->AddViewProp(line);
}

// Replaces the nodes of the curve widget by the given line and generates the panorama anew from
// it.
void C3DDialog::AdoptPanLayerCurve(vtkPolyData* curve) {
  // A layer line never shown has no points: adopting it would wipe the curve.
  vtkZeFinalPointActionContourWidget* widget = GetCurveWidget(kPanSliceCurveWidget);
  PanCurveModel* model = GetPanCurveModel();
  if (!curve || curve->GetNumberOfPoints() == 0 || !widget || !model) return;
  widget->CreateDefaultRepresentation();
  auto* rep = vtkContourRepresentation::SafeDownCast(widget->GetRepresentation());
  if (!rep) return;
  // Read before Initialize replaces the nodes: the line is resampled to this number, so the curve
  // keeps as many handles as it had.
  const int nodes = rep->GetNumberOfNodes();
  vtkNew<vtkPolyData> copy;
  copy->DeepCopy(curve);
  crossgrid::ResampleCurveNodes(copy, nodes);
  widget->SetEnabled(1);
  widget->Initialize(copy, 1);
  GeneratePanorama(widget, false, true, true);
  // The current index is looked up after the generation, and the new nodes are stored with that
  // panorama so its record matches the widget.
  if (PanNode* pan = model->GetPan(model->currentIndex); pan && pan->nodes)
    rep->GetNodePolyData(pan->nodes);
}

void C3DDialog::ResampleCurveNodes(vtkPolyData* polyData, int nodeCount) {
  crossgrid::ResampleCurveNodes(polyData, nodeCount);
}

// What the film composer reads of the grid.

bool C3DDialog::GetCrossGridPaneSize(int* columns, int* rows) const {
  // The size counts only if both numbers are at least 1. On false the outputs stay untouched, and
  // either pointer may be null.
  const ChildWnd* pane = panes_[kCrossGridPane].get();
  if (!pane || pane->GetGridColumns() < 1 || pane->GetGridRows() < 1) return false;
  if (columns) *columns = pane->GetGridColumns();
  if (rows) *rows = pane->GetGridRows();
  return true;
}

int C3DDialog::GetCrossScrollPosition() const {
  // Reads the third pane's bar in whatever layout is shown, whereas CrossScrollPosition falls back
  // on the saved position outside the panorama layout.
  const ChildWnd* pane = panes_[kCrossGridPane].get();
  return pane ? pane->GetScrollBarPos() : 0;
}

vtkRenderer* C3DDialog::GetCrossSectionRenderer(int cell) const {
  if (cell < 0 || cell >= gridColumns_ * gridRows_) return nullptr;
  vtkMFCWindowCW* window = GetCrossSectionWindow(cell);
  return window ? window->GetRenderer() : nullptr;
}

// Copies the drawn contour line, not just its nodes. The caller owns the copy, and it is left
// untouched when there is no curve to give.
bool C3DDialog::GetPanCurvePolyData(vtkPolyData* curve) const {
  vtkZeFinalPointActionContourWidget* widget = GetCurveWidget(kPanSliceCurveWidget);
  if (!curve || !widget) return false;
  widget->CreateDefaultRepresentation();
  auto* rep = vtkContourRepresentation::SafeDownCast(widget->GetRepresentation());
  vtkPolyData* shown = rep ? rep->GetContourRepresentationAsPolyData() : nullptr;
  if (!shown || shown->GetNumberOfPoints() == 0) return false;
  curve->DeepCopy(shown);
  return true;
}
