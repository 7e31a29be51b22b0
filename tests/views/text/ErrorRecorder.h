/*
 * Listens to one VTK object from construction to destruction and stores each error or warning
 * text, which Saw then searches by substring. While it listens, VTK hands these texts to the
 * observer instead of its output window.
 */
#pragma once
// Collects the texts of VTK errors and warnings an object reports.
#include <string>
#include <vector>

#include "vtkCallbackCommand.h"
#include "vtkCommand.h"
#include "vtkNew.h"
#include "vtkObject.h"

class ErrorRecorder {
 public:
  explicit ErrorRecorder(vtkObject* watched) : Watched(watched) {
    this->Callback->SetClientData(this);
    this->Callback->SetCallback([](vtkObject*, unsigned long, void* client, void* call) {
      static_cast<ErrorRecorder*>(client)->Messages.emplace_back(
          call ? static_cast<const char*>(call) : "");
    });
    this->ErrorTag = watched->AddObserver(vtkCommand::ErrorEvent, this->Callback);
    this->WarningTag = watched->AddObserver(vtkCommand::WarningEvent, this->Callback);
  }
  // The watched object is held by a plain pointer, so it must still be alive here.
  ~ErrorRecorder() {
    this->Watched->RemoveObserver(this->ErrorTag);
    this->Watched->RemoveObserver(this->WarningTag);
  }
  // The callback keeps this object's address, and a copy would remove the same observers again.
  ErrorRecorder(const ErrorRecorder&) = delete;
  ErrorRecorder& operator=(const ErrorRecorder&) = delete;

  bool Saw(const std::string& text) const {
    for (const auto& message : this->Messages) {
      if (message.find(text) != std::string::npos) {
        return true;
      }
    }
    return false;
  }

  std::vector<std::string> Messages;

 private:
  vtkObject* Watched;
  vtkNew<vtkCallbackCommand> Callback;
  unsigned long ErrorTag = 0;
  unsigned long WarningTag = 0;
};
