#pragma once
// A text box: a UTF-16 text drawn by a vtkZeTextActorChinese fitted into the box of
// vtkZeBorderRepresentation. The outline shows while the pointer is on the box.
#include <string>

#include "views/text/vtkZeBorderRepresentation.h"
#include "vtkSmartPointer.h"

class vtkTextProperty;
class vtkZeTextActorChinese;
class vtkZeTextRepresentationObserver;

class vtkZeTextRepresentation : public vtkZeBorderRepresentation {
 public:
  static vtkZeTextRepresentation* New();
  vtkTypeMacro(vtkZeTextRepresentation, vtkZeBorderRepresentation);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// Passes text (UTF-16) to the text actor; an error and nothing else without one.
  void SetText(const char16_t* text);
  void SetText(const std::wstring& text);
  /// The text actor's copy of the text; null before the first SetText or without an actor.
  const char16_t* GetText();

  /// The owned actor; callers set its text property (family, bold, italic, size, colour).
  virtual vtkZeTextActorChinese* GetTextActor();

  enum {
    AnyLocation = 0,
    LowerLeftCorner,
    LowerRightCorner,
    LowerCenter,
    UpperLeftCorner,
    UpperRightCorner,
    UpperCenter
  };
  /// On a change stores the location, fits the box to the text, then calls Modified.
  virtual void SetWindowLocation(int location);
  vtkGetMacro(WindowLocation, int);

  /// Calls Modified only when the position changes.
  void SetPosition(double x, double y) override;
  void SetPosition(double p[2]) override { this->SetPosition(p[0], p[1]); }

  /// Canonical size (2, 2).
  void GetSize(double size[2]) override {
    size[0] = 2.0;
    size[1] = 2.0;
  }

  void BuildRepresentation() override;
  void GetActors2D(vtkPropCollection* props) override;
  void ReleaseGraphicsResources(vtkWindow* window) override;
  int RenderOverlay(vtkViewport* viewport) override;
  int RenderOpaqueGeometry(vtkViewport* viewport) override;
  int RenderTranslucentPolygonalGeometry(vtkViewport* viewport) override;
  vtkTypeBool HasTranslucentPolygonalGeometry() override;

  /// Called by the observer.
  void ExecuteTextActorModifiedEvent(vtkObject* caller, unsigned long event, void* data);
  void ExecuteTextPropertyModifiedEvent(vtkObject* caller, unsigned long event, void* data);

 protected:
  vtkZeTextRepresentation();
  ~vtkZeTextRepresentation() override;

  /// Scale mode 1, minimum size (1, 1), line height 1, display-pixel positions, centred,
  /// border alignment; watches the actor and its property.
  virtual void InitializeTextActor();
  /// Outside scale mode 1 and with a renderer: sizes the box to the text measured in the
  /// legacy code page with VTK's own 8-bit fonts, then applies WindowLocation.
  virtual void CheckTextBoundary();
  /// Moves the box to WindowLocation, 0.01 from the viewport's edges.
  virtual void UpdateWindowLocation();

  vtkSmartPointer<vtkZeTextActorChinese> TextActor;
  vtkTextProperty* TextProperty = nullptr;  // the actor's property being watched
  int WindowLocation = AnyLocation;
  vtkSmartPointer<vtkZeTextRepresentationObserver> Observer;

 private:
  vtkZeTextRepresentation(const vtkZeTextRepresentation&) = delete;
  void operator=(const vtkZeTextRepresentation&) = delete;
};
