/*
 * Fills in what a surface dialog's caller left open: an empty function gets a default that asks
 * through a real dialog, and one already set is kept, so a caller may replace just one.
 */
#include "implant/ui/SurfaceDialogLinks.h"

#include <QPointer>

#include <optional>

#include "basics/ui/FileDialogs.h"
#include "implant/ui/CSTLRenameDlg.h"
#include "platform/core/TextCodec.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WindowBase.h"

namespace {
constexpr wchar_t kStlFilter[] = L"STL Files (*.stl)|*.stl|";
}

SurfaceDialogLinks SurfaceDialogLinks::WithDefaults(SurfaceDialogLinks links,
                                                    plat::WindowBase* owner) {
  // The QPointer turns null if the parent widget is deleted. message and askName use owner itself,
  // which has to live as long as they may be called.
  QPointer<QWidget> parent = owner ? owner->GetWidget() : nullptr;
  if (!links.chooseFile)
    links.chooseFile = [parent](bool save, const std::wstring& proposed) {
      // A name typed without an extension is saved as an STL file.
      const std::optional<std::wstring> path =
          save ? AskSaveFile(parent, kStlFilter, L".stl", proposed + L".stl")
               : AskOpenFile(parent, kStlFilter);
      return path ? plat::WideToUtf8(*path) : std::string();
    };
  if (!links.message)
    links.message = [owner](const std::wstring& text) {
      plat::MessageBox(owner ? owner->GetSafeHwnd() : 0, text, L"Tolvane", MB_OK);
    };
  if (!links.askName)
    links.askName = [owner]() -> std::optional<std::wstring> {
      CSTLRenameDlg dialog(owner);
      if (dialog.DoModal() != IDOK) return std::nullopt;
      return dialog.Name();
    };
  return links;
}
