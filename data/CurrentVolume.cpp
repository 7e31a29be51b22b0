/*
 * Keeps one shared volume behind a mutex and turns references to it into message parameters and
 * back, with the count balanced across a post.
 */
#include "data/CurrentVolume.h"

#include <vtkImageData.h>

#include "platform/core/MessagePayloads.h"
#include "platform/core/PrivateMessages.h"

#include <mutex>

namespace zect::zd {
namespace {
std::mutex volumeMutex;
// Callers must hold volumeMutex, as this hands out the shared pointer itself.
vtkSmartPointer<vtkImageData>& StoredVolume() {
  static vtkSmartPointer<vtkImageData> volume;
  return volume;
}
}  // namespace

vtkSmartPointer<vtkImageData> GetCurrentVolume() {
  std::lock_guard<std::mutex> lock(volumeMutex);
  return StoredVolume();
}

void SetCurrentVolume(vtkImageData* volume) {
  // Locals die in reverse order, so the old volume goes after the unlock and freeing it does not
  // block readers.
  vtkSmartPointer<vtkImageData> previous;  // released outside the lock
  std::lock_guard<std::mutex> lock(volumeMutex);
  previous = StoredVolume();
  StoredVolume() = volume;
}

WPARAM VolumeToMessageParam(vtkImageData* volume) {
  // Any end of UM_DATA_LOADED that does not take the reference drops it.
  static const bool registered = plat::RegisterPayloadMessage(UM_DATA_LOADED, &ReleaseMessageVolume);
  (void)registered;
  if (!volume) return 0;
  volume->Register(nullptr);
  return reinterpret_cast<WPARAM>(volume);
}

vtkSmartPointer<vtkImageData> VolumeFromMessageParam(WPARAM param) {
  // Take adds no reference, so a second call with the same parameter would drop one too many.
  return vtkSmartPointer<vtkImageData>::Take(reinterpret_cast<vtkImageData*>(param));
}

void ReleaseMessageVolume(WPARAM param) {
  if (param) reinterpret_cast<vtkImageData*>(param)->UnRegister(nullptr);
}

}  // namespace zect::zd
