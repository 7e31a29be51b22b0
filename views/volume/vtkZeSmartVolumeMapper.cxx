/*
 * Draws a volume with either VTK's GPU ray caster or the software one, chosen anew for every
 * frame. Render updates the input, has ComputeRenderMode pick a technique and set up the mapper
 * for it, then hands the frame to that mapper. Initialize answers what the input, blend mode and
 * graphics hardware allow, and its answer is kept until one of them changes. The inner mappers
 * read shallow copies of the input and get their settings pushed before they draw.
 * PrepareSoftwareRendering can build the software caster's tables ahead of its first frame.
 */
#include "views/volume/vtkZeSmartVolumeMapper.h"

#include <algorithm>
#include <cctype>
#include <string>

#include <vtkCommand.h>
#include <vtkDataArray.h>
#include <vtkEventForwarderCommand.h>
#include <vtkFixedPointVolumeRayCastMapper.h>
#include <vtkGPUVolumeRayCastMapper.h>
#include <vtkImageData.h>
#include <vtkImageResample.h>
#include <vtkInformation.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkPlaneCollection.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkTimerLog.h>
#include <vtkVolume.h>
#include <vtkVolumeProperty.h>

#include "platform/core/Trace.h"
#include "views/volume/vtkZeFixedPointRayCastMapper.h"

vtkStandardNewMacro(vtkZeSmartVolumeMapper);

// The software caster must be a vtkZeFixedPointRayCastMapper, because PrepareSoftwareRendering
// casts to that type unchecked. Making it waits for the thread of PrepareDirectionTable if that
// still runs.
vtkZeSmartVolumeMapper::vtkZeSmartVolumeMapper() {
  this->RayCastMapper = vtkSmartPointer<vtkZeFixedPointRayCastMapper>::New();
  this->GPUMapper = vtkSmartPointer<vtkGPUVolumeRayCastMapper>::New();
  // The memory limits start at VTK's own defaults; ConfigureGPU pushes them back to both GPU
  // mappers on each GPU frame.
  this->MaxMemoryInBytes = this->GPUMapper->GetMaxMemoryInBytes();
  this->MaxMemoryFraction = this->GPUMapper->GetMaxMemoryFraction();
  this->GPULowResMapper = vtkSmartPointer<vtkGPUVolumeRayCastMapper>::New();
  this->GPUResampleFilter = vtkSmartPointer<vtkImageResample>::New();
  // With the lock on, PrecomputeVolumeTables first sets the still-frame sample distance, so the
  // colour tables it makes suit the first still frame.
  this->RayCastMapper->LockSampleDistanceToInputSpacingOn();

  // Observers of this mapper see the software renders' progress as if it fired them.
  vtkNew<vtkEventForwarderCommand> forwarder;
  // The forwarder holds a plain pointer to this mapper, not a reference, so the two don't keep
  // each other alive.
  forwarder->SetTarget(this);
  for (unsigned long event :
       {vtkCommand::VolumeMapperRenderStartEvent, vtkCommand::VolumeMapperRenderEndEvent,
        vtkCommand::VolumeMapperRenderProgressEvent,
        vtkCommand::VolumeMapperComputeGradientsStartEvent,
        vtkCommand::VolumeMapperComputeGradientsEndEvent,
        vtkCommand::VolumeMapperComputeGradientsProgressEvent})
    this->RayCastMapper->AddObserver(event, forwarder);
}

vtkZeSmartVolumeMapper::~vtkZeSmartVolumeMapper() {
  this->RayCastMapper = nullptr;
  this->GPUMapper = nullptr;
  this->GPULowResMapper = nullptr;
  this->GPUResampleFilter = nullptr;
}

// The input is optional, so the mapper may be rendered before it has one: ComputeRenderMode then
// leaves the mode invalid and Render draws nothing.
int vtkZeSmartVolumeMapper::FillInputPortInformation(int port, vtkInformation* info) {
  if (!this->Superclass::FillInputPortInformation(port, info)) return 0;
  info->Set(vtkAlgorithm::INPUT_IS_OPTIONAL(), 1);
  return 1;
}

// An invalid mode is reported and the old one kept. A real change calls Modified, which makes the
// mapper newer than the last support check, so the next frame checks again.
void vtkZeSmartVolumeMapper::SetRequestedRenderMode(int mode) {
  if (mode == this->RequestedRenderMode) return;
  // Tested unsigned, so negative numbers are invalid too.
  if (static_cast<unsigned>(mode) > static_cast<unsigned>(GPURenderMode)) {
    vtkErrorMacro("Invalid Render Mode.");
    return;
  }
  this->RequestedRenderMode = mode;
  this->Modified();
}

// Looks for the name of a Mesa software rasterizer anywhere in the string, whatever its case:
// "Gallium on LLVMpipe" gives true. An empty string gives false, so an unknown renderer counts as
// hardware.
bool vtkZeSmartVolumeMapper::IsSoftwareRenderer(std::string_view glRenderer) {
  std::string lower(glRenderer);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const char* name : {"llvmpipe", "softpipe", "swrast"})
    if (lower.find(name) != std::string::npos) return true;
  return false;
}

// Cuts the value from the renderer line of VTK's capabilities report and trims it: "OpenGL
// renderer string:  llvmpipe \nOpenGL..." gives "llvmpipe". Without the key the result is empty;
// without a line break the value runs to the end of the text.
std::string vtkZeSmartVolumeMapper::RendererFromCapabilities(std::string_view capabilities) {
  constexpr std::string_view kKey = "OpenGL renderer string:";
  const size_t at = capabilities.find(kKey);
  if (at == std::string_view::npos) return {};
  size_t begin = at + kKey.size();
  size_t end = capabilities.find('\n', begin);
  if (end == std::string_view::npos) end = capabilities.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(capabilities[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(capabilities[end - 1]))) --end;
  return std::string(capabilities.substr(begin, end - begin));
}

void vtkZeSmartVolumeMapper::MakeContextCurrent(vtkRenderWindow* window) {
  if (window && !window->IsCurrent()) window->MakeCurrent();
}

// Needs a window, since both the report and the support test ask the OpenGL context, which is made
// current first. Without one the default answer is returned. OpenGL emulated on the CPU counts as
// no GPU, so the default mode then goes to the software caster.
vtkZeSmartVolumeMapper::HardwareSupport vtkZeSmartVolumeMapper::QueryHardwareSupport(
    vtkRenderer* ren, vtkVolume* vol) {
  HardwareSupport support;
  vtkRenderWindow* window = ren ? ren->GetRenderWindow() : nullptr;
  if (!window) return support;
  this->MakeContextCurrent(window);
  // A null report leaves the renderer name from an earlier query in place.
  if (const char* report = window->ReportCapabilities())
    this->GLRenderer = RendererFromCapabilities(report);
  // VTK 9 has no 3D-texture mapper: Texture stays 0.
  support.GPU = this->GPUMapper->IsRenderSupported(window, vol->GetProperty()) != 0 &&
                !IsSoftwareRenderer(this->GLRenderer);
  return support;
}

// Tells a frame drawn during interaction from a still one by the update rate the window asks for.
// Without a window a frame counts as still.
bool vtkZeSmartVolumeMapper::IsInteractive(vtkRenderer* ren) const {
  vtkRenderWindow* window = ren ? ren->GetRenderWindow() : nullptr;
  return window && window->GetDesiredUpdateRate() >= this->InteractiveUpdateRate;
}

void vtkZeSmartVolumeMapper::Initialize(vtkRenderer* ren, vtkVolume* vol) {
  vtkImageData* input = vtkImageData::SafeDownCast(this->GetInput());
  if (!input) {
    // Left uninitialized, so that the check runs again on the next frame, when there may be an
    // input.
    this->Initialized = 0;
    return;
  }
  // GetScalars sets this to nonzero when the scalars are not point data. The software caster takes
  // point scalars only, as TakeCurrentScalars also requires.
  int cellFlag = 0;
  vtkDataArray* scalars = vtkAbstractMapper::GetScalars(
      input, this->ScalarMode, this->ArrayAccessMode, this->ArrayId, this->ArrayName, cellFlag);
  if (!scalars) {
    // Nothing to draw: every technique unsupported, so the frame is mode 6.
    this->TextureSupported = this->GPUSupported = this->RayCastSupported = 0;
    this->Initialized = 1;
    this->InitializedBlendMode = this->GetBlendMode();
    this->SupportStatusCheckTime.Modified();
    return;
  }
  // Several independent components go to the software caster alone, so the hardware isn't asked.
  // Dependent components, such as RGBA, go on to the hardware query below.
  if (scalars->GetNumberOfComponents() > 1 && vol->GetProperty()->GetIndependentComponents()) {
    this->TextureSupported = 0;
    this->GPUSupported = 0;
    this->RayCastSupported = cellFlag ? 0 : 1;
    this->Initialized = 1;
    this->SupportStatusCheckTime.Modified();
    return;
  }
  this->RayCastSupported = cellFlag ? 0 : 1;
  const HardwareSupport hardware = this->QueryHardwareSupport(ren, vol);
  // The texture technique draws composite blending only.
  this->TextureSupported =
      this->GetBlendMode() == vtkVolumeMapper::COMPOSITE_BLEND ? hardware.Texture : 0;
  this->GPUSupported = hardware.GPU;
  this->Initialized = 1;
  this->InitializedBlendMode = this->GetBlendMode();
  this->SupportStatusCheckTime.Modified();
}

void vtkZeSmartVolumeMapper::ComputeRenderMode(vtkRenderer* ren, vtkVolume* vol) {
  const int previousMode = this->CurrentRenderMode;
  vtkImageData* input = vtkImageData::SafeDownCast(this->GetInput());
  // Taken first: a volume makes its default property on the first request, and a property
  // newer than the check would force another one.
  vtkVolumeProperty* property = vol->GetProperty();
  const vtkMTimeType checked = this->SupportStatusCheckTime.GetMTime();
  // The kept answer holds while the check is newer than the mapper, the property and the input.
  // VTK draws all modification times from one rising counter, so they can be compared across
  // objects.
  const bool current = this->Initialized && checked > this->GetMTime() &&
                       checked > property->GetMTime() && input && checked > input->GetMTime() &&
                       this->InitializedBlendMode == this->GetBlendMode();
  if (!current) this->Initialize(ren, vol);

  // Starts from invalid, so a request that nothing below can serve draws nothing instead of
  // repeating the previous mode.
  this->CurrentRenderMode = InvalidRenderMode;
  if (!input) {
    this->TraceModeChange(previousMode);
    return;
  }
  double spacing[3];
  input->GetSpacing(spacing);
  const double spacingSum = spacing[0] + spacing[1] + spacing[2];
  const bool interactive = this->IsInteractive(ren);

  const auto textureOrRayCast = [&] {
    if (interactive && this->TextureSupported)
      this->CurrentRenderMode = TextureRenderMode;
    else if (this->RayCastSupported)
      this->CurrentRenderMode = RayCastRenderMode;
  };
  // Only the default mode falls back from the GPU to another technique. An explicit GPU request on
  // llvmpipe, for example, stays invalid and the frame is empty.
  switch (this->RequestedRenderMode) {
    case DefaultRenderMode:
      if (this->GPUSupported)
        this->CurrentRenderMode = GPURenderMode;
      else
        textureOrRayCast();
      break;
    case RayCastAndTextureRenderMode: textureOrRayCast(); break;
    case RayCastRenderMode:
      if (this->RayCastSupported) this->CurrentRenderMode = RayCastRenderMode;
      break;
    case TextureRenderMode:
      if (this->TextureSupported) this->CurrentRenderMode = TextureRenderMode;
      break;
    case GPURenderMode:
      if (this->GPUSupported) this->CurrentRenderMode = GPURenderMode;
      break;
    default: vtkErrorMacro("Internal Error: Invalid RequestedRenderMode"); break;
  }

  switch (this->CurrentRenderMode) {
    case RayCastRenderMode:
      this->ConnectMapperInput(this->RayCastMapper, this->RayCastInput);
      this->CopyCommonSettings(this->RayCastMapper);
      this->RayCastMapper->SetBlendMode(this->GetBlendMode());
      this->RayCastMapper->SetFinalColorWindow(this->FinalColorWindow);
      this->RayCastMapper->SetFinalColorLevel(this->FinalColorLevel);
      break;
    case TextureRenderMode:
      // No 3D-texture mapper in VTK 9; a texture frame draws nothing.
      break;
    case GPURenderMode: this->ConfigureGPU(ren, vol, spacingSum); break;
    case InvalidRenderMode: break;
    default: vtkErrorMacro("Internal Error: Invalid CurrentRenderMode"); break;
  }
  this->TraceModeChange(previousMode);
}

// Sets up the full-resolution mapper, then decides whether this frame needs the low-resolution
// one, which is set up only in that case.
void vtkZeSmartVolumeMapper::ConfigureGPU(vtkRenderer* ren, vtkVolume* vol, double spacingSum) {
  static constexpr double kGpuDistanceFactor[3] = {0.25, 0.125, 0.0625};
  vtkGPUVolumeRayCastMapper* gpu = this->GPUMapper;
  gpu->SetMaxMemoryInBytes(this->MaxMemoryInBytes);
  gpu->SetMaxMemoryFraction(this->MaxMemoryFraction);
  // GPURenderRes must be 0, 1 or 2, as it indexes the table unchecked. With a spacing of 0.4 on
  // each axis the sum is 1.2, giving steps of 0.3, 0.15 or 0.075.
  gpu->SetSampleDistance(static_cast<float>(spacingSum * kGpuDistanceFactor[this->GPURenderRes]));
  this->ConnectMapperInput(gpu, this->GPUInput);
  this->CopyCommonSettings(gpu);
  gpu->SetBlendMode(this->GetBlendMode());
  gpu->SetFinalColorWindow(this->FinalColorWindow);
  gpu->SetFinalColorLevel(this->FinalColorLevel);

  this->MakeContextCurrent(ren ? ren->GetRenderWindow() : nullptr);
  double ratio[3] = {1, 1, 1};
  gpu->GetReductionRatio(ratio);
  vtkGPUVolumeRayCastMapper* lowRes = this->GPULowResMapper;
  // A ratio other than 1 means the volume can't be used at full size on that axis. It also serves
  // as the resampling factor: 0.5 turns 512 samples into 256.
  if (ratio[0] != 1.0 || ratio[1] != 1.0 || ratio[2] != 1.0) {
    this->LowResGPUNecessary = 1;
    this->ConnectFilterInput(this->GPUResampleFilter);
    this->GPUResampleFilter->SetInterpolationMode(this->InterpolationMode);
    for (int axis = 0; axis < 3; ++axis)
      this->GPUResampleFilter->SetAxisMagnificationFactor(axis, ratio[axis]);
    lowRes->SetInputConnection(this->GPUResampleFilter->GetOutputPort());
  } else if (this->GPULastRenderTime > vol->GetAllocatedRenderTime()) {
    // The volume fits, but its last full-resolution frame took longer than the renderer now
    // allots, say 0.2 s against 0.05 s. The low-resolution mapper then reads the full data with a
    // coarser step.
    this->LowResGPUNecessary = 1;
    this->ConnectMapperInput(lowRes, this->GPULowResInput);
  } else {
    // The low-resolution mapper may keep old settings here: Render doesn't use it, and a frame
    // that does need it sets it up first.
    this->LowResGPUNecessary = 0;
    return;
  }
  lowRes->SetMaxMemoryInBytes(this->MaxMemoryInBytes);
  lowRes->SetMaxMemoryFraction(this->MaxMemoryFraction);
  // Four times the full-resolution step: 0.3 becomes 1.2, about a quarter of the samples along
  // each ray.
  lowRes->SetSampleDistance(4.0f * gpu->GetSampleDistance());
  this->CopyCommonSettings(lowRes);
  lowRes->SetBlendMode(this->GetBlendMode());
  lowRes->SetFinalColorWindow(this->FinalColorWindow);
  lowRes->SetFinalColorLevel(this->FinalColorLevel);
}

// Window and level are left to the callers, because the base vtkVolumeMapper has no setters for
// them.
void vtkZeSmartVolumeMapper::CopyCommonSettings(vtkVolumeMapper* mapper) {
  mapper->SetClippingPlanes(this->GetClippingPlanes());
  mapper->SetCropping(this->GetCropping());
  mapper->SetCroppingRegionPlanes(this->GetCroppingRegionPlanes());
  mapper->SetCroppingRegionFlags(this->GetCroppingRegionFlags());
}

// Refreshes the copy when the source is another object or was modified since. The copy shares the
// source's arrays and stays the same object across refreshes, which the software caster's gradient
// reuse needs, as it compares input pointers. The input must not be null; callers check that
// first.
void vtkZeSmartVolumeMapper::InputCopy::Follow(vtkImageData* input) {
  if (this->Image && input == this->Source && input->GetMTime() <= this->SourceTime) return;
  if (!this->Image) this->Image = vtkSmartPointer<vtkImageData>::New();
  this->Image->ShallowCopy(input);
  this->Source = input;
  this->SourceTime = input->GetMTime();
}

void vtkZeSmartVolumeMapper::ConnectMapperInput(vtkVolumeMapper* mapper, InputCopy& own) {
  own.Follow(vtkImageData::SafeDownCast(this->GetInput()));
  // SetInputData makes a new producer and marks the mapper modified, so it is called only when the
  // image object differs.
  if (mapper->GetDataObjectInput() != own.Image) mapper->SetInputData(own.Image);
}

// Does for the resampling filter what ConnectMapperInput does for a mapper; a filter has no
// GetDataObjectInput, so its input is read from port 0.
void vtkZeSmartVolumeMapper::ConnectFilterInput(vtkImageResample* filter) {
  this->ResampleInput.Follow(vtkImageData::SafeDownCast(this->GetInput()));
  if (filter->GetInputDataObject(0, 0) != this->ResampleInput.Image)
    filter->SetInputData(this->ResampleInput.Image);
}

void vtkZeSmartVolumeMapper::TraceModeChange(int previousMode) {
  if (this->CurrentRenderMode == previousMode) return;
  plat::TraceUtf8("vtkZeSmartVolumeMapper: render mode " + std::to_string(this->CurrentRenderMode) +
                  " (" + this->GLRenderer + ")");
}

// The inner mappers are connected to copies, so their own updates never reach the filters upstream
// of this mapper. This call is what runs those filters.
void vtkZeSmartVolumeMapper::UpdateInput() {
  // A filter upstream of the input runs here, as every VTK mapper updates its input.
  if (this->GetNumberOfInputConnections(0) > 0) {
    int producerPort = 0;
    if (vtkAlgorithm* producer = this->GetInputAlgorithm(0, 0, producerPort))
      producer->Update(producerPort);
  }
}

// Needs no renderer or window. It gives the caster the same input copy and blend mode as
// ComputeRenderMode will, so that a later software frame can find the tables current.
void vtkZeSmartVolumeMapper::PrepareSoftwareRendering(vtkVolume* vol) {
  this->UpdateInput();
  if (!vol || !vtkImageData::SafeDownCast(this->GetInput())) return;
  this->ConnectMapperInput(this->RayCastMapper, this->RayCastInput);
  this->RayCastMapper->SetBlendMode(this->GetBlendMode());
  static_cast<vtkZeFixedPointRayCastMapper*>(this->RayCastMapper.Get())
      ->PrecomputeVolumeTables(vol);
}

void vtkZeSmartVolumeMapper::Render(vtkRenderer* ren, vtkVolume* vol) {
  // Must come before the mode is chosen, since the support check and the input copies go by the
  // input's modification time.
  this->UpdateInput();
  this->ComputeRenderMode(ren, vol);
  switch (this->CurrentRenderMode) {
    case RayCastRenderMode: this->RayCastMapper->Render(ren, vol); break;
    case TextureRenderMode: break;
    case GPURenderMode: {
      vtkGPUVolumeRayCastMapper* mapper =
          this->LowResGPUNecessary ? this->GPULowResMapper : this->GPUMapper;
      // During interaction VTK may coarsen the image sampling to meet the allotted time; still
      // frames keep the set sampling.
      mapper->SetAutoAdjustSampleDistances(this->IsInteractive(ren) ? 1 : 0);
      const double start = vtkTimerLog::GetUniversalTime();
      mapper->Render(ren, vol);
      // Only full-resolution frames are timed. While the low-resolution mapper draws, the stored
      // time stands, so ConfigureGPU returns to full resolution once the allotted time is no
      // longer below it.
      if (mapper == this->GPUMapper)
        this->GPULastRenderTime = vtkTimerLog::GetUniversalTime() - start;
      break;
    }
    case InvalidRenderMode: break;
    default: vtkErrorMacro("Internal Error!"); break;
  }
}

void vtkZeSmartVolumeMapper::ReleaseGraphicsResources(vtkWindow* window) {
  this->RayCastMapper->ReleaseGraphicsResources(window);
  this->GPUMapper->ReleaseGraphicsResources(window);
  this->GPULowResMapper->ReleaseGraphicsResources(window);
  // Forces a new support check on the next frame, which may come with another window and context.
  this->Initialized = 0;
  this->TextureSupported = 0;
  this->GPUSupported = 0;
  this->RayCastSupported = 0;
}

void vtkZeSmartVolumeMapper::PrintSelf(ostream& os, vtkIndent indent) {
  this->Superclass::PrintSelf(os, indent);
  os << "FinalColorWindow: " << this->FinalColorWindow << endl;
  os << "FinalColorLevel: " << this->FinalColorLevel << endl;
  os << "RequestedRenderMode: " << this->RequestedRenderMode << endl;
  os << "InteractiveUpdateRate: " << this->InteractiveUpdateRate << endl;
  os << "InterpolationMode: " << this->InterpolationMode << endl;
  os << "MaxMemoryInBytes:" << this->MaxMemoryInBytes << endl;
  os << "MaxMemoryFraction:" << this->MaxMemoryFraction << endl;
}
