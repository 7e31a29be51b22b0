#pragma once
// Passes modifications of a text box's actor and text property to its representation.
#include "vtkCommand.h"

class vtkZeTextRepresentation;

class vtkZeTextRepresentationObserver : public vtkCommand {
 public:
  static vtkZeTextRepresentationObserver* New() { return new vtkZeTextRepresentationObserver; }

  /// The representation told about changes; not owned, cleared by its destructor.
  void SetTarget(vtkZeTextRepresentation* target) { this->Target = target; }

  void Execute(vtkObject* caller, unsigned long event, void* callData) override;

 protected:
  vtkZeTextRepresentationObserver() = default;

  vtkZeTextRepresentation* Target = nullptr;
};
