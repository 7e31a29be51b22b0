/*
 * Logs VTK's messages to a file and notifies the main window when one reports a GPU failure. The
 * constructor sets up the file and observes the object's own error and warning events; Install
 * then makes it VTK's global output window. The display overrides share one lock around the
 * superclass call, during which OnVtkOutputMessage can run.
 */
#include "views/vtkZeErrorLogWindow.h"

#include <vtkCallbackCommand.h>
#include <vtkCommand.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>

#include "basics/AppPaths.h"
#include "platform/core/MessageBus.h"
#include "platform/core/Paths.h"
#include "platform/core/PrivateMessages.h"
#include "views/GpuFailureText.h"

vtkStandardNewMacro(vtkZeErrorLogWindow);

vtkZeErrorLogWindow::vtkZeErrorLogWindow() {
  this->SetFileName(plat::NativePath(DefaultLogPath()).c_str());
  this->PromptUserOn();
  // Flushing after each message keeps the last ones on disk if the process dies; appending
  // preserves the text of earlier runs.
  this->FlushOn();
  this->AppendOn();

  vtkNew<vtkCallbackCommand> observer;
  observer->SetCallback(&vtkZeErrorLogWindow::OnVtkOutputMessage);
  observer->SetClientData(this);
  this->AddObserver(vtkCommand::ErrorEvent, observer, 0.0f);
  this->AddObserver(vtkCommand::WarningEvent, observer, 0.0f);
}

vtkZeErrorLogWindow::~vtkZeErrorLogWindow() = default;

std::wstring vtkZeErrorLogWindow::DefaultLogPath() {
  // The name is joined on directly, so the folder must end with a separator.
  return AppPaths::ExecutableFolder() + L"err.log";
}

void vtkZeErrorLogWindow::Install() { vtkOutputWindow::SetInstance(this); }

// VTK's output window raises its events and writes without a lock of its own: worker
// threads reporting at once corrupted its observer list.
void vtkZeErrorLogWindow::DisplayText(const char* text) {
  // The mutex is recursive because VTK's error and warning functions can pass their text on to
  // DisplayText on the same thread, which would deadlock on a plain mutex.
  std::lock_guard<std::recursive_mutex> lock(this->WriteMutex);
  this->Superclass::DisplayText(text);
}

void vtkZeErrorLogWindow::DisplayErrorText(const char* text) {
  std::lock_guard<std::recursive_mutex> lock(this->WriteMutex);
  this->Superclass::DisplayErrorText(text);
}

void vtkZeErrorLogWindow::DisplayWarningText(const char* text) {
  std::lock_guard<std::recursive_mutex> lock(this->WriteMutex);
  this->Superclass::DisplayWarningText(text);
}

void vtkZeErrorLogWindow::DisplayGenericWarningText(const char* text) {
  std::lock_guard<std::recursive_mutex> lock(this->WriteMutex);
  this->Superclass::DisplayGenericWarningText(text);
}

void vtkZeErrorLogWindow::DisplayDebugText(const char* text) {
  std::lock_guard<std::recursive_mutex> lock(this->WriteMutex);
  this->Superclass::DisplayDebugText(text);
}

void vtkZeErrorLogWindow::OnVtkOutputMessage(vtkObject*, unsigned long, void* clientData,
                                             void* callData) {
  const auto* window = static_cast<vtkZeErrorLogWindow*>(clientData);
  const char* text = static_cast<const char*>(callData);
  // The text is already in the log; posting is safe from any thread.
  const HWND mainWindow = window->GetMainWindow();
  if (text && mainWindow && IsGpuFailureText(text)) {
    // Posting returns without waiting for the main window, which matters because the write lock
    // may be held here.
    plat::PostMessage(mainWindow, UM_GPU_MEMORY_FAILED, 0, 0);
  }
}
