#pragma once
// The volume mapper of the 3D view. On every render it picks one of VTK's techniques and hands
// the frame to an internal mapper of that kind: GPU ray casting, 3D texture (none in VTK 9: its
// support flag stays 0) or the fixed-point software ray caster. The choice follows the requested
// mode, what the hardware supports for the input, property and blend mode, and whether the
// render window asks for an interactive frame rate. A software OpenGL renderer (Mesa's llvmpipe,
// softpipe, swrast) counts as no GPU support, so mode 0 falls back to software ray casting.
// Each internal mapper reads its own image object that shares the input's arrays.
#include <string>
#include <string_view>

#include <vtkSmartPointer.h>
#include <vtkTimeStamp.h>
#include <vtkVolumeMapper.h>

class vtkFixedPointVolumeRayCastMapper;
class vtkGPUVolumeRayCastMapper;
class vtkImageData;
class vtkImageResample;
class vtkRenderWindow;

class vtkZeSmartVolumeMapper : public vtkVolumeMapper {
 public:
  static vtkZeSmartVolumeMapper* New();
  vtkTypeMacro(vtkZeSmartVolumeMapper, vtkVolumeMapper);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  enum RenderModes {
    DefaultRenderMode = 0,            ///< GPU if supported, otherwise as mode 1
    RayCastAndTextureRenderMode = 1,  ///< 3D texture on interactive frames, else ray casting
    RayCastRenderMode = 2,            ///< software ray casting only
    TextureRenderMode = 3,            ///< 3D texture only
    GPURenderMode = 4,                ///< GPU ray casting only
    UndefinedRenderMode = 5,          ///< before the first render
    InvalidRenderMode = 6             ///< nothing can be drawn
  };

  /// Window and level applied to the final image by the ray casters; a negative window inverts.
  vtkSetMacro(FinalColorWindow, float);
  vtkGetMacro(FinalColorWindow, float);
  vtkSetMacro(FinalColorLevel, float);
  vtkGetMacro(FinalColorLevel, float);

  vtkGetMacro(RequestedRenderMode, int);

  /// A frame is interactive when the render window asks for at least this many frames/s.
  vtkSetClampMacro(InteractiveUpdateRate, double, 1.0e-10, 1.0e10);
  vtkGetMacro(InteractiveUpdateRate, double);

  /// Graphics memory (bytes) and the fraction of it that the GPU mappers may use.
  vtkSetMacro(MaxMemoryInBytes, vtkIdType);
  vtkGetMacro(MaxMemoryInBytes, vtkIdType);
  vtkSetClampMacro(MaxMemoryFraction, float, 0.1f, 1.0f);
  vtkGetMacro(MaxMemoryFraction, float);

  /// Interpolation of the low-resolution resample: 0 nearest, 1 linear, 3 cubic.
  vtkSetClampMacro(InterpolationMode, int, 0, 3);
  vtkGetMacro(InterpolationMode, int);

  /// GPU quality 0 (coarsest) to 2 (finest): sample distance 1/4, 1/8, 1/16 of the spacing sum.
  vtkSetClampMacro(GPURenderRes, int, 0, 2);
  vtkGetMacro(GPURenderRes, int);

  /// Modes 0 to 4; any other value reports "Invalid Render Mode." and keeps the request.
  void SetRequestedRenderMode(int mode);
  /// 5 before the first render, then 2, 3, 4 or 6 as chosen for the last frame.
  vtkGetMacro(CurrentRenderMode, int);
  vtkGetMacro(LowResGPUNecessary, int);

  void Render(vtkRenderer* ren, vtkVolume* vol) override;
  /// The software ray caster's one-time work for the current input and the volume's property
  /// (gradients, tables), without a renderer. The 3D render thread calls it after setting the
  /// input and before the volume is shown, so the first frame on the UI thread skips it.
  void PrepareSoftwareRendering(vtkVolume* vol);
  /// Releases the internal mappers' resources; support is tested again at the next render.
  void ReleaseGraphicsResources(vtkWindow* window) override;

  /// True when an OpenGL renderer string names a software rasteriser (no GPU support).
  static bool IsSoftwareRenderer(std::string_view glRenderer);
  /// The "OpenGL renderer string" line of a window's capability report ("" when absent).
  static std::string RendererFromCapabilities(std::string_view capabilities);

 protected:
  vtkZeSmartVolumeMapper();
  ~vtkZeSmartVolumeMapper() override;

  /// What the hardware can draw for the current input and property.
  struct HardwareSupport {
    int Texture = 0;
    int GPU = 0;
  };
  /// The seam over the graphics hardware: makes the context current and asks VTK. Tests
  /// override it to fix the flags.
  virtual HardwareSupport QueryHardwareSupport(vtkRenderer* ren, vtkVolume* vol);
  /// Makes the window's OpenGL context current (nothing for a window that has none yet).
  virtual void MakeContextCurrent(vtkRenderWindow* window);

  /// The input is optional: without one the mapper draws nothing and says nothing.
  int FillInputPortInformation(int port, vtkInformation* info) override;

  void UpdateInput();
  void ComputeRenderMode(vtkRenderer* ren, vtkVolume* vol);
  void Initialize(vtkRenderer* ren, vtkVolume* vol);
  void ConfigureGPU(vtkRenderer* ren, vtkVolume* vol, double spacingSum);
  void CopyCommonSettings(vtkVolumeMapper* mapper);
  /// An image object of an internal mapper or filter sharing this mapper's input arrays.
  struct InputCopy {
    vtkSmartPointer<vtkImageData> Image;
    /// The input it was copied from, and that input's time then: another input (an older
    /// one too, as when the whole volume comes back after the airway) or a newer time
    /// refreshes it.
    vtkImageData* Source = nullptr;
    vtkMTimeType SourceTime = 0;
    /// Shares input's arrays unless it already does.
    void Follow(vtkImageData* input);
  };
  /// Gives the mapper its own image object sharing this mapper's input arrays.
  void ConnectMapperInput(vtkVolumeMapper* mapper, InputCopy& own);
  void ConnectFilterInput(vtkImageResample* filter);
  bool IsInteractive(vtkRenderer* ren) const;
  void TraceModeChange(int previousMode);

  float FinalColorWindow = 1.0f;
  float FinalColorLevel = 0.5f;
  vtkIdType MaxMemoryInBytes = 0;
  float MaxMemoryFraction = 0.75f;
  int InterpolationMode = 1;
  int RequestedRenderMode = DefaultRenderMode;
  int CurrentRenderMode = UndefinedRenderMode;
  int Initialized = 0;
  vtkTimeStamp SupportStatusCheckTime;
  int TextureSupported = 0;
  int GPUSupported = 0;
  int RayCastSupported = 0;
  int LowResGPUNecessary = 0;
  vtkSmartPointer<vtkImageResample> GPUResampleFilter;
  double InteractiveUpdateRate = 0.00001;
  vtkSmartPointer<vtkGPUVolumeRayCastMapper> GPULowResMapper;
  vtkSmartPointer<vtkGPUVolumeRayCastMapper> GPUMapper;
  vtkSmartPointer<vtkFixedPointVolumeRayCastMapper> RayCastMapper;
  int InitializedBlendMode = -1;
  int GPURenderRes = 2;

  /// Seconds the full-resolution GPU mapper took for its last frame, timed around the call.
  double GPULastRenderTime = 0;
  /// The OpenGL renderer string of the last support check, for the trace.
  std::string GLRenderer;
  /// Image objects of the internal mappers and the resample filter, sharing the input arrays.
  InputCopy RayCastInput;
  InputCopy GPUInput;
  InputCopy GPULowResInput;
  InputCopy ResampleInput;

 public:
  vtkZeSmartVolumeMapper(const vtkZeSmartVolumeMapper&) = delete;
  void operator=(const vtkZeSmartVolumeMapper&) = delete;
};
