#include "platform/ui/VtkThreadTable.h"

// vtkSMPTools.h does not compile as C++20 in VTK 9.1, and its Initialize sets only the active
// backend: the std::thread backend's own Initialize keeps the count for its thread-local tables
// and touches nothing else (no thread pool, no other backend).
#include <SMP/Common/vtkSMPToolsImpl.h>

#include "platform/core/Threads.h"

namespace plat {

void SetVtkThreadTableSize() {
  vtk::detail::smp::vtkSMPToolsImpl<vtk::detail::smp::BackendType::STDThread> stdThreads;
  stdThreads.Initialize(UsableCpuCount());
}

}  // namespace plat
