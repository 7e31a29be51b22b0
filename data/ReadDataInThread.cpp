#include "data/ReadDataInThread.h"

#include <string>

#include "basics/StudyInfo.h"
#include "data/CurrentVolume.h"
#include "data/DataReadJob.h"
#include "data/SeriesOrder.h"
#include "data/SeriesReadError.h"
#include "data/SliceReader.h"
#include "data/VolumeScalarType.h"
#include "data/VolumeMemory.h"
#include "data/vtkZeDirectory.h"
#include "data/XImageSliceSharpener.h"
#include "platform/core/MessageBus.h"
#include "platform/core/Paths.h"
#include "platform/core/PrivateMessages.h"
#include "platform/core/Trace.h"

#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkPointData.h>
#include <vtkNew.h>

namespace zect::zd {
namespace {

// POST_PORCESS_DCM values that sharpen a CT volume.
bool SharpensVolume(int setting) { return setting == 1 || setting == 3; }

// Each slice goes to the sharpener in the volume's own form.
void SharpenVolume(vtkImageData* volume, const SliceSharpener& sharpen) {
  int dims[3];
  volume->GetDimensions(dims);
  if (dims[2] <= 1 || !sharpen) return;
  const std::size_t sliceValues = static_cast<std::size_t>(dims[0]) * dims[1];
  const bool sharpened =
      volumetype::WithVolumeType(volume->GetScalarType(), [&]<typename T>(std::type_identity<T>) {
        auto* scalars = static_cast<T*>(volume->GetScalarPointer());
        for (int z = 0; z < dims[2]; ++z)
          sharpen(SlicePixels(scalars + z * sliceValues), dims[0], dims[1]);
      });
  if (sharpened) volume->GetPointData()->GetScalars()->Modified();  // the kept range is gone
}

// Reads the listed folder; 0 or a SeriesReadError code.
int ReadListedFolder(vtkZeDirectory* lister, const std::wstring& folder, DataReadJob& job,
                     unsigned char& partialFlag, std::wstring& firstFilePath) {
  if (lister->GetNumberOfFiles() < 1) return kReadListingEmpty;
  std::vector<int> order;
  // The slice reading takes the files the series reading loaded: each is parsed once.
  LoadedSeriesFiles loaded;
  if (int result = ReadDicomSeries(lister, folder, order, &job.Cancelled, &loaded);
      result != kReadOk)
    return result;
  if (order.empty()) return kReadOrderEmpty;
  firstFilePath = folder + plat::WidePath(lister->GetFile(order.front()));
  SetCurrentVolume(nullptr);  // holders of the previous volume keep their own reference
  void* firstScalar = nullptr;
  const int result = ReadDicomSlices(lister, folder, &firstScalar, order, partialFlag,
                                     job.MainWindow, UM_LOAD_PROGRESS, &job.Cancelled, &loaded);
  if (result == kReadOk)
    if (vtkSmartPointer<vtkImageData> volume = GetCurrentVolume()) volume->Modified();
  return result;
}

std::wstring DataClassFor(int dataKind, bool partial) {
  if (dataKind == kDataKindCT) return partial ? L"PART_CT" : L"CT";
  if (dataKind == kDataKindCephalometric) return L"CEPH";
  return L"PAN";
}

}  // namespace

int ReadDataInThread(DataReadJob& job) {
  plat::OutputDebugStringW(L"线程：ReadDataInThread（）开始读数据！");
  job.CephImageFilePath.clear();
  job.FirstSeriesFilePath.clear();
  job.DataClassText.clear();
  const std::wstring folder = WithFinalSeparator(job.ReadFolderPath);

  vtkNew<vtkZeDirectory> lister;
  if (!lister->Open(plat::NativePath(folder).c_str())) {
    plat::PostMessage(job.MainWindow, UM_DATA_DIR_FAILED, 0, 0);
    plat::OutputDebugStringW(L"线程：ReadDataInThread（）读数据异常返回！");
    return kReadFolderNotListed;
  }
  if (job.Splash) {
    job.Splash->Create();
    job.Splash->SetText(L"Reading data, please waiting ...");
  }
  unsigned char partialFlag = 0;
  std::wstring firstFilePath;
  const int result = ReadListedFolder(lister, folder, job, partialFlag, firstFilePath);
  DropPreparedVolumeMemory();  // memory made ready for a volume this read did not make
  if (job.Splash) job.Splash->Hide();

  if (result == kReadCancelled || (result != kReadOk && job.Cancelled.load())) {
    // The window is going away: it wants no message, and the process no fatal box.
    job.CephImageFilePath.clear();
    job.FirstSeriesFilePath.clear();
    job.DataClassText.clear();
    plat::OutputDebugStringW(L"线程：ReadDataInThread（）读数据取消！");
    if (job.Splash) job.Splash->Destroy();
    return kReadCancelled;
  }
  if (result != kReadOk) {
    job.CephImageFilePath.clear();
    job.FirstSeriesFilePath.clear();
    job.DataClassText.clear();
    plat::PostMessage(job.MainWindow, UM_DATA_READ_FAILED, 0, 0);
    plat::OutputDebugStringW(L"线程：ReadDataInThread（）读数据异常返回！");
    // Which step refused the folder, so a failed start can be told from its trace alone.
    plat::OutputDebugStringW(L"ReadDataInThread: read result " + std::to_wstring(result) +
                             L" for " + folder);
    if (job.Splash) job.Splash->Destroy();
    return 1;
  }

  job.FirstSeriesFilePath = firstFilePath;
  job.DataClassText = DataClassFor(StudyInfo.DataKind, partialFlag != 0);
  if (StudyInfo.DataKind == kDataKindCephalometric) job.CephImageFilePath = job.FirstSeriesFilePath;

  vtkSmartPointer<vtkImageData> volume = GetCurrentVolume();
  if (StudyInfo.Settings.POST_PORCESS_DCM != 0 &&
      SharpensVolume(StudyInfo.Settings.POST_PORCESS_DCM))
    SharpenVolume(volume, job.SharpenSlice ? job.SharpenSlice : MakeXImageSliceSharpener());

  plat::OutputDebugStringW(L"线程：ReadDataInThread（）读数据正常！");
  const WPARAM volumeParam = VolumeToMessageParam(volume);
  const bool posted = plat::PostMessage(job.MainWindow, UM_DATA_LOADED, volumeParam, 0);
  if (!posted) ReleaseMessageVolume(volumeParam);
  if (job.Splash) job.Splash->Destroy();
  return posted ? 1 : 0;
}

}  // namespace zect::zd
