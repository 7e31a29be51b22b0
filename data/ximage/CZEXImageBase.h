#pragma once
// CZEXImageBase: filters for one 2D image of 16-bit or float pixels, the public
// class of libzeximage.so. It keeps a copy of the input and a float work copy,
// filters the work copy on the CPU (OpenCV) or on a CUDA device, and converts it
// back into the input's type on request.
//
// Use: construct with the size and type (or default, then SetImageInfo), SetInput,
// any number of filters, GetOutput; SetInput again for the next image.
// One object is used by one thread at a time. The GPU filters do nothing unless a
// CUDA device was found at construction (IsSupportCUDA).
#include <cstddef>
#include <cstdint>
#include <memory>

#define ZEXIMAGE_API __attribute__((visibility("default")))

struct CvMat;

class ZEXIMAGE_API CZEXImageBase {
 public:
  /// Input types.
  enum { kSigned16 = 0, kUnsigned16 = 1, kFloat = 2 };

  /// Sets size and type only when both sizes are positive; then chooses the device.
  CZEXImageBase(int width, int height, int type);
  /// Size 0: SetInput, the filters and GetOutput do nothing until SetImageInfo.
  CZEXImageBase();
  /// Copies own their buffers.
  CZEXImageBase(const CZEXImageBase& other);
  CZEXImageBase& operator=(const CZEXImageBase& other);
  ~CZEXImageBase();

  /// Sets size and type only when both sizes are positive.
  void SetImageInfo(int width, int height, int type);
  int GetImageWidth();
  int GetImageHeigth();

  /// Copies width x height pixels and rebuilds the float work buffer from them. A null
  /// pointer rebuilds it from the kept copy, undoing all filtering since.
  void SetInput(const std::int16_t* pixels);
  void SetInput(const std::uint16_t* pixels);
  void SetInput(const float* pixels);
  /// The work buffer written into the input copy and that copy (owned by the object,
  /// valid until the next SetInput with data): 16-bit copies get the value truncated
  /// toward zero, low 16 bits; float copies the value. Null without a work buffer.
  virtual void* GetOutput();

  /// OpenCV smoothing of the work buffer (cvSmooth with these arguments).
  void cvSmoothImage(int size1, int size2, double sigma1, double sigma2, int smoothType);
  /// Fixed 5 x 5 sharpening convolution of the work buffer (its kernel sums to 0).
  void cvSharpenImage();
  /// k-means of `count` values into `clusters` clusters; the labels as floats.
  void cvKmeansImage(float* data, float* labels, int count, int clusters);

  /// GPU unsharp masking of the work buffer (radius, amount at least 0).
  void Sharpness(int radius, int amount);
  /// GPU patch-weighted 3 x 3 smoothing (padding 2..64 each way).
  void FilterMiddle(int padX, int padY);
  /// GPU removal of isolated extreme points (padding 1..64, radius up to the padding).
  void FilterSalt(int padX, int padY, int radius);
  bool IsSupportCUDA();

 private:
  struct MatrixRelease {
    void operator()(CvMat* matrix) const;
  };
  using Matrix = std::unique_ptr<CvMat, MatrixRelease>;
  enum class CopyKind { None, Signed16, Unsigned16, Float };

  bool CanDoGPU();
  int cudaDeviceInit();
  int findCudaDevice(int* device);
  int getMaxGflopsDeviceId();
  int _ConvertSMVer2Cores(int major, int minor);

  void ChooseDevice();
  void CopyInput(const void* pixels, CopyKind kind, std::size_t elementSize);
  void RebuildWorkBuffer();
  std::size_t PixelCount() const;
  template <typename Filter>
  void FilterThroughMatrix(Filter filter);

  Matrix workMatrix_;
  std::unique_ptr<float[]> workBuffer_;
  std::unique_ptr<unsigned char[]> inputCopy_;
  int type_ = kSigned16;
  int width_ = 0;
  int height_ = 0;
  bool cudaFlag_ = false;
  int deviceId_ = -1;
  CopyKind copyKind_ = CopyKind::None;
  std::size_t copyPixels_ = 0;  ///< pixels in the input copy
  std::size_t workPixels_ = 0;  ///< floats in the work buffer
};
