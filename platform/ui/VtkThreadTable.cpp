#include "platform/ui/VtkThreadTable.h"

#include <string>

// vtkSMPTools.h does not compile as C++20 in VTK 9.1; its static functions only forward here.
#include <SMP/Common/vtkSMPToolsAPI.h>

#include "platform/core/Threads.h"

namespace plat {

void SetVtkThreadTableSize() {
  auto& smp = vtk::detail::smp::vtkSMPToolsAPI::GetInstance();
  const std::string active = smp.GetBackend();
  // Only the active backend takes a thread count: the std::thread one keeps it when left.
  if (active != "STDThread" && !smp.SetBackend("STDThread")) return;
  smp.Initialize(UsableCpuCount());
  if (active == "STDThread") return;
  smp.SetBackend(active.c_str());
  // The active backend is back at its default thread count.
  smp.Initialize(0);
}

}  // namespace plat
