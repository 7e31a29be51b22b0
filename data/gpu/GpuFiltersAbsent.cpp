// Stand-ins used when the build found no nvcc: there are no kernels to run, so the
// image filter class never reports a device and these leave every image unchanged.
#include "data/gpu/GpuFilters.h"

namespace zect::gpu {

bool GpuKernelsBuilt() { return false; }
bool GpuSetDevice(int) { return false; }
int SharpenOnGpu(float*, int, int, int, int) { return 0; }
void FilterMiddleOnGpu(float*, int, int, int, int) {}
void SaltFilterOnGpu(float*, int, int, int, int, int) {}

}  // namespace zect::gpu
