#pragma once
// The user-facing services a project save or load needs, implemented by the main window.
#include <string>

class SolutionUi {
 public:
  virtual ~SolutionUi() = default;
  /// The language text of a key of section "String" (LoadLangString).
  virtual std::wstring LangText(const char* key) = 0;
  /// Shows the splash window with a text; HideProgress closes it.
  virtual void ShowProgress(const std::wstring& text) = 0;
  virtual void HideProgress() = 0;
  /// A message box with an OK button on the main window.
  virtual void ShowMessage(const std::wstring& text) = 0;
  /// UM_NERVES_CHANGED (viewId, 0) and UM_IMPLANTS_CHANGED (0, 0) to the main window.
  virtual void NotifyNervesChanged(int viewId) = 0;
  virtual void NotifyImplantsChanged() = 0;
};
