/*
 * Chooses the fastest CUDA device through driver functions looked up at run time, so the program
 * also starts on a machine without the driver. SystemCudaDriver fills the function table once per
 * process, and CudaDeviceCount and FindCudaDevice work on the table they are given. FindCudaDevice
 * lets MaxGflopsDeviceId rank the devices, which also runs cuInit as the driver requires before
 * its other functions, and then asks for the winner's handle and name. Driver results other than
 * cuInit's pass through Checked, which turns a failure into a message and false, so a caller can
 * simply stop.
 */
#include "data/ximage/CudaDeviceChoice.h"

#include <dlfcn.h>

#include <cstdio>

namespace zect::ximage {
namespace {

struct ErrorName {
  int code;
  const char* name;
};

constexpr ErrorName kErrorNames[] = {
    {0, "CUDA_SUCCESS"},
    {1, "CUDA_ERROR_INVALID_VALUE"},
    {2, "CUDA_ERROR_OUT_OF_MEMORY"},
    {3, "CUDA_ERROR_NOT_INITIALIZED"},
    {4, "CUDA_ERROR_DEINITIALIZED"},
    {5, "CUDA_ERROR_PROFILER_DISABLED"},
    {6, "CUDA_ERROR_PROFILER_NOT_INITIALIZED"},
    {7, "CUDA_ERROR_PROFILER_ALREADY_STARTED"},
    {8, "CUDA_ERROR_PROFILER_ALREADY_STOPPED"},
    {100, "CUDA_ERROR_NO_DEVICE (no CUDA-capable devices were detected)"},
    {101, "CUDA_ERROR_INVALID_DEVICE (device specified is not a valid CUDA device)"},
    {200, "CUDA_ERROR_INVALID_IMAGE"},
    {201, "CUDA_ERROR_INVALID_CONTEXT"},
    {202, "CUDA_ERROR_CONTEXT_ALREADY_CURRENT"},
    {205, "CUDA_ERROR_MAP_FAILED"},
    {206, "CUDA_ERROR_UNMAP_FAILED"},
    {207, "CUDA_ERROR_ARRAY_IS_MAPPED"},
    {208, "CUDA_ERROR_ALREADY_MAPPED"},
    {209, "CUDA_ERROR_NO_BINARY_FOR_GPU"},
    {210, "CUDA_ERROR_ALREADY_ACQUIRED"},
    {211, "CUDA_ERROR_NOT_MAPPED"},
    {212, "CUDA_ERROR_NOT_MAPPED_AS_ARRAY"},
    {213, "CUDA_ERROR_NOT_MAPPED_AS_POINTER"},
    {214, "CUDA_ERROR_ECC_UNCORRECTABLE"},
    {215, "CUDA_ERROR_UNSUPPORTED_LIMIT"},
    {216, "CUDA_ERROR_CONTEXT_ALREADY_IN_USE"},
    {300, "CUDA_ERROR_INVALID_SOURCE"},
    {301, "CUDA_ERROR_FILE_NOT_FOUND"},
    {302, "CUDA_ERROR_SHARED_OBJECT_SYMBOL_NOT_FOUND"},
    {303, "CUDA_ERROR_SHARED_OBJECT_INIT_FAILED"},
    {304, "CUDA_ERROR_OPERATING_SYSTEM"},
    {400, "CUDA_ERROR_INVALID_HANDLE"},
    {500, "CUDA_ERROR_NOT_FOUND"},
    {600, "CUDA_ERROR_NOT_READY"},
    {700, "CUDA_ERROR_ILLEGAL_ADDRESS"},
    {701, "CUDA_ERROR_LAUNCH_OUT_OF_RESOURCES"},
    {702, "CUDA_ERROR_LAUNCH_TIMEOUT"},
    {703, "CUDA_ERROR_LAUNCH_INCOMPATIBLE_TEXTURING"},
    {704, "CUDA_ERROR_PEER_ACCESS_ALREADY_ENABLED"},
    {705, "CUDA_ERROR_PEER_ACCESS_NOT_ENABLED"},
    {708, "CUDA_ERROR_PRIMARY_CONTEXT_ACTIVE"},
    {709, "CUDA_ERROR_CONTEXT_IS_DESTROYED"},
    {710, "CUDA_ERROR_ASSERT"},
    {999, "CUDA_ERROR_UNKNOWN"},
};

// Reports a driver error; the caller then treats the device as absent.
bool Checked(int result, int line) {
  if (result == 0) return true;
  std::fprintf(stderr,
               "checkCudaErrors() Driver API error = %04d \"%s\" from file <%s>, line %i.\n",
               result, CudaDriverErrorName(result), "CZEXImageBase.cpp", line);
  std::fflush(stderr);
  return false;
}
// A macro, because __LINE__ has to expand at the call: inside Checked it would give the same line
// for every error.
#define CHECK_CUDA(call) Checked((call), __LINE__)

// The function pointer type is deduced from the table member passed in, so the cast matches the
// signature declared there. False when the library has no such symbol.
template <typename Function>
bool Resolve(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

struct ComputeCapability {
  int major = 0, minor = 0;
};

// The minor number is not read once the major one has failed, so after false the capability may be
// half filled and must not be used.
bool QueryCapability(const CudaDriverTable& driver, int device, ComputeCapability& capability) {
  return CHECK_CUDA(driver.cuDeviceGetAttribute(&capability.major, kCudaComputeMajor, device)) &&
         CHECK_CUDA(driver.cuDeviceGetAttribute(&capability.minor, kCudaComputeMinor, device));
}

}  // namespace

const CudaDriverTable* SystemCudaDriver() {
  // A static local is initialised once, even with several threads calling. A failure is kept too:
  // a driver installed later is not seen until the process restarts.
  static const CudaDriverTable* const driver = []() -> const CudaDriverTable* {
    // Kept open for the life of the process, as the runtime keeps it.
    void* library = dlopen("libcuda.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!library) return nullptr;
    // Static, because its address outlives the lambda. If a symbol is missing the table stays
    // partly filled, but null is returned and no caller sees it.
    static CudaDriverTable table;
    if (!Resolve(library, "cuInit", table.cuInit) ||
        !Resolve(library, "cuDeviceGetCount", table.cuDeviceGetCount) ||
        !Resolve(library, "cuDeviceGet", table.cuDeviceGet) ||
        !Resolve(library, "cuDeviceGetName", table.cuDeviceGetName) ||
        !Resolve(library, "cuDeviceGetAttribute", table.cuDeviceGetAttribute))
      return nullptr;
    return &table;
  }();
  return driver;
}

const char* CudaDriverErrorName(int code) {
  for (const ErrorName& entry : kErrorNames)
    if (entry.code == code) return entry.name;
  return "CUDA_ERROR not found!";
}

int ConvertSMVer2Cores(int major, int minor) {
  // The version packs major and minor into one hexadecimal number: 2.1 gives (2 << 4) + 1 = 0x21
  // and so 48 cores, 3.5 gives 0x35 and so 192.
  struct {
    int version, cores;
  } constexpr kCores[] = {{0x10, 8},  {0x11, 8},  {0x12, 8},   {0x13, 8},
                          {0x20, 32}, {0x21, 48}, {0x30, 192}, {0x35, 192}};
  for (const auto& entry : kCores)
    if (entry.version == (major << 4) + minor) return entry.cores;
  constexpr int kDefaultCores = 192;
  std::printf("MapSMtoCores for SM %d.%d is undefined.  Default to use %d Cores/SM\n", major, minor,
              kDefaultCores);
  std::fflush(stdout);
  return kDefaultCores;
}

int CudaDeviceCount(const CudaDriverTable* driver) {
  if (!driver || driver->cuInit(0) != 0) return 0;  // no driver or a stub: no device
  int count = 0;
  if (!CHECK_CUDA(driver->cuDeviceGetCount(&count))) return 0;
  return count > 0 ? count : 0;
}

// Works in two passes: the first finds the newest major version, the second ranks the devices by
// speed. The newest version must be known before the first device can be judged.
int MaxGflopsDeviceId(const CudaDriverTable& driver) {
  if (driver.cuInit(0) != 0) return -1;
  int count = 0;
  if (!CHECK_CUDA(driver.cuDeviceGetCount(&count))) return -1;
  int bestMajor = 0;
  for (int device = 0; device < count; ++device) {
    ComputeCapability capability;
    if (!QueryCapability(driver, device, capability)) return -1;
    // A major version of 9999 is left out here, so such a device cannot become the newest
    // generation and shut out the others.
    if (capability.major > 0 && capability.major < 9999 && capability.major > bestMajor)
      bestMajor = capability.major;
  }
  // Without a device the result is 0, not -1; FindCudaDevice then gets its error from cuDeviceGet
  // and returns no device.
  if (count <= 0) return 0;
  int best = 0;
  std::int64_t bestPerformance = 0;  // can exceed 32 bits on large devices
  for (int device = 0; device < count; ++device) {
    int multiprocessors = 0, clockKHz = 0;
    ComputeCapability capability;
    if (!CHECK_CUDA(
            driver.cuDeviceGetAttribute(&multiprocessors, kCudaMultiprocessorCount, device)) ||
        !CHECK_CUDA(driver.cuDeviceGetAttribute(&clockKHz, kCudaClockRateKHz, device)) ||
        !QueryCapability(driver, device, capability))
      return -1;
    const int cores = capability.major == 9999 && capability.minor == 9999
                          ? 1
                          : ConvertSMVer2Cores(capability.major, capability.minor);
    // The first factor is widened before multiplying: 16 multiprocessors x 192 cores x 1000000 kHz
    // is 3072000000, already past the 32-bit limit of 2147483647.
    const std::int64_t performance = std::int64_t{multiprocessors} * cores * clockKHz;
    // Strictly greater, so the lower device number wins a tie. With versions 2 and 3 present, a
    // version 2 device is passed over even if its product is larger.
    if (performance > bestPerformance && (bestMajor <= 2 || capability.major == bestMajor)) {
      best = device;
      bestPerformance = performance;
    }
  }
  return best;
}

CudaDeviceChoice FindCudaDevice(const CudaDriverTable& driver) {
  CudaDeviceChoice choice;
  const int device = MaxGflopsDeviceId(driver);
  if (device < 0) return choice;
  int handle = 0;
  char name[100] = {};
  if (!CHECK_CUDA(driver.cuDeviceGet(&handle, device)) ||
      !CHECK_CUDA(driver.cuDeviceGetName(name, sizeof name, handle)))
    return choice;
  std::printf("> Using CUDA Device [%d]: %s\n", device, name);
  std::fflush(stdout);
  choice.device = device;
  choice.handle = handle;
  return choice;
}

}  // namespace zect::ximage
