#pragma once
// The process-wide VTK output window: every VTK error, warning and text is appended and
// flushed at once to "err.log" beside the executable (the file grows across runs), and an
// error or warning of the GPU volume mapper posts UM_GPU_MEMORY_FAILED to the main window.
// Each view window makes one and installs it; the last one installed is active.
//
// The log does not find the main window itself: whoever creates it must hand it the main
// window's handle with SetMainWindow (the view window passes the application's main
// window); until then a GPU failure is only written to the log.
#include <vtkFileOutputWindow.h>

#include <atomic>
#include <mutex>
#include <string>

#include "platform/core/WinTypes.h"

class vtkCallbackCommand;

class vtkZeErrorLogWindow : public vtkFileOutputWindow {
 public:
  static vtkZeErrorLogWindow* New();
  vtkTypeMacro(vtkZeErrorLogWindow, vtkFileOutputWindow);

  /// The log file: the executable's folder + "err.log".
  static std::wstring DefaultLogPath();

  /// The receiver of UM_GPU_MEMORY_FAILED (0: none, the default). May be set while other
  /// threads report messages.
  void SetMainWindow(HWND window) { MainWindow.store(window); }
  HWND GetMainWindow() const { return MainWindow.load(); }

  /// Makes this the output window of the process.
  void Install();

  /// Appends one message; safe when several threads report at once: each message, with the
  /// events it raises on this object, is handled whole before the next.
  void DisplayText(const char* text) override;
  void DisplayErrorText(const char* text) override;
  void DisplayWarningText(const char* text) override;
  void DisplayGenericWarningText(const char* text) override;
  void DisplayDebugText(const char* text) override;

 protected:
  vtkZeErrorLogWindow();
  ~vtkZeErrorLogWindow() override;

 private:
  static void OnVtkOutputMessage(vtkObject* caller, unsigned long eventId, void* clientData,
                                 void* callData);

  std::atomic<HWND> MainWindow{0};
  std::recursive_mutex WriteMutex;  ///< the Display*Text calls DisplayText under it

 public:
  vtkZeErrorLogWindow(const vtkZeErrorLogWindow&) = delete;
  void operator=(const vtkZeErrorLogWindow&) = delete;
};
