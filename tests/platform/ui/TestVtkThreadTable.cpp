// VTK's std::thread backend gets its thread count once; the backend that does the work stays.
#include <gtest/gtest.h>

#include <string>

#include <SMP/Common/vtkSMPToolsAPI.h>
#include <vtkFloatArray.h>
#include <vtkNew.h>

#include "platform/core/Threads.h"
#include "platform/ui/VtkThreadTable.h"

namespace {

TEST(VtkThreadTable, StdThreadCountIsSetAndTheActiveBackendStays) {
  auto& smp = vtk::detail::smp::vtkSMPToolsAPI::GetInstance();
  const std::string before = smp.GetBackend();
  plat::SetVtkThreadTableSize();
  EXPECT_EQ(before, smp.GetBackend());
  // Left at the default: the active backend was not pinned to a count of its own.
  EXPECT_EQ(0, smp.GetInternalDesiredNumberOfThread());
  EXPECT_EQ(plat::UsableCpuCount(), vtk::detail::smp::GetNumberOfThreadsSTDThread());

  // A range over a thread-local value still computes on the active backend.
  vtkNew<vtkFloatArray> values;
  values->SetNumberOfTuples(100000);
  for (vtkIdType i = 0; i < values->GetNumberOfTuples(); ++i)
    values->SetValue(i, static_cast<float>(i % 1000) - 500);
  double range[2];
  values->GetRange(range);
  EXPECT_EQ(-500, range[0]);
  EXPECT_EQ(499, range[1]);
}

}  // namespace
