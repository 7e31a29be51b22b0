#pragma once
// What the main window hands to ReadDataInThread and gets back from it.
#include "platform/core/WinTypes.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <variant>

namespace zect::zd {

/// The splash window shown while a folder is read; the UI implements it (its
/// calls come from the reading thread), tests plug in a recording one.
class IReadSplash {
 public:
  virtual ~IReadSplash() = default;
  virtual void Create() = 0;  ///< owner: the main window
  virtual void SetText(const std::wstring& text) = 0;
  virtual void Hide() = 0;
  virtual void Destroy() = 0;
};

/// One slice of the volume in the volume's own form: signed or unsigned 16-bit values.
using SlicePixels = std::variant<std::int16_t*, std::uint16_t*>;

/// Sharpens one slice in place (columns x rows values).
using SliceSharpener = std::function<void(SlicePixels slice, int columns, int rows)>;

/// One read. The caller keeps the job alive until the reading thread has ended and
/// reads the results only after the thread's last message (UM_DATA_LOADED or a failure).
struct DataReadJob {
  std::wstring ReadFolderPath;    ///< input: the folder to read
  HWND MainWindow = 0;            ///< receiver of the progress and result messages
  IReadSplash* Splash = nullptr;  ///< optional
  /// Slice sharpening used when POST_PORCESS_DCM asks for it; empty: the CPU
  /// sharpening of the image filter class (one object per read).
  SliceSharpener SharpenSlice;
  /// Set from any thread to end the read between files; a cancelled read posts neither
  /// UM_DATA_LOADED nor a failure message.
  std::atomic<bool> Cancelled{false};
  // Results, as the main window's members:
  std::wstring FirstSeriesFilePath;  ///< the first file of the sorted series
  std::wstring CephImageFilePath;    ///< the same, only for a cephalometric image
  std::wstring DataClassText;        ///< "CT", "PART_CT", "PAN" or "CEPH"
};

}  // namespace zect::zd
