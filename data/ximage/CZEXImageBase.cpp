/*
 * Keeps a private copy of an image's pixels, filters a float version of it and stores the result
 * back into the copy. Set the size before the input, because the copy is measured by width times
 * height; then run filters and fetch the result with GetOutput. Filters work in place on
 * workBuffer_, so their effects add up until the next SetInput. The OpenCV filters run on the CPU
 * through a temporary matrix, the others on the GPU when ChooseDevice found a usable device.
 * cvKmeansImage stands apart and works on the caller's arrays.
 */
#include "data/ximage/CZEXImageBase.h"

#include "data/gpu/GpuFilters.h"
#include "data/ximage/CudaDeviceChoice.h"
#include "data/ximage/PixelConversion.h"
#include "platform/core/Trace.h"

#include <opencv2/core/core_c.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc/imgproc_c.h>

#include <cstring>
#include <new>
#include <string>

using zect::ximage::CudaDeviceCount;
using zect::ximage::Low16Bits;
using zect::ximage::SystemCudaDriver;

// cvReleaseMat wants the address of the pointer and sets it to null; here that affects just the
// local parameter.
void CZEXImageBase::MatrixRelease::operator()(CvMat* matrix) const { cvReleaseMat(&matrix); }

CZEXImageBase::CZEXImageBase(int width, int height, int type) {
  SetImageInfo(width, height, type);
  ChooseDevice();
}

CZEXImageBase::CZEXImageBase() { ChooseDevice(); }

CZEXImageBase::CZEXImageBase(const CZEXImageBase& other) { *this = other; }

// Makes deep copies, so the two objects can be filtered independently. The device choice is taken
// over without probing again.
CZEXImageBase& CZEXImageBase::operator=(const CZEXImageBase& other) {
  if (this == &other) return *this;
  // The OpenCV matrix is scratch space of the next filter: not copied.
  workMatrix_.reset();
  type_ = other.type_;
  width_ = other.width_;
  height_ = other.height_;
  cudaFlag_ = other.cudaFlag_;
  deviceId_ = other.deviceId_;
  copyKind_ = other.copyKind_;
  copyPixels_ = other.copyPixels_;
  workPixels_ = other.workPixels_;
  // The byte count follows the element type of the copy: 100 pixels take 400 bytes as float and
  // 200 as 16-bit values.
  const std::size_t copyBytes =
      copyPixels_ * (copyKind_ == CopyKind::Float ? sizeof(float) : sizeof(std::uint16_t));
  inputCopy_.reset();
  workBuffer_.reset();
  if (other.inputCopy_) {
    inputCopy_.reset(new unsigned char[copyBytes]);
    std::memcpy(inputCopy_.get(), other.inputCopy_.get(), copyBytes);
  }
  if (other.workBuffer_) {
    workBuffer_.reset(new float[workPixels_]);
    std::memcpy(workBuffer_.get(), other.workBuffer_.get(), workPixels_ * sizeof(float));
  }
  return *this;
}

CZEXImageBase::~CZEXImageBase() = default;

// An invalid size leaves the previous size and type in force. Existing buffers are not resized, so
// after a change of the pixel count the filters do nothing until SetInput supplies new pixels.
void CZEXImageBase::SetImageInfo(int width, int height, int type) {
  if (width <= 0 || height <= 0) return;
  width_ = width;
  height_ = height;
  type_ = type;
}

int CZEXImageBase::GetImageWidth() { return width_; }
int CZEXImageBase::GetImageHeigth() { return height_; }

// Both factors are widened before multiplying: 50000 x 50000 is 2,500,000,000, too much for a
// 32-bit int.
std::size_t CZEXImageBase::PixelCount() const {
  return static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
}

// Null pixels keep the earlier copy, yet the work buffer is still rebuilt from it, which drops
// filtering not yet stored by GetOutput. If the allocation fails, the earlier copy is gone as
// well, and kind None with count 0 records that there is no input.
void CZEXImageBase::CopyInput(const void* pixels, CopyKind kind, std::size_t elementSize) {
  if (pixels && PixelCount() > 0) {
    const std::size_t count = PixelCount();
    inputCopy_.reset(new (std::nothrow) unsigned char[count * elementSize]);
    copyKind_ = inputCopy_ ? kind : CopyKind::None;
    copyPixels_ = inputCopy_ ? count : 0;
    if (inputCopy_) std::memcpy(inputCopy_.get(), pixels, count * elementSize);
  }
  RebuildWorkBuffer();
}

void CZEXImageBase::SetInput(const std::int16_t* pixels) {
  CopyInput(pixels, CopyKind::Signed16, sizeof(std::int16_t));
}
void CZEXImageBase::SetInput(const std::uint16_t* pixels) {
  CopyInput(pixels, CopyKind::Unsigned16, sizeof(std::uint16_t));
}
void CZEXImageBase::SetInput(const float* pixels) {
  CopyInput(pixels, CopyKind::Float, sizeof(float));
}

void CZEXImageBase::RebuildWorkBuffer() {
  workBuffer_.reset();
  workPixels_ = 0;
  // Without a copy of the present size (none yet, or the size changed since) there is
  // nothing to filter.
  if (!inputCopy_ || copyPixels_ != PixelCount() || copyPixels_ == 0) return;
  // On failure workBuffer_ stays null and workPixels_ 0, which the filters and GetOutput test for.
  workBuffer_.reset(new (std::nothrow) float[copyPixels_]);
  if (!workBuffer_) return;
  workPixels_ = copyPixels_;
  float* work = workBuffer_.get();
  const unsigned char* copy = inputCopy_.get();
  for (std::size_t i = 0; i < copyPixels_; ++i) {
    // The kind decides how the same bytes are read: 0xFC18 is -1000 as Signed16 but 64536 as
    // Unsigned16. Float holds all 16-bit integers exactly. The values are fetched with memcpy
    // because the copy is a plain byte array.
    switch (copyKind_) {
      case CopyKind::Signed16: {
        std::int16_t v;
        std::memcpy(&v, copy + i * sizeof v, sizeof v);
        work[i] = v;
        break;
      }
      case CopyKind::Unsigned16: {
        std::uint16_t v;
        std::memcpy(&v, copy + i * sizeof v, sizeof v);
        work[i] = v;
        break;
      }
      case CopyKind::Float: std::memcpy(&work[i], copy + i * sizeof(float), sizeof(float)); break;
      case CopyKind::None: work[i] = 0; break;
    }
  }
}

// The returned memory belongs to this object and is replaced by the next SetInput that brings
// pixels. Storing overwrites the original input, so a later rebuild from the copy starts from the
// filtered values.
void* CZEXImageBase::GetOutput() {
  if (!workBuffer_ || !inputCopy_ || workPixels_ != copyPixels_) return nullptr;
  // For other types the copy is returned as it stands, without the filter results.
  if (type_ != kSigned16 && type_ != kUnsigned16 && type_ != kFloat) return inputCopy_.get();
  unsigned char* copy = inputCopy_.get();
  const float* work = workBuffer_.get();
  // The copy's own element type decides how values are stored, so a float is never
  // written into a 16-bit copy.
  if (copyKind_ == CopyKind::Float) {
    std::memcpy(copy, work, workPixels_ * sizeof(float));
  } else {
    // Signed and unsigned copies share this loop, since both receive a plain 16-bit pattern.
    for (std::size_t i = 0; i < workPixels_; ++i) {
      const std::uint16_t bits = Low16Bits(work[i]);
      std::memcpy(copy + i * sizeof bits, &bits, sizeof bits);
    }
  }
  return copy;
}

// Carries workBuffer_ into an OpenCV matrix, lets the filter write to a second one and copies that
// back. The copy back comes last, so an OpenCV exception is traced and leaves workBuffer_ as it
// was.
template <typename Filter>
void CZEXImageBase::FilterThroughMatrix(Filter filter) {
  if (!workBuffer_ || workPixels_ != PixelCount()) return;
  try {
    workMatrix_.reset(cvCreateMat(height_, width_, CV_32FC1));
    CvMat* source = workMatrix_.get();
    // Matrix rows lie step bytes apart, which may exceed the pixel data, whereas workBuffer_ is
    // packed; hence one memcpy per row.
    for (int row = 0; row < height_; ++row)
      std::memcpy(source->data.ptr + static_cast<std::size_t>(row) * source->step,
                  workBuffer_.get() + static_cast<std::size_t>(row) * width_,
                  sizeof(float) * width_);
    // A separate destination lets the filter read unchanged neighbours while it writes.
    Matrix destination(cvCloneMat(source));
    filter(source, destination.get());
    for (int row = 0; row < height_; ++row)
      std::memcpy(workBuffer_.get() + static_cast<std::size_t>(row) * width_,
                  destination->data.ptr + static_cast<std::size_t>(row) * destination->step,
                  sizeof(float) * width_);
  } catch (const cv::Exception& e) {
    plat::TraceUtf8(std::string("CZEXImageBase: OpenCV filter failed: ") + e.what());
  }
}

// Parameters that OpenCV rejects, such as an even Gaussian kernel size, end in the trace and leave
// the pixels unchanged.
void CZEXImageBase::cvSmoothImage(int size1, int size2, double sigma1, double sigma2,
                                  int smoothType) {
  FilterThroughMatrix([&](CvMat* source, CvMat* destination) {
    cvSmooth(source, destination, smoothType, size1, size2, sigma1, sigma2);
  });
}

void CZEXImageBase::cvSharpenImage() {
  // The weights add up to 0 (rows -12, 0, 24, 0, -12), so away from edges an even area of any
  // value gives 0 and differences between neighbours remain. The anchor (-1, -1) below means the
  // kernel's centre.
  static float kernelValues[25] = {-1, -3, -4, -3, -1, -3, 0,  6,  0,  -3, -4, 6, 20,
                                   6,  -4, -3, 0,  6,  0,  -3, -1, -3, -4, -3, -1};
  FilterThroughMatrix([](CvMat* source, CvMat* destination) {
    CvMat kernel = cvMat(5, 5, CV_32FC1, kernelValues);
    cvFilter2D(source, destination, &kernel, cvPoint(-1, -1));
  });
}

// Groups count single values into clusters and writes each value's cluster number, 0 to clusters -
// 1, as a float. More clusters than values is refused, as k-means needs a sample per cluster. The
// numbers are mere names and do not follow the size of the values. Labels are written after the
// clustering succeeded, so a failure leaves them alone.
void CZEXImageBase::cvKmeansImage(float* data, float* labels, int count, int clusters) {
  if (!data || !labels || count <= 0 || clusters < 1 || clusters > count) return;
  try {
    Matrix samples(cvCreateMat(count, 1, CV_32FC1));
    Matrix clusterLabels(cvCreateMat(count, 1, CV_32SC1));
    for (int i = 0; i < count; ++i) CV_MAT_ELEM(*samples, float, i, 0) = data[i];
    // One attempt, ending after 30 rounds or once the centres move by no more than 5.0, in units
    // of the data.
    cvKMeans2(samples.get(), clusters, clusterLabels.get(),
              cvTermCriteria(CV_TERMCRIT_ITER + CV_TERMCRIT_EPS, 30, 5.0), 1, nullptr, 0, nullptr,
              nullptr);
    for (int i = 0; i < count; ++i)
      labels[i] = static_cast<float>(CV_MAT_ELEM(*clusterLabels, int, i, 0));
  } catch (const cv::Exception& e) {
    plat::TraceUtf8(std::string("CZEXImageBase: k-means failed: ") + e.what());
  }
}

// Without a usable device or a work buffer of the present size this returns silently, as do the
// two filters below. Mind the argument order: width goes first here, height first in those two.
void CZEXImageBase::Sharpness(int radius, int amount) {
  if (!cudaFlag_ || !workBuffer_ || workPixels_ != PixelCount()) return;
  zect::gpu::SharpenOnGpu(workBuffer_.get(), width_, height_, radius, amount);
}

void CZEXImageBase::FilterMiddle(int padX, int padY) {
  if (!cudaFlag_ || !workBuffer_ || workPixels_ != PixelCount()) return;
  zect::gpu::FilterMiddleOnGpu(workBuffer_.get(), height_, width_, padX, padY);
}

void CZEXImageBase::FilterSalt(int padX, int padY, int radius) {
  if (!cudaFlag_ || !workBuffer_ || workPixels_ != PixelCount()) return;
  zect::gpu::SaltFilterOnGpu(workBuffer_.get(), height_, width_, padX, padY, radius);
}

bool CZEXImageBase::IsSupportCUDA() { return cudaFlag_; }

// Starts from "no GPU" so that every early return leaves the GPU filters off. The flag and
// deviceId_ are set after GpuSetDevice has accepted the device.
void CZEXImageBase::ChooseDevice() {
  cudaFlag_ = false;
  deviceId_ = -1;
  if (!zect::gpu::GpuKernelsBuilt()) {
    plat::TraceUtf8("CZEXImageBase: built without the GPU filter kernels; GPU filters do nothing");
    return;
  }
  if (cudaDeviceInit() == 0) {
    plat::TraceUtf8("CZEXImageBase: no CUDA device found; GPU filters do nothing");
    return;
  }
  int device = -1;
  findCudaDevice(&device);
  if (device < 0 || !zect::gpu::GpuSetDevice(device)) {
    plat::TraceUtf8("CZEXImageBase: the CUDA device cannot be used; GPU filters do nothing");
    return;
  }
  deviceId_ = device;
  cudaFlag_ = true;
}

// Probes again instead of reading cudaFlag_, and leaves that flag alone, so a true result does not
// switch on the GPU filters. deviceId_ is updated even if the device is then refused.
bool CZEXImageBase::CanDoGPU() {
  if (!zect::gpu::GpuKernelsBuilt() || cudaDeviceInit() == 0) {
    deviceId_ = -1;
    return false;
  }
  int device = -1;
  findCudaDevice(&device);
  deviceId_ = device;
  return device >= 0 && zect::gpu::GpuSetDevice(device);
}

int CZEXImageBase::cudaDeviceInit() { return CudaDeviceCount(SystemCudaDriver()); }

// Gives two results: the device index through the pointer, which may be null, and the driver's
// handle as return value. ChooseDevice and CanDoGPU use the index.
int CZEXImageBase::findCudaDevice(int* device) {
  const zect::ximage::CudaDriverTable* driver = SystemCudaDriver();
  const zect::ximage::CudaDeviceChoice choice =
      driver ? zect::ximage::FindCudaDevice(*driver) : zect::ximage::CudaDeviceChoice{};
  if (device) *device = choice.device;
  return choice.handle;
}

// Without a CUDA driver the answer is -1, which is no valid device index.
int CZEXImageBase::getMaxGflopsDeviceId() {
  const zect::ximage::CudaDriverTable* driver = SystemCudaDriver();
  return driver ? zect::ximage::MaxGflopsDeviceId(*driver) : -1;
}

int CZEXImageBase::_ConvertSMVer2Cores(int major, int minor) {
  return zect::ximage::ConvertSMVer2Cores(major, minor);
}
