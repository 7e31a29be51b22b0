#pragma once
// Choosing the CUDA device for the image filter class through the CUDA driver,
// which is opened at run time (no driver, a stub driver or no device: no device).
// Driver errors are reported on stderr with the driver's name of the code and mean
// "no device"; they never end the process.
#include <cstdint>

namespace zect::ximage {

/// The driver functions the choice uses; results are CUresult codes (0 success).
struct CudaDriverTable {
  int (*cuInit)(unsigned int flags) = nullptr;
  int (*cuDeviceGetCount)(int* count) = nullptr;
  int (*cuDeviceGet)(int* device, int ordinal) = nullptr;
  int (*cuDeviceGetName)(char* name, int length, int device) = nullptr;
  int (*cuDeviceGetAttribute)(int* value, int attribute, int device) = nullptr;
};

/// Attribute numbers of cuDeviceGetAttribute the choice reads.
enum CudaDeviceAttribute : int {
  kCudaClockRateKHz = 13,
  kCudaMultiprocessorCount = 16,
  kCudaComputeMajor = 75,
  kCudaComputeMinor = 76,
};

/// The process's driver ("libcuda.so.1"), opened once; null when it is missing or
/// lacks one of the functions.
const CudaDriverTable* SystemCudaDriver();

/// The driver interface's name of a result code ("CUDA_ERROR_NO_DEVICE (no
/// CUDA-capable devices were detected)" for 100), "CUDA_ERROR not found!" otherwise.
const char* CudaDriverErrorName(int code);

/// Cores per multiprocessor of a compute capability; an unknown one prints the
/// "MapSMtoCores ..." line to stdout and counts 192.
int ConvertSMVer2Cores(int major, int minor);

/// cuInit and the device count; 0 when the driver is null, cuInit fails or on a
/// driver error.
int CudaDeviceCount(const CudaDriverTable* driver);

/// The device with the largest multiprocessors x cores x clock among those of the
/// newest major version (any version when that is 2 or less); -1 on a driver error.
int MaxGflopsDeviceId(const CudaDriverTable& driver);

/// The chosen device number and its driver handle, after printing "> Using CUDA
/// Device [n]: name" to stdout; device -1 when there is none or on a driver error.
struct CudaDeviceChoice {
  int device = -1;
  int handle = 0;
};
CudaDeviceChoice FindCudaDevice(const CudaDriverTable& driver);

}  // namespace zect::ximage
