#pragma once
// The implants planted in the loaded data set: one node per implant with its stored record
// (frame, centre, copy of the library row), its surface in world coordinates and the crown
// widget of the 3D view. Places implants where the implant tool clicks, swaps an implant's
// model for another library implant, shows the rotation and translation handles around the
// implant selected in the 3D view, applies their drags, warns of collisions on release and
// announces every change. One per main window, which shares it with the CT page.
//
// Everything runs on the UI thread. Reslice threads read the list only through Snapshot(),
// which copies it under a short lock; a node's Surface is replaced, never changed in place.
#include <vtkNew.h>
#include <vtkSmartPointer.h>

#include <array>
#include <memory>
#include <mutex>
#include <vector>

#include "data/archive/ImplantRecords.h"
#include "data/archive/SImplantData.h"
#include "implant/AxisHandleSet.h"
#include "implant/ImplantLibRecords.h"
#include "implant/vtkZeCollisionDetectionFilter.h"
#include "platform/core/ObjectSerial.h"
#include "ports/ImplantAnchor.h"
#include "widgets/vtkZeRotationRepresentation.h"
#include "widgets/vtkZeRotationWidget.h"
#include "widgets/vtkZeTranslationRepresentation.h"
#include "widgets/vtkZeTranslationWidget.h"

class ImplantViewHost;
class OverlayViewSource;
struct OverlayView;
class vtkCallbackCommand;
class vtkDoubleArray;
class vtkImageData;
class vtkCollection;
class vtkCutter;
class vtkPoints;
class vtkZePolygonalHandleRepresentation3D;
class vtkZeSectionHandleWidget;
class vtkLinearTransform;
class vtkObject;
class vtkPolyData;
class vtkProperty;
class vtkZeImpToothRepresentation3D;
class vtkZeImplant3DHandleWidget;

/// One planted implant.
struct ImplantNode {
  /// Who the implant is, whatever its place in the list (the workers' sections are matched by it).
  const uint64_t serial = plat::NextObjectSerial();
  SImplantData record;  ///< HandleMatrix is filled only when the record is handed out
  vtkSmartPointer<vtkPolyData> Surface;  ///< deep copy of the crown's placed geometry
  vtkSmartPointer<vtkZeImplant3DHandleWidget> CrownWidget;
  vtkSmartPointer<vtkZeImpToothRepresentation3D> CrownRep;
};

/// One implant as a reslice thread sees it at one moment.
struct ImplantSnapshot {
  SImplantData record;
  vtkSmartPointer<vtkPolyData> surface;  ///< never changed once handed out
  uint64_t serial = 0;                   ///< the node's
};

class ImplantManager : public ImplantRecordSource, public ImplantRecordSink {
 public:
  /// PlantColor and the axis line length come from IMPLANT_TOOTH_COLOR and
  /// IMPLANT_LINE_LENGTH.
  explicit ImplantManager(ImplantViewHost& host);
  ~ImplantManager() override;
  ImplantManager(const ImplantManager&) = delete;
  ImplantManager& operator=(const ImplantManager&) = delete;

  /// The model to plant next: centred on the origin, long axis along z, axis line added.
  vtkSmartPointer<vtkPolyData> ModelPolyData;
  zect::zil::ImplantRecord CurrentImplant;
  int SelectedIndex = -1;  ///< the implant the aligned reslices follow; -1 none
  int Count = 0;           ///< kept by the callers of AppendNode and RemoveAll
  double PlantColor[3] = {1, 1, 1};

  // The list.
  /// Sets the defaults of a fresh node: frame, empty surface, crown widget and representation.
  void InitNode(ImplantNode& node);
  /// Appends a fresh node; Count is not changed.
  ImplantNode* AppendNode();
  /// The node at `index`; index <= 0 gives the first, past the end none.
  ImplantNode* GetNode(int index) const;
  int ListLength() const;
  /// Releases every node; Count and SelectedIndex are the caller's.
  void RemoveAll();
  /// Empties the manager for a new data set: no implants, Count 0, nothing selected.
  void Reset();
  /// The implant whose 3D handles show (its crown selected); -1 when none.
  int HandledIndex() const;
  /// Takes implant `index` out of the plan with its crown and, when they were on it, the 3D
  /// handles; the implants after it move up a place and are numbered anew. Count and
  /// SelectedIndex follow (-1 when it was this one); the change is posted, the 3D view
  /// rendered and the planted list refilled. False (nothing done) for a bad index.
  bool RemoveImplant(int index);
  /// The list as reslice threads read it.
  std::vector<ImplantSnapshot> Snapshot() const;

  /// Copies the library fields of a row into a node's record; nothing when either is missing.
  static void CopyLibraryPart(ImplantNode* target, const zect::zil::ImplantRecord* row);
  /// A deep copy of a chosen surface moved so that its bounds centre is the origin, with the
  /// axis line added: the model to plant.
  static vtkSmartPointer<vtkPolyData> PlantingModel(vtkPolyData* surface);
  /// Adds the axis line through the centre of the bounds, IMPLANT_LINE_LENGTH beyond both z
  /// ends; nothing for a model without points.
  static void AddAxisLine(vtkPolyData* model);

  /// Plants the current model at a world point (mm): on CT its lower end on the point, or its
  /// middle with ImplantAnchor::Middle; on a 2D image lying in the image plane centred on it.
  /// A model without points plants nothing.
  void AddImplant(const double world[3], ImplantAnchor anchor = ImplantAnchor::End);
  /// Whether an implant is chosen to plant: the current model has points.
  bool HasImplantToPlant() const;
  /// Gives implant `index` the library row selected in the grid and the model `model`, keeping
  /// its lower end. Nothing for a bad index, no model or no grid row.
  void UpdateFromLibrary(int index, vtkPolyData* model);

  /// The planted list's edits of implant `index` (nothing for a bad index). Shown or hidden:
  /// the record's flag and the crown's visibility.
  void SetImplantVisible(int index, bool visible);
  /// A new model (centred by the caller, axis line added) with both diameters `diameter`, the
  /// length and the product line name (cut to the record's field); the surface follows.
  void ResizeImplant(int index, vtkPolyData* model, double diameter, double length,
                     const std::u16string& productLine);

  /// Bone density around implant `index` in `volume` (world mm, as the implants are placed):
  /// shells about its long axis at the mean radius R, rings every spacing s over `length`,
  /// each probed under VolumeLock. Mode 0: inside (shells inward to min(thickness, R)), 1:
  /// outside (outward to thickness), 2: one ring shell at R. Modes 0 and 1 give one mean per
  /// ring, mode 2 one mean per angle. Nothing for a bad index, no result, no volume or a
  /// length not above 0; an empty result when no shell, ring or angle fits.
  void SampleBoneDensity(int index, double length, double thickness, vtkDoubleArray* result,
                         int mode, vtkImageData* volume) const;

  /// Lays the three rings and arrows around a node.
  void PlaceHandles(ImplantNode* node);
  /// Colours of the six handles.

  /// True when `moving` placed by `transform` touches `other` (first contact).
  bool CheckCollision(vtkPolyData* moving, vtkLinearTransform* transform, vtkPolyData* other);
  /// The collision warning for implant `index` moved by `pending` (identity when the change
  /// is already applied) whose centre moves by `pendingTranslation` (null: none). Shows at
  /// most one box; true when it did.
  bool WarnOfCollision(int index, vtkLinearTransform* pending = nullptr,
                       const double pendingTranslation[3] = nullptr);

  // VTK callbacks of the crown widgets and the 3D handles (event ids are VTK's).
  void OnCrownWidgetEvent(vtkObject* caller);
  void OnRotationHandleEvent(vtkObject* caller, unsigned long event);
  void OnTranslationHandleEvent(vtkObject* caller, unsigned long event);

  vtkZeRotationWidget* RotationWidget(int axis) const { return Handles.RotationWidgets[axis]; }
  vtkZeRotationRepresentation* RotationRep(int axis) const { return Handles.RotationReps[axis]; }
  vtkZeTranslationWidget* TranslationWidget(int axis) const { return Handles.TranslationWidgets[axis]; }
  vtkZeTranslationRepresentation* TranslationRep(int axis) const { return Handles.TranslationReps[axis]; }
  vtkZeCollisionDetectionFilter* GetCollisionFilter() const { return CollisionFilter; }

  // --- sections in the 2D views and the implant-aligned reslices (ImplantSections.cpp) ---
  /// The handle of the first oblique view: a cross-hair about the selected implant's centre.
  vtkSmartPointer<vtkZeSectionHandleWidget> SectionWidget;
  vtkSmartPointer<vtkZePolygonalHandleRepresentation3D> SectionRep;
  /// The cutter of the UI thread's sections (the reslice workers have their own).
  vtkSmartPointer<vtkCutter> Cutter;

  /// The view's implant sections rebuilt at the plane of axes (slice views, pan base view).
  void ShowSectionsInSliceView(const OverlayView& view, const double axes[16]);
  /// The same for oblique views 3053 and 3054: the axes' own frame, no axis line, hidden
  /// implants too.
  void RefreshSectionsInSliceView(const OverlayView& view, const double axes[16]);
  /// A section (view coordinates) of implant index becomes a section handle in the view (in a
  /// grid cell: the cell's index is kept), put into `into` (null: the view's handle widgets).
  vtkZeSectionHandleWidget* AddSectionWidget(const OverlayView& view, vtkPolyData* section,
                                             int index, bool ambientColour = true,
                                             vtkCollection* into = nullptr);
  /// Sections in every shown cell of the cross-section grid (skip: only the clearing).
  void ShowSectionsInCrossSections(vtkPoints* curve, int count, int spacing, const double n[3],
                                   bool skip);
  /// Sections on the panoramic image at the implants' columns; an implant whose bounds hold no
  /// curve point gets none and its view UM_SLICE_UPDATED (view, 0).
  void ShowSectionsInPanorama(const OverlayView& view, vtkPoints* curve, const double n[3]);
  /// The axis line of implant index projected onto the plane.
  void AddProjectedAxisLine(vtkPolyData* polyData, const double origin[3], const double normal[3],
                            int index);
  /// The three oblique views about the selected implant (nothing without one).
  void UpdateAlignedReslices(int flag);
  /// End of a section handle's drag: move or turn its implant.
  void OnSectionHandleEvent(vtkObject* caller, unsigned long event);
  void MoveBySectionHandle(vtkZeSectionHandleWidget* widget);
  void RotateBySectionHandle(vtkZeSectionHandleWidget* widget);
  /// Drag of SectionWidget in the first oblique view.
  void OnAlignedSectionHandleEvent(unsigned long event);

  // ImplantRecordSource / ImplantRecordSink
  int ImplantCount() const override;
  SImplantData ImplantRecord(int index) const override;
  vtkSmartPointer<vtkPolyData> ImplantModel(int index) const override;
  /// Rebuilds one implant from its record and its model (centred here), numbered after the
  /// last; Count grows by one.
  void AppendImplant(const SImplantData& record, vtkPolyData* model) override;
  /// Selects the last implant.
  void ImplantsLoaded() override;

 private:
  int IndexOf(const ImplantNode* node) const;
  /// Surface := a deep copy of the crown's placed geometry (a new object).
  void RefreshSurface(ImplantNode& node);
  /// The crown widget observes its end of interaction and joins the 3D view.
  void ShowCrown(ImplantNode& node);
  void DisableHandles();
  /// The node a handle representation is attached to, when its crown is selected.
  ImplantNode* SelectedOwner(void* owner, int kind) const;
  void AfterHandleRelease(ImplantNode* node, bool active);

  /// The implant's section in a plane (world), with its axis line when asked; null when the
  /// plane misses it or (checkVisible) it is hidden.
  vtkSmartPointer<vtkPolyData> SectionOf(int index, const double origin[3],
                                         const double normal[3], bool axisLine,
                                         bool checkVisible);
  /// The world displacement of a section handle's drag; false when its view maps none.
  bool DragDisplacement(vtkZeSectionHandleWidget* widget, double d[3]);
  /// After a move or turn: surface, handles, 3D view, the news.
  void AfterSectionDrag(ImplantNode& node);
  void BuildSectionRep();

  ImplantViewHost& host_;
  vtkNew<vtkCallbackCommand> CrownCommand;
  vtkNew<vtkCallbackCommand> SectionCommand;
  vtkNew<vtkCallbackCommand> AlignedSectionCommand;
  vtkNew<vtkCallbackCommand> RotationCommand;
  vtkNew<vtkCallbackCommand> TranslationCommand;
  AxisHandleSet Handles;
  vtkNew<vtkZeCollisionDetectionFilter> CollisionFilter;

  mutable std::mutex listMutex_;
  std::vector<std::unique_ptr<ImplantNode>> nodes_;
};
