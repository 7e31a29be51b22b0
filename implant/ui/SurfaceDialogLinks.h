#pragma once
// What the surface-object dialogs ask of the user beyond their own controls: file names,
// message boxes and a new name. Tests replace them; the defaults are Qt's file dialogs,
// plat::MessageBox with the application's title and the rename dialog.
#include <functional>
#include <optional>
#include <string>

#include "platform/core/WinTypes.h"

namespace plat {
class WindowBase;
}

struct SurfaceDialogLinks {
  /// Receives UM_STL_OBJECT_CHANGED (index, 1 added / 0 removed / 2 refreshed).
  HWND mainWindow = 0;
  /// A path (UTF-8) for opening (save false) or saving under the proposed name; empty: cancelled.
  std::function<std::string(bool save, const std::wstring& proposed)> chooseFile;
  /// Shows text in an OK box.
  std::function<void(const std::wstring& text)> message;
  /// Asks for a new name; nothing when cancelled.
  std::function<std::optional<std::wstring>()> askName;

  /// The links with every empty function filled with its default, owned by owner.
  static SurfaceDialogLinks WithDefaults(SurfaceDialogLinks links, plat::WindowBase* owner);
};
