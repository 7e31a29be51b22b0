#pragma once
// Owner of every measurement and note widget of the 2D views and the 3D view. A tool's first
// click makes the widget (tagged with its type code, view fields and default texts) and hands
// it to the user; on MeasureCompletedEvent the user names it and it goes to the front of the
// list. Undo and redo move whole measurements between the list and the undone list; values,
// geometry and per-view lists are read from here. The widget being drawn also belongs here:
// cancelling the tool, removing all or starting the next one deletes it.
#include <vtkSmartPointer.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "data/archive/MeasurementRecords.h"
#include "measure/ContourStyles.h"
#include "measure/HistogramTool.h"
#include "measure/MeasureToolPorts.h"
#include "ports/CtToolPorts.h"
#include "ports/PageMeasurementList.h"
#include "widgets/PressRouter.h"

class vtkAbstractWidget;
class vtkCallbackCommand;
class vtkMatrix4x4;
class vtkPolyData;
class vtkZeMeasurementFields;

class MeasureToolManager : public MeasurementListSource,
                           public PageMeasurementList,
                           public MeasurementRecordSource,
                           public MeasurementRecordSink {
 public:
  MeasureToolManager(MeasureOwner& owner, MeasureDialogs& dialogs);
  ~MeasureToolManager() override;
  MeasureToolManager(const MeasureToolManager&) = delete;
  MeasureToolManager& operator=(const MeasureToolManager&) = delete;

  /// The creation operation of a CurrentTool value (1033: the histogram tool); false for a
  /// tool it does not make.
  bool CreateForTool(int tool, const MeasureClick& click);

  void CreateLineDistance(const MeasureClick& click);
  void CreateAngle(const MeasureClick& click);
  void CreatePolylineLength(const MeasureClick& click, bool showLabel = true);
  void CreateCurveLength(const MeasureClick& click, bool showLabel = true);
  void CreatePolygonArea(const MeasureClick& click, bool showLabel = true);
  void CreateCurvedArea(const MeasureClick& click, bool showLabel = true);
  void CreateCurveNote(const MeasureClick& click);
  void CreateArrowNote(const MeasureClick& click);
  void CreateCircleNote(const MeasureClick& click);
  void CreateTextNote(const MeasureClick& click);
  /// The histogram tool's contour, its first node at the click.
  void CreateHistogramTool(const MeasureClick& click) { histogram_.Start(click); }
  /// The 3D view's tools: the first click in the 3D view places the first point.
  void Create3DDistance();
  void Create3DAngle();

  /// Deletes the widget being drawn, if any, and ends the histogram tool.
  void CancelTool();
  /// Deletes every measurement, active and undone, and cancels the name or note dialog that
  /// is open: what it was asked for is not kept (a new data set takes the list over).
  void RemoveAll();
  /// Deletes the measurement at index (below 1: the first; past the end: nothing); its view
  /// id, or 0 when nothing was deleted.
  int DeleteAt(int index);

  const MeasurementNode& PushFront(vtkAbstractWidget* widget);
  const MeasurementNode& Append(vtkAbstractWidget* widget);

  void Undo();
  void Redo();

  static double GetValue(const MeasurementNode& node);
  /// The same for a widget whose fields the caller already has.
  static double GetValue(vtkAbstractWidget* widget, const vtkZeMeasurementFields& fields);
  /// A new polydata of the measurement's geometry (mode 0 nodes, 1 interpolated curve), or
  /// null for an unknown kind.
  static vtkSmartPointer<vtkPolyData> GetGeometry(const MeasurementNode& node, int mode);
  /// Appends the measurements of viewId in list order; false when the list is empty.
  bool CollectForView(int viewId, std::vector<const MeasurementNode*>& out) const;

  const std::deque<MeasurementNode>& Active() const { return measurements_; }
  const std::deque<MeasurementNode>& Undone() const { return undone_; }
  /// The widget being drawn; null when none.
  vtkAbstractWidget* Drawing() const { return drawing_; }
  const HistogramTool& Histogram() const { return histogram_; }

  /// The stored record of a node: texts cut whole to their fields, identity for a node
  /// without a view matrix, a note text for text notes only.
  SMeaData ToRecord(const MeasurementNode& node) const;
  /// Rebuilds one stored measurement (enabled, not completed again, not named) at the end of
  /// the list; false, logged, when its type is unknown, its view has no interactor, the
  /// geometry has too few points or the view matrix it is placed by is not finite.
  bool RestoreFromRecords(const SMeaData& record, vtkPolyData* geometry);

  // MeasurementRecordSource, MeasurementRecordSink (the project save and load)
  int MeasurementCount() const override { return Count(); }
  SMeaData MeasurementRecord(int index) const override;
  vtkSmartPointer<vtkPolyData> MeasurementGeometry(int index) const override;
  bool RestoreMeasurement(const SMeaData& record, vtkPolyData* geometry) override {
    return RestoreFromRecords(record, geometry);
  }

  // MeasurementListSource, PageMeasurementList
  std::vector<MeasurementNode> Measurements() const override;
  int Count() const override { return static_cast<int>(measurements_.size()); }
  vtkAbstractWidget* Widget(int index) const override;

 private:
  static void OnMeasureComplete(vtkObject* caller, unsigned long eventId, void* clientData,
                                void* callData);
  static void OnAreaChanged(vtkObject* caller, unsigned long eventId, void* clientData,
                            void* callData);
  void Complete(vtkAbstractWidget* widget);
  /// The widget now being drawn (made at click); the one drawn before it, never
  /// completed, is deleted.
  void StartDrawing(vtkAbstractWidget* widget, const MeasureClick* click = nullptr);
  template <class Widget>
  void CreatePointTool(const MeasureClick& click, int typeCode, const wchar_t* stem);
  template <class Representation>
  void CreateNoteShape(const MeasureClick& click, int typeCode, const wchar_t* stem);
  template <class Widget>
  void Create3DTool(int typeCode, const wchar_t* stem);
  void CreateContour(ContourKind kind, const MeasureClick& click, bool showLabel);
  /// The widget being drawn (null: none), with the press claim it holds meanwhile.
  void SetDrawing(vtkAbstractWidget* widget);
  MeasurementNode MakeNode(vtkAbstractWidget* widget) const;
  bool Listed(vtkAbstractWidget* widget) const;
  static void Delete(MeasurementNode& node);
  vtkSmartPointer<vtkAbstractWidget> RebuildWidget(const SMeaData& record, vtkPolyData* geometry,
                                                   const MeasureView& view);
  /// Lists the widget last and lets its fields refer to the node's own matrix copy.
  void ListRebuilt(vtkAbstractWidget* widget, vtkMatrix4x4* matrix);

  MeasureOwner& owner_;
  MeasureDialogs& dialogs_;
  vtkSmartPointer<vtkCallbackCommand> completion_;
  vtkSmartPointer<vtkCallbackCommand> areaCommand_;
  vtkSmartPointer<vtkAbstractWidget> drawing_;
  std::optional<pressrouter::PressClaim> drawingClaim_;  ///< held while drawing_ is set
  /// The click's view matrix the drawn widget refers to, kept until the widget is listed.
  vtkSmartPointer<vtkMatrix4x4> drawingMatrix_;
  /// Counts RemoveAll calls: a dialog that returns into another generation keeps nothing.
  unsigned generation_ = 0;
  std::deque<MeasurementNode> measurements_;
  std::deque<MeasurementNode> undone_;
  HistogramTool histogram_{owner_};
};
