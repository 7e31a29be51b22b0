/*
 * Drives the 3D view of a CT volume: a single smart volume mapper draws either composited or as
 * maximum intensity, and a separate actor shows a contour surface of the same volume. Init3DActor
 * takes the volume, shrinks it if it is large, prepares the mapper and sets actorsBuilt_; until
 * then mode switches, viewing directions, volume halves and the box do nothing. OnRenderMode then
 * attaches the props and OnActorsReady adds the surface. Appearance values live in
 * StudyInfo.Settings and reach the VTK properties through UpdateTransferFunctions.
 */
#include "app/mainwindow/View3DControl.h"

#include <algorithm>
#include <filesystem>

#include <QAbstractButton>
#include <QGuiApplication>

#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkColorTransferFunction.h>
#include <vtkContourFilter.h>
#include <vtkGPUVolumeRayCastMapper.h>
#include <vtkImageData.h>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkImageShrink3D.h>
#include <vtkInteractorStyle.h>
#include <vtkPiecewiseFunction.h>
#include <vtkPlaneCollection.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkVolume.h>
#include <vtkVolumeProperty.h>

#include "basics/AppConfig.h"
#include "basics/AppPaths.h"
#include "basics/CfgFile.h"
#include "basics/LanguageText.h"
#include "basics/StudyInfo.h"
#include "app/mainwindow/CTolvaneDlg.h"
#include "app/ui/CConfirmDlg.h"
#include "platform/core/MessageBus.h"
#include "platform/core/Paths.h"
#include "platform/core/PrivateMessages.h"
#include "platform/core/Trace.h"
#include "views/text/vtkZeTextRepresentation.h"
#include "views/text/vtkZeTextWidget.h"
#include "ports/IsoSurfaceValues.h"
#include "views/ui/vtkMFCWindowZE.h"
#include "views/volume/AppearanceFile.h"
#include "views/volume/VolumeTransferFunctions.h"
#include "views/volume/vtkZeBoxWidget.h"
#include "views/volume/vtkZeSmartVolumeMapper.h"

namespace {

// Scalar value of the first surface, in the volume's own units; a rebuild in UpdateIsoSurface
// replaces it with the caller's threshold.
constexpr double kSurfaceContourValue = -650;

// Files 0 to 2 index the preset table and 3 or more gives the custom file. The number must not be
// negative, as it is used directly as an index.
std::string AppearancePath(int file) {
  const std::filesystem::path folder(plat::NativePath(AppPaths::GetDefault3DApPath()));
  return (folder /
          (file < 3 ? volume3d::kAppearancePresetFiles[file] : volume3d::kCustomAppearanceFile))
      .string();
}

/// The wait cursor for the life of a long step.
class WaitCursor {
 public:
  // Qt keeps override cursors on a stack, so this push needs exactly the one pop in the
  // destructor.
  WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
  // A copy would pop the cursor stack a second time for a single push.
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace

// The mapper, volume, properties and surface actor are the window's own objects, shared here by
// reference, so links.window must not be null.
View3DControl::View3DControl(Links links) : links_(std::move(links)) {
  CTolvaneDlg* window = links_.window;
  objects_.SmartVolumeMapper = window->GetSmartMapper();
  objects_.MainVolume = window->GetSmartVolume();
  objects_.GPUVolumeMapper = window->GetGpuMapper();
  objects_.Type2Volume = vtkSmartPointer<vtkVolume>::New();
  propertyVr_ = window->GetVolumeProperty(0);
  propertyMip_ = window->GetVolumeProperty(1);
  surfaceActor_ = window->GetSurfaceActor();
  // Both modes start equal, so a request for the previous mode before any switch stays in the
  // current one.
  mode_ = StudyInfo.Settings.CurrentRenderType3D;
  previousMode_ = mode_;
  if (!links_.confirmSave)
    links_.confirmSave = [window] {
      CConfirmDlg dialog(LoadLangString(L"ID_TEXT_IN_3DAP_CONFIRMDLG"), window);
      return dialog.DoModal() == IDOK;
    };
}

// The box's callback holds a plain pointer to objects_, which ends with this control, so the box
// stops interacting first.
View3DControl::~View3DControl() {
  if (box_) box_->SetEnabled(0);
}

// Null while the view window does not exist; callers test the result before each use.
vtkRenderer* View3DControl::Renderer() {
  vtkMFCWindowZE* view = links_.view ? links_.view() : nullptr;
  return view ? view->GetRenderer() : nullptr;
}

void View3DControl::Render() {
  vtkMFCWindowZE* view = links_.view ? links_.view() : nullptr;
  if (!view) return;
  ApplyFrameRates(view);
  view->Render();
}

void View3DControl::RequestRender() {
  vtkMFCWindowZE* view = links_.view ? links_.view() : nullptr;
  if (!view) return;
  ApplyFrameRates(view);
  view->RequestRender();
}

void View3DControl::ApplyFrameRates(vtkMFCWindowZE* view) {
  vtkRenderWindowInteractor* interactor = view->GetInteractor();
  vtkRenderWindow* window = view->GetRenderWindow();
  if (!interactor || !window) return;
  // VTK's 15 frames/s would give the software ray caster 66 ms a frame.
  interactor->SetDesiredUpdateRate(kDragUpdateRate);
  // A drag (the camera style or a widget) sets the interactor's rate when it starts and the
  // still rate when it ends. Every other frame, the first included, gets the still rate: the
  // ray caster then draws at full image resolution instead of guessing coarse blocks.
  auto* style = vtkInteractorStyle::SafeDownCast(interactor->GetInteractorStyle());
  // A dragged widget leaves the style's state at VTKIS_NONE, but its start copies the interactor's
  // rate (30) into the window. The copied value is unchanged, so comparing the doubles for
  // equality is enough to detect it.
  const bool dragging = (style && style->GetState() != VTKIS_NONE) ||
                        window->GetDesiredUpdateRate() == interactor->GetDesiredUpdateRate();
  if (!dragging) window->SetDesiredUpdateRate(interactor->GetStillUpdateRate());
}

// ---- the 3D render thread ----

void View3DControl::Init3DActor() {
  const AppSettings& settings = StudyInfo.Settings;
  // With the model switched off nothing is built and actorsBuilt_ stays false, which keeps the
  // handlers that test it idle.
  if (settings.SHOW_3D_MODEL == 0) return;
  volume_ =
      links_.volume ? links_.volume() : vtkSmartPointer<vtkImageData>(links_.window->GetVolume());
  if (!volume_) return;
  const int mode = settings.MODEL_TYPE_3D;
  // Mode 2 sets up neither rendering here; OnRenderMode does so on the first switch to VR or MIP.
  if (mode == 0) SetupVolumeRendering();
  if (mode == 1) SetupMipRendering();
  // The volume's one-time software work here, so the first frame does not freeze the view.
  if (mode == 0 || mode == 1)
    objects_.SmartVolumeMapper->PrepareSoftwareRendering(objects_.MainVolume);
  // Must be set before the message goes out: OnRenderMode returns at once while the flag is false,
  // and the first mode switch would be lost. The atomic store also makes the objects prepared
  // above visible to the UI thread.
  actorsBuilt_.store(true);
  plat::PostMessage(links_.window->GetSafeHwnd(), UM_3D_RENDER_MODE, mode, 0);
  // The surface shows only in CAD mode and as the iso-surface: it is extracted while the
  // volume already shows, and reaches its actor with UM_3D_ACTORS_READY.
  BuildSurface();
}

// Reduces each axis by the same factor and widens the spacing to match, so the copy covers the
// same space. With factor 2, 512 x 512 x 400 voxels become 256 x 256 x 200, an eighth of the data.
vtkSmartPointer<vtkImageData> View3DControl::ShrinkForRendering(vtkImageData* volume) {
  if (!volume) return nullptr;
  int value = 0;
  // Without a linked configuration file the value stays 0 and goes through the same conversion.
  if (links_.configFile) {
    CfgFile config(links_.configFile());
    config.ReadInt(kSectionCT3DView, L"SHRINK_FACTOR", value);
  }
  const int factor = volume3d::ShrinkFactorFromSetting(value);
  // A filter per call: the render thread's surface and the UI thread's iso-surface may shrink
  // at the same time.
  vtkNew<vtkImageShrink3D> shrink;
  shrink->SetInputData(volume);
  shrink->SetShrinkFactors(factor, factor, factor);
  shrink->Update();
  auto copy = vtkSmartPointer<vtkImageData>::New();
  // The shallow copy shares the voxel array but is cut off from the pipeline, so it outlives the
  // local filter without copying the data again.
  copy->ShallowCopy(shrink->GetOutput());
  return copy;
}

void View3DControl::BuildSurface() {
  // The flag turns true when the actor takes the surface in ShowBuiltSurface, not here; from then
  // on a repeated Init3DActor skips the contouring.
  if (surfaceBuilt_.load()) return;
  surfaceBusy_.store(true);
  vtkNew<vtkContourFilter> contour;
  contour->SetInputData(ShrinkForRendering(volume_));
  contour->SetValue(0, kSurfaceContourValue);
  contour->Update();
  // The smart pointer keeps the polydata alive after the local filter is destroyed.
  builtSurface_ = contour->GetOutput();
  surfaceBusy_.store(false);
}

void View3DControl::ShowBuiltSurface() {
  // An early or repeated call finds no waiting surface, or finds it already taken, and leaves the
  // actor as it is.
  if (surfaceBuilt_.load() || !builtSurface_) return;
  vtkNew<vtkPolyDataMapper> mapper;
  mapper->SetInputData(builtSurface_);
  // The contour carries scalars; with them visible the mapper would colour by lookup table and
  // ignore the property's colour.
  mapper->ScalarVisibilityOff();
  vtkNew<vtkProperty> property;
  property->SetColor(1, 1, 1);
  property->SetOpacity(0.5);
  surfaceActor_->SetMapper(mapper);
  surfaceActor_->SetProperty(property);
  // The surface enters the scene hidden; OnIsoSurface shows it with command -1.
  surfaceActor_->VisibilityOff();
  // Has to follow SetProperty, because the lighting goes into whichever property the actor holds
  // at that moment.
  ApplySurfaceLighting();
  builtSurface_ = nullptr;
  surfaceBuilt_.store(true);
}

// Chosen on the first call and kept, so VR and MIP share one copy. GetActualMemorySize counts in
// KiB: 512 x 512 x 400 voxels of 2 bytes come to about 204800. Returns null as long as there is no
// volume.
vtkImageData* View3DControl::RenderInput() {
  if (!renderInput_ && volume_) {
    const unsigned long long sizeKiB = volume_->GetActualMemorySize();
    renderInput_ =
        volume3d::NeedsShrinkForRendering(sizeKiB) ? ShrinkForRendering(volume_) : volume_;
  }
  return renderInput_;
}

vtkImageData* View3DControl::MapperInput() {
  return volumeInput_ ? volumeInput_.Get() : RenderInput();
}

// Passing null gives the mapper back to the render volume, since MapperInput then falls through to
// RenderInput.
void View3DControl::SetVolumeInput(vtkImageData* volume) {
  volumeInput_ = volume;
  // Before the actors exist the render thread owns the mapper; OnRenderMode applies it then.
  if (!actorsBuilt_.load()) return;
  objects_.SmartVolumeMapper->SetInputData(MapperInput());
}

void View3DControl::SetupVolumeRendering() {
  // The starting mode is set up on the render thread and the other one later on the UI thread.
  // Without a volume the done flag stays false, so a later call can still do the work.
  if (vrSetupDone_ || !volume_) return;
  const AppSettings& settings = StudyInfo.Settings;
  vtkNew<vtkColorTransferFunction> colours;
  vtkNew<vtkPiecewiseFunction> opacity;
  volume3d::FillAppearanceFunctions(settings, 0, colours, opacity);
  // The property keeps references to these two function objects; UpdateTransferFunctions later
  // refills the same ones in place.
  propertyVr_->SetColor(0, colours);
  propertyVr_->SetScalarOpacity(0, opacity);
  volume3d::ApplySceneLighting(settings, propertyVr_);
  vtkZeSmartVolumeMapper* mapper = objects_.SmartVolumeMapper;
  mapper->SetInputData(RenderInput());
  mapper->SetBlendModeToComposite();
  objects_.MainVolume->SetProperty(propertyVr_);
  objects_.MainVolume->SetVisibility(settings.SHOW_3D_MODEL != 0);
  vrSetupDone_ = true;
}

void View3DControl::SetupMipRendering() {
  if (mipSetupDone_ || !volume_) return;
  double range[2] = {0, 1};
  // The range comes from the full volume, not the shrunk input, so the ramp does not depend on the
  // shrink factor.
  volume_->GetScalarRange(range);
  vtkNew<vtkColorTransferFunction> colours;
  vtkNew<vtkPiecewiseFunction> opacity;
  // This ramp is a starting state: the first ApplyRenderModeProps in MIP refills both functions
  // from the settings.
  volume3d::FillMipRamp(range[0], range[1], colours, opacity);
  propertyMip_->SetColor(0, colours);
  propertyMip_->SetScalarOpacity(0, opacity);
  propertyMip_->ShadeOff();
  propertyMip_->SetAmbient(0.2);
  propertyMip_->SetDiffuse(0.3);
  vtkZeSmartVolumeMapper* mapper = objects_.SmartVolumeMapper;
  mapper->SetInputData(RenderInput());
  mapper->SetBlendModeToMaximumIntensity();
  objects_.MainVolume->SetProperty(propertyMip_);
  objects_.MainVolume->SetVisibility(StudyInfo.Settings.SHOW_3D_MODEL != 0);
  mipSetupDone_ = true;
}

// ---- the UI thread ----

bool View3DControl::OnActorsReady() {
  vtkRenderer* renderer = Renderer();
  // True is returned even when nothing was done, so the caller cannot tell an early message from a
  // handled one.
  if (!renderer || !actorsBuilt_.load()) return true;
  ShowBuiltSurface();
  if (!renderer->HasViewProp(surfaceActor_)) renderer->AddViewProp(surfaceActor_);
  Render();
  return true;
}

void View3DControl::OnRenderMode(int mode, bool previous) {
  if (!actorsBuilt_.load()) return;
  AppSettings& settings = StudyInfo.Settings;
  // Read previousMode_ before the next line overwrites it. In mode 0 with 1 before it, a previous
  // request goes to 1 and remembers 0, so repeating it swaps back. Asking for the mode already in
  // force makes both values the same.
  const int next = previous ? previousMode_ : mode;
  previousMode_ = settings.CurrentRenderType3D;
  settings.CurrentRenderType3D = next;
  mode_ = next;
  // Each set-up works once and also sets the mapper's blend mode; on later switches
  // ApplyRenderModeProps alone changes it.
  if (next == 0) SetupVolumeRendering();
  if (next == 1) SetupMipRendering();
  // A first set-up gives the render volume; the airway's volume stays until it is taken back.
  if (volumeInput_) objects_.SmartVolumeMapper->SetInputData(volumeInput_);
  ApplyRenderModeProps(next);
  if (IToolPanel* panel = links_.window->GetToolPanel()) panel->Update3DRenderControls(next);
}

void View3DControl::ApplyDefaultCamera() {
  vtkRenderer* renderer = Renderer();
  // Runs once, so later mode switches keep the direction and zoom the user has chosen.
  if (!renderer || cameraSet_) return;
  double b[6];
  objects_.MainVolume->GetBounds(b);
  vtkNew<vtkCamera> camera;
  camera->ParallelProjectionOn();
  const double centre[3] = {(b[0] + b[1]) / 2, (b[2] + b[3]) / 2, (b[4] + b[5]) / 2};
  camera->SetFocalPoint(centre);
  // Looks along +y with z up: for y from 0 to 200 the camera stands at -400. The projection is
  // parallel, so the distance does not change the size. The scale set below is half the visible
  // height: a volume 160 high falls back to 96, showing 192.
  camera->SetPosition(centre[0], -2 * (b[3] - b[2]), centre[2]);
  camera->SetViewUp(0, 0, 1);
  // The 2D scale once the slice views have one; the volume's height until then.
  camera->SetParallelScale(StudyInfo.CameraScale2D > 0 ? StudyInfo.CameraScale2D
                                                       : 0.6 * (b[5] - b[4]));
  renderer->SetActiveCamera(camera);
  // A new camera's near and far planes know nothing of the scene and could cut the volume off.
  renderer->ResetCameraClippingRange();
  cameraSet_ = true;
}

// UpdateTransferFunctions goes by mode_ and not by this argument, so the caller stores the mode
// there first.
void View3DControl::ApplyRenderModeProps(int mode) {
  vtkRenderer* renderer = Renderer();
  // One frame, with the mode's props in place: none before they are.
  UpdateTransferFunctions();
  if (!renderer) return;
  vtkVolume* volume = objects_.MainVolume;
  renderer->RemoveViewProp(objects_.Type2Volume);
  if (mode == 0 || mode == 1) {
    // VR and MIP share one mapper and one volume, so blend mode and property must change together.
    objects_.SmartVolumeMapper->SetBlendMode(mode == 0 ? vtkVolumeMapper::COMPOSITE_BLEND
                                                       : vtkVolumeMapper::MAXIMUM_INTENSITY_BLEND);
    volume->SetProperty(mode == 0 ? propertyVr_ : propertyMip_);
    if (!renderer->HasViewProp(volume)) renderer->AddViewProp(volume);
    volume->VisibilityOn();
    ApplyDefaultCamera();
  } else {
    renderer->RemoveViewProp(volume);
  }
  IOcclusionTest* occlusion = links_.window->Plugins().occlusion.get();
  // Comes after the volume's props are settled and before the render, so both changes show in the
  // same frame.
  if (occlusion && occlusion->SceneExists()) occlusion->ApplyRenderMode(mode, renderer);
  Render();
}

void View3DControl::Rebuild3DTransferFunctions() {
  // The sliders' settings reach the properties once the render thread has left them.
  links_.window->Change3DScene(CTolvaneDlg::kScene3DTransferFunctions, [this] {
    // Reads mode_ and the settings when the scene change runs, not when it was asked for, so a
    // delayed call uses the latest values.
    UpdateTransferFunctions();
    Render();
  });
}

void View3DControl::UpdateTransferFunctions() {
  const AppSettings& settings = StudyInfo.Settings;
  if (mode_ == 0 || mode_ == 1) {
    vtkVolumeProperty* property = mode_ == 0 ? propertyVr_ : propertyMip_;
    // These are the objects the property already holds. Refilling them marks them as modified, and
    // the next frame picks them up without another SetColor.
    vtkColorTransferFunction* colours = property->GetRGBTransferFunction(0);
    vtkPiecewiseFunction* opacity = property->GetScalarOpacity(0);
    volume3d::FillAppearanceFunctions(settings, mode_, colours, opacity);
    // MIP was set up with shading off, so scene lighting is for VR only.
    if (mode_ == 0) volume3d::ApplySceneLighting(settings, property);
  }
  ApplySurfaceLighting();
}

// Leaves colour and opacity alone, so an iso-surface colour survives a lighting change.
void View3DControl::ApplySurfaceLighting() {
  const AppSettings& settings = StudyInfo.Settings;
  vtkProperty* surface = surfaceActor_->GetProperty();
  surface->SetShading(settings.SHADE_3D_MODEL);
  surface->SetAmbient(settings.SCENE_AMBIENT_3D);
  surface->SetDiffuse(settings.SCENE_DIFFUSE_3D);
  surface->SetSpecular(settings.SCENE_SPECULAR_3D);
  surface->SetSpecularPower(settings.SCENE_SPECULARPOWER_3D);
}

void View3DControl::ResetRenderModeLabel() {
  vtkMFCWindowZE* view = links_.view ? links_.view() : nullptr;
  vtkZeTextWidget* label = view ? view->GetModeLabel() : nullptr;
  if (!label) return;
  // Count and text have to agree: 0 goes with VR here, as 2 goes with CAD in OnBiteModelSplit. The
  // render mode itself is not changed.
  label->ClickCount = 0;
  if (vtkZeTextRepresentation* text = label->GetTextRepresentation()) text->SetText(L"VR");
}

// ---- commands ----

void View3DControl::OnCommand(UINT commandId) {
  switch (commandId) {
    case 1036: {
      // The check button's state when the panel has it, so the two never disagree.
      const auto* button = qobject_cast<const QAbstractButton*>(links_.window->GetDlgItem(1036));
      // Without a checkable button the box's present state is flipped; without a box the result is
      // false and ToggleBox returns at once.
      ToggleBox(button && button->isCheckable() ? button->isChecked()
                                                : box_ && !box_->GetEnabled());
      break;
    }
    case 1037: ToggleSlicePlanes(); break;
    case 1039: WholeVolume(); break;
    case 1345: ReadAppearance(0); break;
    case 1398: ReadAppearance(1); break;
    case 1404: ReadAppearance(2); break;
    case 32909: ReadAppearance(3); break;
    case 32908: SaveCustomAppearance(); break;
    default:
      if (commandId >= 32805 && commandId <= 32810) SetViewingDirection(commandId);
      // The offset gives the half's number: 32885 becomes 3, the back half.
      if (commandId >= 32882 && commandId <= 32887) ShowVolumeHalf(commandId - 32882);
      break;
  }
}

void View3DControl::SetViewingDirection(UINT commandId) {
  vtkRenderer* renderer = Renderer();
  if (!renderer || !actorsBuilt_.load()) return;
  double b[6];
  objects_.MainVolume->GetBounds(b);
  const double c[3] = {(b[0] + b[1]) / 2, (b[2] + b[3]) / 2, (b[4] + b[5]) / 2};
  // Twice the extent, measured from the origin: for x from 0 to 200 the camera goes to 400 or
  // -400, on opposite sides of the centre at 100.
  const double dx = 2 * (b[1] - b[0]);
  const double dy = 2 * (b[3] - b[2]);
  const double dz = 2 * (b[5] - b[4]);
  vtkCamera* camera = renderer->GetActiveCamera();
  camera->ParallelProjectionOn();
  switch (commandId) {
    case 32805: camera->SetPosition(dx, c[1], c[2]); break;
    case 32806: camera->SetPosition(-dx, c[1], c[2]); break;
    case 32807: camera->SetPosition(c[0], -dy, c[2]); break;
    case 32808: camera->SetPosition(c[0], dy, c[2]); break;
    case 32809: camera->SetPosition(c[0], c[1], dz); break;
    default: camera->SetPosition(c[0], c[1], -dz); break;
  }
  camera->SetFocalPoint(c);
  // Until the slice views have set a scale, the current zoom is kept.
  if (StudyInfo.CameraScale2D > 0) camera->SetParallelScale(StudyInfo.CameraScale2D);
  // Seen along z, an up vector on z would be parallel to the view direction and leave the
  // orientation undefined, so the last two directions use y.
  if (commandId <= 32808)
    camera->SetViewUp(0, 0, 1);
  else
    camera->SetViewUp(0, 1, 0);
  renderer->ResetCameraClippingRange();
  Render();
}

void View3DControl::ShowVolumeHalf(int which) {
  if (which < 0 || which > 5 || !actorsBuilt_.load()) return;
  double b[6];
  objects_.MainVolume->GetBounds(b);
  // Two halves share an axis. For which = 3 the axis is 1 and kBound gives index 2, the lower y
  // bound: y from 0 to 200 becomes 100 to 200.
  const int axis = which / 2;
  const double middle = (b[2 * axis] + b[2 * axis + 1]) / 2;
  // Left, front: the upper bound moves to the middle; right, back: the lower. Upper half keeps
  // z above the middle, lower half below.
  static const int kBound[6] = {1, 0, 3, 2, 4, 5};
  b[kBound[which]] = middle;
  for (vtkVolumeMapper* mapper : objects_.ClippedMappers()) {
    // Planes left by the box or by SetClippingPlanes3D would otherwise cut into the chosen half.
    mapper->RemoveAllClippingPlanes();
    mapper->CroppingOn();
    mapper->SetCroppingRegionPlanes(b);
    // The six planes divide space into 27 regions with one bit each; 0x2000 is bit 13, the middle
    // region, so only what lies inside b is drawn.
    mapper->SetCroppingRegionFlags(0x2000);
  }
  Render();
}

ICtPage* View3DControl::CtPage() const {
  return links_.ctPage ? links_.ctPage() : links_.window->CtPage();
}

void View3DControl::ToggleSlicePlanes() {
  ICtPage* page = CtPage();
  vtkProp* first = page ? page->GetSlicePlaneProp(0) : nullptr;
  // The first plane decides the new state for all three; without it there is nothing to flip, even
  // if others exist.
  if (!first) return;
  const bool show = !first->GetVisibility();
  for (int slice = 0; slice < 3; ++slice)
    if (vtkProp* plane = page->GetSlicePlaneProp(slice)) plane->SetVisibility(show);
  Render();
}

void View3DControl::SetClippingPlanes3D(vtkPlaneCollection* planes) {
  if (!planes) return;
  // The scene's mappers wait while the render thread builds them; the last planes count.
  vtkSmartPointer<vtkPlaneCollection> kept = planes;
  links_.window->Change3DScene(CTolvaneDlg::kScene3DClipping, [this, kept] {
    // A crop left by ShowVolumeHalf would apply on top of the new planes.
    volume3d::RemoveVolumeCropping(objects_);
    for (vtkVolumeMapper* mapper : objects_.ClippedMappers()) mapper->SetClippingPlanes(kept);
    // A wheel burst sets planes per step: the ray cast runs once for the last.
    RequestRender();
  });
}

bool View3DControl::ReadAppearance(int file) {
  AppSettings& settings = StudyInfo.Settings;
  const auto result = volume3d::ReadAppearanceFile(AppearancePath(file), settings);
  if (result != volume3d::AppearanceReadResult::Ok) {
    if (links_.showMessage)
      links_.showMessage(file < 3 ? L"ID_TEXT_3DAPDEFAULT_NOT_FOUND"
                                  : L"ID_TEXT_3DAPCUSTOM_NOT_FOUND");
    return false;
  }
  // Only the positions of the mode in force are put in order; CAD uses the VR ones.
  float* positions = mode_ == 1 ? settings.MODEL_POSITION_MIP_3D : settings.MODEL_POSITION_VR_3D;
  // Each pair must not fall: 300 followed by 200 becomes 300 and 300. The two pairs are not
  // compared with each other.
  positions[1] = std::max(positions[1], positions[0]);
  positions[3] = std::max(positions[3], positions[2]);
  if (IToolPanel* panel = links_.window->GetToolPanel()) panel->Update3DRenderControls(mode_);
  // The transfer functions are not rebuilt here; the posted message is handled after this call has
  // returned.
  plat::PostMessage(links_.window->GetSafeHwnd(), UM_3D_APPEARANCE_CHANGED, 0, 0);
  return true;
}

bool View3DControl::SaveCustomAppearance() {
  // A refusal returns false just as a failed write does.
  if (links_.confirmSave && !links_.confirmSave()) return false;
  return volume3d::WriteAppearanceFile(AppearancePath(3), StudyInfo.Settings);
}

void View3DControl::UpdateIsoSurface(int threshold, float opacity, int colorRef, bool rebuild) {
  auto* mapper = vtkPolyDataMapper::SafeDownCast(surfaceActor_->GetMapper());
  // The actor gets its mapper in ShowBuiltSurface; requests that come earlier are dropped, colour
  // and opacity included.
  if (!mapper || !surfaceActor_->GetProperty()) return;
  // Shrinking and contouring run on the calling thread, so the new surface is in place on return.
  // Without a volume the geometry stays, while colour and opacity still change.
  if (rebuild && volume_) {
    surfaceBusy_.store(true);
    vtkNew<vtkContourFilter> contour;
    contour->SetInputData(ShrinkForRendering(volume_));
    contour->SetValue(0, threshold);
    contour->Update();
    // The "ISO_OBJECT" entry holds the mapper's polydata: refill that one, so an export writes
    // the surface the view shows.
    if (vtkPolyData* kept = mapper->GetInput())
      kept->ShallowCopy(contour->GetOutput());
    else
      mapper->SetInputData(contour->GetOutput());
    mapper->ScalarVisibilityOff();
    surfaceBusy_.store(false);
  }
  // Red sits in the lowest byte, so 0x000000FF is pure red; SetColor expects channels from 0 to 1.
  const auto rgb = volume3d::ColorRefToRgb(colorRef);
  surfaceActor_->GetProperty()->SetColor(rgb[0], rgb[1], rgb[2]);
  surfaceActor_->GetProperty()->SetOpacity(opacity);
  Render();
}

// The command decides what lParam means: for -1 it is a show flag, for 0 (colour and opacity) and
// 1 (rebuild as well) a pointer to IsoSurfaceValues that must stay valid during the call.
void View3DControl::OnIsoSurface(WPARAM wParam, LPARAM lParam) {
  const auto command = static_cast<int>(wParam);  // -1 travels as all ones
  if (command == -1) {
    const bool show = lParam != 0;
    surfaceActor_->SetVisibility(show);
    Render();
    auto* mapper = vtkPolyDataMapper::SafeDownCast(surfaceActor_->GetMapper());
    vtkPolyData* surface = mapper ? mapper->GetInput() : nullptr;
    IStlObjects* stl = links_.window->Plugins().stlObjects.get();
    // The allowance starts at 1 and drops only when an object is really added, so hiding, or
    // showing before a surface exists, does not use it up.
    if (show && isoObjectsAllowed_ != 0 && surface && stl) {
      --isoObjectsAllowed_;
      stl->AddStlObject(L"ISO_OBJECT", surface);
    }
    return;
  }
  const auto* values = reinterpret_cast<const IsoSurfaceValues*>(lParam);
  if (!values || (command != 0 && command != 1)) return;
  // Opacity arrives in percent: 50 becomes 0.5.
  const float opacity = static_cast<float>(values->opacity) / 100.0f;
  const auto colour = static_cast<int>(values->colour);
  if (command == 0)
    UpdateIsoSurface(0, opacity, colour, false);
  else
    UpdateIsoSurface(values->threshold, opacity, colour, true);
}

void View3DControl::OnStlObjectChanged(int index, int kind) {
  IStlObjects* stl = links_.window->Plugins().stlObjects.get();
  // The entry must still be in the list when its removal is reported, because the actor to take
  // out of the scene is looked up by index.
  if (!stl || index < 0 || index >= stl->Count()) return;
  vtkActor* actor = stl->Actor(index);
  vtkRenderer* renderer = Renderer();
  if (!actor || !renderer) return;
  if (kind == 1 || kind == 2) {
    if (!renderer->HasViewProp(actor)) renderer->AddViewProp(actor);
    // Picks pass through the object to whatever lies behind it.
    actor->PickableOff();
  } else if (kind == 0) {
    renderer->RemoveViewProp(actor);
  }
  Render();
}

void View3DControl::OnBiteModelBuild() {
  IOcclusionTest* occlusion = links_.window->Plugins().occlusion.get();
  if (!occlusion) return;
  // The named variable holds the cursor until the function ends; an unnamed temporary would
  // restore it before the build began.
  WaitCursor wait;
  occlusion->BuildSurfaceModel();
}

void View3DControl::OnBiteModelSplit() {
  IOcclusionTest* occlusion = links_.window->Plugins().occlusion.get();
  if (!occlusion) return;
  WaitCursor wait;
  occlusion->SplitJaws();
  // The mode label now cycles through CAD too, and stands on it.
  StudyInfo.Settings.NUM_OF_3D_RENDER_TYPE = 3;
  vtkMFCWindowZE* view = links_.view ? links_.view() : nullptr;
  if (vtkZeTextWidget* label = view ? view->GetModeLabel() : nullptr) {
    // The count follows the mode numbers, 2 being CAD. Only the label is set here; mode_ is not
    // written.
    label->ClickCount = 2;
    if (vtkZeTextRepresentation* text = label->GetTextRepresentation()) text->SetText(L"CAD");
  }
  Render();
}

// ---- the volume-of-interest box ----

void View3DControl::SetupVoiBox() {
  vtkMFCWindowZE* view = links_.view ? links_.view() : nullptr;
  // The box is made once; a second call would otherwise replace it and lose its placement.
  if (!view || box_) return;
  box_ = vtkSmartPointer<vtkZeBoxWidget>::New();
  box_->SetInteractor(view->GetInteractor());
  box_->SetDefaultRenderer(view->GetRenderer());
  voiCallback_ = vtkSmartPointer<vtkZeVOICallback>::New();
  // A plain pointer into this control, so the callback must not run after the control is gone.
  voiCallback_->Objects = &objects_;
  // Asked at the time of use, so the callback follows later mode switches.
  voiCallback_->RenderType = [] { return StudyInfo.Settings.CurrentRenderType3D; };
  box_->AddObserver(vtkCommand::InteractionEvent, voiCallback_, 0);
  box_->SetHandleSize(0.006);
  // At 1.0 the box matches the bounds given to PlaceWidget; 0.5 would make it half as long on each
  // side.
  box_->SetPlaceFactor(1.0);
  // Without rotation the box stays aligned with the volume's axes.
  box_->RotationEnabledOff();
  box_->GetOutlineProperty()->SetColor(1, 0, 0);
  box_->GetOutlineProperty()->SetOpacity(0.1);
  box_->GetSelectedFaceProperty()->SetOpacity(0);
}

void View3DControl::ToggleBox(bool on) {
  if (!box_ || !actorsBuilt_.load()) return;
  if (on) {
    // Placement waits for the first use because the bounds need the built volume. Later uses skip
    // it, so the box comes back where the user left it.
    if (boxFirstUse_) {
      boxFirstUse_ = false;
      double bounds[6];
      volume3d::VoiReferenceVolume(objects_, mode_)->GetBounds(bounds);
      box_->PlaceWidget(bounds);
    }
    box_->SetEnabled(1);
  } else {
    box_->SetEnabled(0);
  }
  Render();
}

void View3DControl::WholeVolume() {
  // Before the flag is set the render thread may still be working on these objects.
  if (!actorsBuilt_.load()) return;
  volume3d::ResetVolumeOfInterest(objects_, box_, mode_);
  Render();
}

vtkZeBoxWidget* View3DControl::GetBox() const { return box_; }
vtkActor* View3DControl::GetSurfaceActor() const { return surfaceActor_; }
