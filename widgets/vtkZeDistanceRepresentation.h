#pragma once
// Abstract two-point distance: two end-point handles cloned from a prototype, the green line
// between them, an optional label handle, the pick tolerance and the label format. Picking
// looks only at the end points' display positions, so point 1 wins when both are in reach.
#include <vtkWidgetRepresentation.h>

class vtkActor;
class vtkHandleRepresentation;
class vtkLineSource;
class vtkPolyDataMapper;

class vtkZeDistanceRepresentation : public vtkWidgetRepresentation {
 public:
  vtkTypeMacro(vtkZeDistanceRepresentation, vtkWidgetRepresentation);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  enum { Outside = 0, NearP1, NearP2 };

  /// Length of the last build, world units.
  virtual double GetDistance() { return Distance; }
  /// World position of an end point; (0, 0, 0) while its handle is missing.
  virtual double* GetPoint1WorldPosition();
  virtual void GetPoint1WorldPosition(double pos[3]);
  virtual double* GetPoint2WorldPosition();
  virtual void GetPoint2WorldPosition(double pos[3]);
  /// The end point at a display position, moved to the world position found for it.
  virtual void SetPoint1DisplayPosition(double pos[3]) { SetPointDisplay(0, pos); }
  virtual void SetPoint2DisplayPosition(double pos[3]) { SetPointDisplay(1, pos); }
  /// Display positions with z forced to 0.
  virtual void GetPoint1DisplayPosition(double pos[3]);
  virtual void GetPoint2DisplayPosition(double pos[3]);
  /// Nothing while the end point's handle is missing.
  virtual void SetPoint1WorldPosition(double pos[3]) { SetPointWorld(0, pos); }
  virtual void SetPoint2WorldPosition(double pos[3]) { SetPointWorld(1, pos); }

  vtkActor* GetLineActor() { return LineActor; }

  virtual vtkHandleRepresentation* GetPoint1Representation() { return Point1Representation; }
  virtual vtkHandleRepresentation* GetPoint2Representation() { return Point2Representation; }
  /// The label's handle; null when the subclass draws its label itself.
  virtual vtkHandleRepresentation* GetTextRepresentation() { return TextRepresentation; }

  /// Pick radius in pixels, 1..100.
  virtual void SetTolerance(int tolerance);
  virtual int GetToleranceMinValue() { return 1; }
  virtual int GetToleranceMaxValue() { return 100; }
  virtual int GetTolerance() { return Tolerance; }
  /// printf format of the label, "%-.2f" by default.
  vtkSetStringMacro(LabelFormat);
  vtkGetStringMacro(LabelFormat);

  /// The prototype the end-point handles are cloned from.
  void SetHandleRepresentation(vtkHandleRepresentation* prototype);
  /// Clones the prototype into the end-point handles still missing.
  void InstantiateHandleRepresentation();

  /// The end-point and label handles draw in the same renderer.
  void SetRenderer(vtkRenderer* renderer) override;
  void BuildRepresentation() override;
  int ComputeInteractionState(int X, int Y, int modify = 0) override;
  void StartWidgetInteraction(double e[2]) override;
  void WidgetInteraction(double e[2]) override;

 protected:
  vtkZeDistanceRepresentation();
  ~vtkZeDistanceRepresentation() override;

  /// True when a build would change nothing.
  bool BuildIsCurrent();
  /// While the line is shown: Distance from the end points and its label text; false when
  /// the line is hidden.
  bool MeasureLine(char (&text)[512]);
  /// An end point (0 or 1) moved to world; the line follows.
  virtual void PointMoved(int point, const double world[3]);

  void SetPointDisplay(int point, double pos[3]);
  void SetPointWorld(int point, double pos[3]);

  vtkHandleRepresentation* HandleRepresentation = nullptr;
  vtkHandleRepresentation* Point1Representation = nullptr;
  vtkHandleRepresentation* Point2Representation = nullptr;
  vtkHandleRepresentation* TextRepresentation = nullptr;
  int Tolerance = 5;
  char* LabelFormat = nullptr;
  vtkLineSource* LineSource;
  vtkPolyDataMapper* LineMapper;
  vtkActor* LineActor;
  double Distance = 0;

 public:
  vtkZeDistanceRepresentation(const vtkZeDistanceRepresentation&) = delete;
  void operator=(const vtkZeDistanceRepresentation&) = delete;
};
