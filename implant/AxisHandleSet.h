#pragma once
// The three rotation rings and three translation arrows that turn and move one object in the
// 3D view, one pair per axis, coloured per axis (orange-red, blue, yellow; green while dragged).
// The planted implants and the occlusion jaw each own a set; OwnerKind tells whose handles an
// event comes from.
#include <array>

#include <vtkSmartPointer.h>

class vtkCallbackCommand;
class vtkProperty;
class vtkRenderWindowInteractor;
class vtkZeRotationRepresentation;
class vtkZeRotationWidget;
class vtkZeTranslationRepresentation;
class vtkZeTranslationWidget;

struct AxisHandleSet {
  AxisHandleSet();
  ~AxisHandleSet();

  /// Hands the six handles to an owner: owner marks, each widget with its representation,
  /// only the owner's command observing InteractionEvent and EndInteractionEvent, the given
  /// priority; with an interactor they are enabled.
  void Attach(int ownerKind, void* owner, vtkCallbackCommand* rotation,
              vtkCallbackCommand* translation, float priority,
              vtkRenderWindowInteractor* interactor);
  /// Enables or disables the widgets that have an interactor.
  void SetEnabled(bool enabled);

  std::array<vtkSmartPointer<vtkZeRotationWidget>, 3> RotationWidgets;
  std::array<vtkSmartPointer<vtkZeRotationRepresentation>, 3> RotationReps;
  std::array<vtkSmartPointer<vtkZeTranslationWidget>, 3> TranslationWidgets;
  std::array<vtkSmartPointer<vtkZeTranslationRepresentation>, 3> TranslationReps;
  std::array<vtkSmartPointer<vtkProperty>, 3> HandleProperties;
  std::array<vtkSmartPointer<vtkProperty>, 3> SelectedHandleProperties;
};
