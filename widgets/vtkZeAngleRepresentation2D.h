#pragma once
// The slice views' angle: two rays from the vertex with open arrow heads and an arc at 0.382
// of the shorter ray carrying the angle in degrees. The arc is hidden while a ray is 5 pixels
// long or shorter.
#include "widgets/vtkZeAngleRepresentation.h"

class vtkLeaderActor2D;

class vtkZeAngleRepresentation2D : public vtkZeAngleRepresentation {
 public:
  static vtkZeAngleRepresentation2D* New();
  vtkTypeMacro(vtkZeAngleRepresentation2D, vtkZeAngleRepresentation);

  /// The angle between the rays in degrees, from the world points (what the label shows;
  /// a ray of zero length counts as perpendicular).
  double GetAngle() override;

  void GetPoint1WorldPosition(double pos[3]) override;
  void GetCenterWorldPosition(double pos[3]) override;
  void GetPoint2WorldPosition(double pos[3]) override;
  void SetPoint1DisplayPosition(double pos[3]) override;
  void SetCenterDisplayPosition(double pos[3]) override;
  void SetPoint2DisplayPosition(double pos[3]) override;
  void GetPoint1DisplayPosition(double pos[3]) override;
  void GetCenterDisplayPosition(double pos[3]) override;
  void GetPoint2DisplayPosition(double pos[3]) override;
  void SetPoint1WorldPosition(double pos[3]) override;
  void SetCenterWorldPosition(double pos[3]) override;
  void SetPoint2WorldPosition(double pos[3]) override;

  vtkLeaderActor2D* GetRay1() { return Ray1; }
  vtkLeaderActor2D* GetRay2() { return Ray2; }
  vtkLeaderActor2D* GetArc() { return Arc; }

  void BuildRepresentation() override;
  int RenderOpaqueGeometry(vtkViewport* viewport) override;
  int RenderOverlay(vtkViewport* viewport) override;
  void ReleaseGraphicsResources(vtkWindow* window) override;
  /// Red while on, the colours of construction when off; renders at once when shown.
  void Highlight(int highlight) override;

  bool GetNeedToRender() const { return NeedToRender; }
  void ClearNeedToRender() { NeedToRender = false; }

 protected:
  vtkZeAngleRepresentation2D();
  ~vtkZeAngleRepresentation2D() override;

  void SetDisplay(vtkHandleRepresentation* handle, double pos[3], double world[3]);
  void SetWorld(vtkHandleRepresentation* handle, double pos[3]);
  void PointsMoved();

  vtkLeaderActor2D* Ray1;
  vtkLeaderActor2D* Ray2;
  vtkLeaderActor2D* Arc;
  double SavedColours[4][3];
  bool NeedToRender = false;

 public:
  vtkZeAngleRepresentation2D(const vtkZeAngleRepresentation2D&) = delete;
  void operator=(const vtkZeAngleRepresentation2D&) = delete;
};
