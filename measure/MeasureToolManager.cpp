/*
 * Builds a widget for the chosen tool, follows it from the first click to its name dialog, then
 * lists it and answers questions about it. Creators tag the widget, register it as the one being
 * drawn and enable it; its completion event comes back through a static callback to Complete,
 * which copies the view matrix and puts the widget at the front of the list. The type code set at
 * creation later selects how value and geometry are read. Dialogs run nested, so the list can be
 * emptied while one is open; a generation counter compared before and after the dialog detects
 * this.
 */
#include "measure/MeasureToolManager.h"

#include <vtkAbstractWidget.h>
#include <vtkAngleRepresentation3D.h>
#include <vtkCallbackCommand.h>
#include <vtkMath.h>
#include <vtkMatrix4x4.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkProperty.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkTextActor3D.h>
#include <vtkTextProperty.h>

#include <algorithm>

#include "basics/AppGlobals.h"
#include "basics/LanguageText.h"
#include "measure/ContourStyles.h"
#include "platform/core/TextCodec.h"
#include "views/text/vtkZeTextRepresentation.h"
#include "views/text/vtkZeTextActorChinese.h"
#include "views/text/vtkZeTextWidget.h"
#include "widgets/ToolTable.h"
#include "widgets/vtkZeAngleRepresentation2D.h"
#include "widgets/vtkZeAngleWidget.h"
#include "widgets/vtkZeAngleWidget3D.h"
#include "widgets/vtkZeContourWidget.h"
#include "widgets/vtkZeDistanceRepresentation.h"
#include "widgets/vtkZeDistanceWidget.h"
#include "widgets/vtkZeDistanceWidget3D.h"
#include "widgets/vtkZeMeasurementFields.h"
#include "widgets/vtkZeNoteShapeArrowRepresentation.h"
#include "widgets/vtkZeNoteShapeCircleRepresentation.h"
#include "widgets/vtkZeNoteShapeWidget.h"
#include "widgets/vtkZeOrientedGlyphContourRepresentation.h"
#include "widgets/vtkZeWidgetEvents.h"

namespace {

// Stands in for a click's view id on the 3D tools, which are made without a click; CollectForView
// and Redo later find their view by it.
constexpr int kView3D = 3051;

/// Name, type and remark of a tool from the keys "ID_TEXT_IN_<stem>_DEFAULT_NAME", ...
void SetDefaultTexts(vtkZeMeasurementFields& fields, const wchar_t* stem) {
  // For the stem "ANGLE" and the part "NAME" the key is "ID_TEXT_IN_ANGLE_DEFAULT_NAME". The
  // loaded text is wide and the fields hold narrow text, hence the conversion.
  auto text = [stem](const wchar_t* part) {
    return plat::WideToAnsi(LoadLangString(std::wstring(L"ID_TEXT_IN_") + stem + L"_DEFAULT_" + part));
  };
  fields.SetName(text(L"NAME"));
  fields.SetType(text(L"TYPE"));
  fields.SetRemark(text(L"REMARK"));
}

// The view matrix is only referred to here, not copied, so the caller must keep it alive until
// Complete swaps in the node's copy. A click without a view window leaves it null, and MakeNode
// then makes no copy either.
void SetViewFields(vtkZeMeasurementFields& fields, const MeasureClick& click, int typeCode) {
  fields.MeasurementTypeCode = typeCode;
  fields.ViewId = click.viewId;
  fields.SectionIndex = click.sectionIndex;
  fields.PanIndex = click.sectionValue;
  fields.ViewMatrix = click.viewWindow ? click.viewMatrix : nullptr;
}

// Must run before SetDrawing, which reads the interactor from the widget for its press claim. A
// click without a renderer leaves the widget's own choice of renderer alone.
void Attach(vtkAbstractWidget* widget, const MeasureClick& click) {
  widget->SetInteractor(click.interactor);
  if (click.renderer) widget->SetCurrentRenderer(click.renderer);
}

// Accepts null, so an emptied node or a failed downcast gives null fields; callers test the result
// instead of the widget.
vtkZeMeasurementFields* Fields(vtkAbstractWidget* widget) {
  return widget ? MeasurementFieldsOf(widget) : nullptr;
}

void AddPoint(vtkPolyData* data, const double p[3]) { data->GetPoints()->InsertNextPoint(p); }

}  // namespace

// One command object per event kind serves all the widgets. Its client data is a plain pointer to
// this manager, so a widget that outlives the manager must have lost its observers first; Delete
// and the destructor see to that.
MeasureToolManager::MeasureToolManager(MeasureOwner& owner, MeasureDialogs& dialogs)
    : owner_(owner), dialogs_(dialogs) {
  completion_ = vtkSmartPointer<vtkCallbackCommand>::New();
  completion_->SetCallback(&MeasureToolManager::OnMeasureComplete);
  completion_->SetClientData(this);
  areaCommand_ = vtkSmartPointer<vtkCallbackCommand>::New();
  areaCommand_->SetCallback(&MeasureToolManager::OnAreaChanged);
  areaCommand_->SetClientData(this);
}

MeasureToolManager::~MeasureToolManager() {
  // The owner may be going away too: nothing is reported from here.
  for (auto* list : {&measurements_, &undone_}) {
    for (MeasurementNode& node : *list) Delete(node);
    list->clear();
  }
  // The widget being drawn is normally in neither list yet, so the loop above does not reach it.
  if (drawing_) {
    drawing_->SetEnabled(0);
    drawing_->RemoveAllObservers();
  }
}

// True means that the tool number is handled here, not that a widget now exists: the creators
// return without making one when the click has no interactor.
bool MeasureToolManager::CreateForTool(int tool, const MeasureClick& click) {
  switch (tool) {
    case 1031: CreateLineDistance(click); return true;
    case 1032: CreateAngle(click); return true;
    case 32797: CreatePolylineLength(click, true); return true;
    case 32798: CreateCurveLength(click, true); return true;
    case 32795: CreatePolygonArea(click, true); return true;
    case 32796: CreateCurvedArea(click, true); return true;
    case 32900: CreateArrowNote(click); return true;
    case 32901: CreateCircleNote(click); return true;
    case 32902: CreateTextNote(click); return true;
    case 32923: CreateCurveNote(click); return true;
    case 1033: CreateHistogramTool(click); return true;
    default: return false;
  }
}

// The old claim is released before the new widget is stored, so two claims never overlap. With
// null this just ends the claim, which is how completion and cancelling give the presses back.
void MeasureToolManager::SetDrawing(vtkAbstractWidget* widget) {
  drawingClaim_.reset();
  drawing_ = widget;
  // From its first click to its end the measurement takes every press.
  if (widget) drawingClaim_.emplace(widget, widget->GetInteractor());
}

void MeasureToolManager::StartDrawing(vtkAbstractWidget* widget, const MeasureClick* click) {
  // A widget left half drawn when the user took another tool is not kept.
  CancelTool();
  SetDrawing(widget);
  // Holds a reference to the matrix the widget's fields point at, so that it survives until the
  // widget is listed with its own copy. It is set after CancelTool, which clears this member.
  drawingMatrix_ = click && click->viewWindow ? click->viewMatrix : nullptr;
}

// Widget has to be both a VTK widget and a carrier of measurement fields. The order matters: the
// interactor is attached before the claim is taken, and observer and claim are in place before the
// first point is set, so even an early completion would be noticed.
template <class Widget>
void MeasureToolManager::CreatePointTool(const MeasureClick& click, int typeCode,
                                         const wchar_t* stem) {
  if (!click.interactor) return;
  auto widget = vtkSmartPointer<Widget>::New();
  SetViewFields(*widget, click, typeCode);
  SetDefaultTexts(*widget, stem);
  widget->CreateDefaultRepresentation();
  Attach(widget, click);
  widget->AddObserver(vtkZeWidgetEvents::MeasureCompletedEvent, completion_);
  StartDrawing(widget, &click);
  widget->SetEnabled(1);
  widget->StartAtDisplayPosition(click.display);
  tooltable::Disarm();
}

// The code 0 makes GetValue and GetGeometry treat the representation as a distance with two end
// points.
void MeasureToolManager::CreateLineDistance(const MeasureClick& click) {
  CreatePointTool<vtkZeDistanceWidget>(click, 0, L"LINE_DIS");
}

void MeasureToolManager::CreateAngle(const MeasureClick& click) {
  CreatePointTool<vtkZeAngleWidget>(click, 1, L"ANGLE");
}

void MeasureToolManager::CreatePolylineLength(const MeasureClick& click, bool showLabel) {
  CreateContour(ContourKind::PolylineLength, click, showLabel);
}
void MeasureToolManager::CreateCurveLength(const MeasureClick& click, bool showLabel) {
  CreateContour(ContourKind::CurveLength, click, showLabel);
}
void MeasureToolManager::CreatePolygonArea(const MeasureClick& click, bool showLabel) {
  CreateContour(ContourKind::PolygonArea, click, showLabel);
}
void MeasureToolManager::CreateCurvedArea(const MeasureClick& click, bool showLabel) {
  CreateContour(ContourKind::CurvedArea, click, showLabel);
}
void MeasureToolManager::CreateCurveNote(const MeasureClick& click) {
  CreateContour(ContourKind::CurveNote, click, false);
}

// The style of the kind supplies the representation, the type code, the text stem and whether
// areas are followed, so the five contour tools differ only by their table entry and the loop
// setting below.
void MeasureToolManager::CreateContour(ContourKind kind, const MeasureClick& click,
                                       bool showLabel) {
  if (!click.interactor) return;
  const ContourStyle& style = StyleOf(kind);
  auto rep = MakeContourRepresentation(style);
  if (vtkTextActor3D* label = rep->GetLabelActor()) label->SetVisibility(showLabel);

  auto widget = vtkSmartPointer<vtkZeContourWidget>::New();
  SetViewFields(*widget, click, style.typeCode);
  SetDefaultTexts(*widget, style.stem);
  widget->AddObserver(vtkZeWidgetEvents::MeasureCompletedEvent, completion_);
  // Only area contours report the end of each later drag; OnAreaChanged passes it to the owner.
  if (style.areaMode) widget->AddObserver(vtkCommand::EndInteractionEvent, areaCommand_);
  widget->SetRepresentation(rep);
  Attach(widget, click);
  widget->FollowCursorOn();
  StartDrawing(widget, &click);
  widget->SetEnabled(1);
  widget->AddNodeAt(click.display[0], click.display[1]);
  if (kind == ContourKind::PolygonArea) rep->ClosedLoopOff();
  tooltable::Disarm();
}

// Both note shapes share one widget class; the representation alone decides what is drawn, so it
// is set before the widget is attached and enabled.
template <class Representation>
void MeasureToolManager::CreateNoteShape(const MeasureClick& click, int typeCode,
                                         const wchar_t* stem) {
  if (!click.interactor) return;
  auto rep = vtkSmartPointer<Representation>::New();
  auto widget = vtkSmartPointer<vtkZeNoteShapeWidget>::New();
  widget->SetRepresentation(rep);
  SetViewFields(*widget, click, typeCode);
  SetDefaultTexts(*widget, stem);
  widget->AddObserver(vtkZeWidgetEvents::MeasureCompletedEvent, completion_);
  Attach(widget, click);
  StartDrawing(widget, &click);
  widget->SetEnabled(1);
  widget->StartAtDisplayPosition(click.display[0], click.display[1]);
  tooltable::Disarm();
}

void MeasureToolManager::CreateArrowNote(const MeasureClick& click) {
  CreateNoteShape<vtkZeNoteShapeArrowRepresentation>(click, 5, L"ARROW_NOTE");
}

void MeasureToolManager::CreateCircleNote(const MeasureClick& click) {
  CreateNoteShape<vtkZeNoteShapeCircleRepresentation>(click, 6, L"CIRCLE_NOTE");
}

// Unlike the other tools nothing is drawn interactively: the text is asked for first, then the
// finished widget is shown and its completion event raised by hand. Until then only the local
// pointers hold the widget, so leaving early discards it.
void MeasureToolManager::CreateTextNote(const MeasureClick& click) {
  if (!click.interactor) return;
  CancelTool();
  auto rep = vtkSmartPointer<vtkZeTextRepresentation>::New();
  if (vtkZeTextActorChinese* actor = rep->GetTextActor()) {
    actor->GetTextProperty()->SetFontSize(8);
    actor->GetTextProperty()->SetColor(0.2, 0.95, 0.95);
  }
  // The position is a fraction of the client area: a click at x 200 in a width of 800 gives 0.25.
  // An unknown size becomes 1 to avoid dividing by zero.
  const double width = click.clientWidth > 0 ? click.clientWidth : 1;
  const double height = click.clientHeight > 0 ? click.clientHeight : 1;
  rep->SetPosition(click.display[0] / width, click.display[1] / height);
  auto widget = vtkSmartPointer<vtkZeTextWidget>::New();
  SetViewFields(*widget, click, 7);
  SetDefaultTexts(*widget, L"TEXT_NOTE");
  widget->AddObserver(vtkZeWidgetEvents::MeasureCompletedEvent, completion_);
  Attach(widget, click);

  std::wstring text;
  const unsigned generation = generation_;
  // The note's press is handed on before the tool's button lets go, which gives a handle tool
  // held meanwhile (Adjust nerve) its value again.
  if (!dialogs_.AskNoteText(text) || text.empty() || generation != generation_) {
    tooltable::Disarm();
    owner_.ResetMeasureButtons();
    return;  // the note is dropped
  }
  // The box widens with the text while its height is fixed: 10 characters give 0.3 by 0.08.
  rep->SetPosition2(static_cast<double>(text.size()) * 0.03, 0.08);
  widget->SetRepresentation(rep);
  widget->SetEnabled(1);
  rep->SetText(text);
  // Nothing else draws the view now: the note shows before its name is asked for.
  click.interactor->Render();
  // SetDrawing is enough here, as CancelTool already ran at the top. Registering the widget lets
  // Complete clear it like any other drawn one.
  SetDrawing(widget);
  drawingMatrix_ = click.viewWindow ? click.viewMatrix : nullptr;
  tooltable::Disarm();
  // The event is delivered synchronously, so the name dialog and the listing are over when this
  // call returns.
  widget->InvokeEvent(vtkZeWidgetEvents::MeasureCompletedEvent, nullptr);
}

// Takes the interactor from the owner and does nothing when there is none. No point is set and no
// view matrix is assigned here; the user's first click in the view starts the measurement.
template <class Widget>
void MeasureToolManager::Create3DTool(int typeCode, const wchar_t* stem) {
  vtkRenderWindowInteractor* interactor = owner_.View3DInteractor();
  if (!interactor) return;
  auto widget = vtkSmartPointer<Widget>::New();
  widget->MeasurementTypeCode = typeCode;
  widget->ViewId = kView3D;
  SetDefaultTexts(*widget, stem);
  widget->CreateDefaultRepresentation();
  widget->SetInteractor(interactor);
  StartDrawing(widget);
  widget->SetEnabled(1);
  widget->AddObserver(vtkZeWidgetEvents::MeasureCompletedEvent, completion_);
}

void MeasureToolManager::Create3DDistance() { Create3DTool<vtkZeDistanceWidget3D>(9, L"3DLINE_DIS"); }

// 3D angles have a code of their own because their representation gives radians, which GetValue
// converts.
void MeasureToolManager::Create3DAngle() { Create3DTool<vtkZeAngleWidget3D>(10, L"3DANGLE"); }

// The cast yields null for a caller that is not a widget, and Complete returns on that.
void MeasureToolManager::OnMeasureComplete(vtkObject* caller, unsigned long eventId,
                                           void* clientData, void*) {
  if (eventId != vtkZeWidgetEvents::MeasureCompletedEvent) return;
  auto* self = static_cast<MeasureToolManager*>(clientData);
  self->Complete(vtkAbstractWidget::SafeDownCast(caller));
}

void MeasureToolManager::OnAreaChanged(vtkObject* caller, unsigned long, void* clientData,
                                       void*) {
  static_cast<MeasureToolManager*>(clientData)->owner_.AreaChanged(caller);
}

// Runs for each completion event, including a repeated one from a widget already listed.
// Cancelling the dialog does not discard the measurement: it is listed with its present name and
// remark.
void MeasureToolManager::Complete(vtkAbstractWidget* widget) {
  vtkZeMeasurementFields* fields = Fields(widget);
  if (!fields) return;
  // Keep the widget alive through the nested dialog whatever the user does meanwhile.
  vtkSmartPointer<vtkAbstractWidget> keep = widget;
  // The view keeps its last frame while the dialog is open, and that frame was drawn before
  // the completing click (a 3D point snaps to the surface only at the click): draw the
  // measurement as it is kept before asking its name.
  if (vtkRenderWindowInteractor* interactor = widget->GetInteractor()) interactor->Render();
  std::wstring name = plat::AnsiToWide(fields->GetName());
  std::wstring remark = plat::AnsiToWide(fields->GetRemark());
  const unsigned generation = generation_;
  const bool named = dialogs_.EditMeasureInfo(name, remark);
  // The list was emptied while the dialog ran (a new data set): the measurement belonged to
  // the one before and goes with it.
  if (generation != generation_) return;
  if (named) {
    fields->SetName(plat::WideToAnsi(name));
    fields->SetRemark(plat::WideToAnsi(remark));
  }
  // A contour completed again (its loop closed after the final point) stays one entry.
  if (!Listed(widget)) {
    const MeasurementNode& node = PushFront(widget);
    // From now on the widget refers to its own copy, not to the view's record.
    fields->ViewMatrix = node.matrix;
  }
  // Another widget may have become the drawn one while the dialog was open; its claim and matrix
  // must then stay untouched.
  if (drawing_ == widget) {
    SetDrawing(nullptr);
    drawingMatrix_ = nullptr;
  }
  owner_.ResetMeasureButtons();
  owner_.MeasurementCompleted();
}

bool MeasureToolManager::Listed(vtkAbstractWidget* widget) const {
  auto same = [widget](const MeasurementNode& node) { return node.widget == widget; };
  return std::any_of(measurements_.begin(), measurements_.end(), same) ||
         std::any_of(undone_.begin(), undone_.end(), same);
}

// The deep copy freezes the view matrix as it was, so later changes to the view's own matrix do
// not reach the listed measurement. Without a matrix the node's stays null.
MeasurementNode MeasureToolManager::MakeNode(vtkAbstractWidget* widget) const {
  MeasurementNode node;
  node.widget = widget;
  if (vtkZeMeasurementFields* fields = Fields(widget); fields && fields->ViewMatrix) {
    node.matrix = vtkSmartPointer<vtkMatrix4x4>::New();
    node.matrix->DeepCopy(fields->ViewMatrix);
  }
  return node;
}

// Newest first, which is what Undo relies on. The returned reference survives later pushes at
// either end of the deque, but not an erase such as the one in DeleteAt.
const MeasurementNode& MeasureToolManager::PushFront(vtkAbstractWidget* widget) {
  measurements_.push_front(MakeNode(widget));
  return measurements_.front();
}

const MeasurementNode& MeasureToolManager::Append(vtkAbstractWidget* widget) {
  measurements_.push_back(MakeNode(widget));
  return measurements_.back();
}

// Empties the node but leaves it in its list; the caller erases it. Removing the observers matters
// because someone else, such as a running Complete, may still hold the widget and its events must
// no longer arrive here.
void MeasureToolManager::Delete(MeasurementNode& node) {
  if (node.widget) {
    node.widget->SetEnabled(0);
    node.widget->RemoveAllObservers();
  }
  node.widget = nullptr;
  node.matrix = nullptr;
}

// May be called at any time: the histogram tool is ended first, and without a drawn widget nothing
// more happens, not even a redraw.
void MeasureToolManager::CancelTool() {
  histogram_.Cancel();
  if (!drawing_) return;
  // This local reference keeps the widget alive, since SetDrawing(nullptr) drops the one held by
  // the member.
  auto widget = drawing_;
  SetDrawing(nullptr);
  drawingMatrix_ = nullptr;
  widget->SetEnabled(0);
  widget->RemoveAllObservers();
  owner_.RenderAllViews();
}

void MeasureToolManager::RemoveAll() {
  // A measurement being named is not kept either: its dialog ends (the nested loop returns
  // once this call is done) and Complete sees the new generation.
  ++generation_;
  dialogs_.CancelOpen();
  CancelTool();
  for (auto* list : {&measurements_, &undone_}) {
    for (MeasurementNode& node : *list) Delete(node);
    list->clear();
  }
  owner_.MeasurementsChanged();
}

int MeasureToolManager::DeleteAt(int index) {
  if (measurements_.empty()) return 0;
  // With three entries, -1 and 0 both delete the first, 2 the last, and 3 nothing.
  const size_t at = index < 1 ? 0 : static_cast<size_t>(index);
  if (at >= measurements_.size()) return 0;
  MeasurementNode& node = measurements_[at];
  // The view id has to be read before Delete, which lets go of the widget that carries it.
  const vtkZeMeasurementFields* fields = Fields(node.widget);
  const int viewId = fields ? fields->ViewId : 0;
  Delete(node);
  measurements_.erase(measurements_.begin() + static_cast<std::ptrdiff_t>(at));
  owner_.MeasurementsChanged();
  return viewId;
}

// Takes the newest measurement and only switches it off; the copied node keeps widget and matrix
// alive. After A then B, two undos leave the undone list as A, B, so Redo brings back A first, in
// the original order.
void MeasureToolManager::Undo() {
  if (measurements_.empty()) return;
  MeasurementNode node = measurements_.front();
  measurements_.pop_front();
  if (node.widget) node.widget->SetEnabled(0);
  undone_.push_front(node);
  owner_.MeasurementsChanged();
}

void MeasureToolManager::Redo() {
  if (undone_.empty()) return;
  MeasurementNode node = undone_.front();
  undone_.pop_front();
  measurements_.push_front(node);
  owner_.MeasurementsChanged();
  // A widget without an interactor is back in the list and reported, but cannot be switched on.
  if (!node.widget || !node.widget->GetInteractor()) return;
  node.widget->SetEnabled(1);
  // Switched on, it shows on every slice until its view places it on its own slice again.
  if (const vtkZeMeasurementFields* fields = Fields(node.widget))
    owner_.ReprojectView(fields->ViewId);
}

double MeasureToolManager::GetValue(const MeasurementNode& node) {
  const vtkZeMeasurementFields* fields = Fields(node.widget);
  return fields ? GetValue(node.widget, *fields) : 0;
}

double MeasureToolManager::GetValue(vtkAbstractWidget* widget,
                                    const vtkZeMeasurementFields& fields) {
  // A list refill asks every row: the representation's class checks cost more than the value.
  if (!widget->GetRepresentation()) widget->CreateDefaultRepresentation();
  vtkWidgetRepresentation* rep = widget->GetRepresentation();
  // The notes with codes 5, 6 and 7 have no value and fall to the default 0, the same result as
  // for a representation of an unexpected class.
  switch (fields.MeasurementTypeCode) {
    case 0:
    case 9:
      if (auto* distance = vtkZeDistanceRepresentation::SafeDownCast(rep))
        return distance->GetDistance();
      return 0;
    case 1:
      if (auto* angle = vtkAngleRepresentation::SafeDownCast(rep)) return angle->GetAngle();
      return 0;
    case 2:
    case 3:
    case 4:
    case 8:
      if (auto* contour = vtkZeContourRepresentation::SafeDownCast(rep))
        return contour->GetMeasureValue();
      return 0;
    case 10:
      if (auto* angle = vtkAngleRepresentation::SafeDownCast(rep))
        return angle->GetAngle() * 180.0 / vtkMath::Pi();
      return 0;
    default: return 0;
  }
}

// Null means no fields or an unknown type code; a representation of an unexpected class gives an
// empty polydata instead, so callers should check the number of points too.
vtkSmartPointer<vtkPolyData> MeasureToolManager::GetGeometry(const MeasurementNode& node, int mode) {
  vtkAbstractWidget* widget = node.widget;
  const vtkZeMeasurementFields* fields = Fields(widget);
  if (!fields) return nullptr;
  widget->CreateDefaultRepresentation();
  vtkWidgetRepresentation* rep = widget->GetRepresentation();
  auto data = vtkSmartPointer<vtkPolyData>::New();
  // AddPoint writes through GetPoints, so the point array has to exist before the switch.
  data->SetPoints(vtkSmartPointer<vtkPoints>::New());
  double p[3];
  switch (fields->MeasurementTypeCode) {
    case 0:
    case 9:
      if (auto* distance = vtkZeDistanceRepresentation::SafeDownCast(rep)) {
        distance->GetPoint1WorldPosition(p);
        AddPoint(data, p);
        distance->GetPoint2WorldPosition(p);
        AddPoint(data, p);
      }
      return data;
    case 1:
    case 10:
      if (auto* angle = vtkAngleRepresentation::SafeDownCast(rep)) {
        angle->GetPoint1WorldPosition(p);
        AddPoint(data, p);
        // The vertex goes between the two end points, so the three points in order trace the
        // angle's legs.
        angle->GetCenterWorldPosition(p);
        AddPoint(data, p);
        angle->GetPoint2WorldPosition(p);
        AddPoint(data, p);
      }
      return data;
    case 2:
    case 3:
    case 4:
    case 8: {
      auto* contour = vtkZeContourRepresentation::SafeDownCast(rep);
      if (!contour) return data;
      const int code = fields->MeasurementTypeCode;
      // Codes 2 and 4 give their nodes in either mode. For 3 and 8 mode 0 gives the nodes, mode 1
      // the interpolated curve, and another mode leaves the data empty.
      if (code == 2 || code == 4 || mode == 0) {
        contour->GetNodePolyData(data);
      } else if (mode == 1) {
        if (vtkPolyData* curve = contour->GetContourRepresentationAsPolyData())
          data->DeepCopy(curve);
      }
      return data;
    }
    case 5:
    case 6:
      if (auto* note = vtkZeNoteShapeRepresentation::SafeDownCast(rep))
        data->GetPoints()->DeepCopy(note->GetShapePoints());
      return data;
    case 7:
      if (auto* text = vtkZeTextRepresentation::SafeDownCast(rep)) {
        // This is the representation's position, set at creation as a fraction of the client area,
        // not a world point; the third coordinate is simply 0.
        const double* at = text->GetPosition();
        data->GetPoints()->InsertNextPoint(at[0], at[1], 0);
      }
      return data;
    default: return nullptr;
  }
}

// True says only that the list has entries, even if none belongs to this view. Matches are added
// to what out already holds, and the pointers lead into the deque, so they must not be used after
// a measurement is removed.
bool MeasureToolManager::CollectForView(int viewId, std::vector<const MeasurementNode*>& out) const {
  if (measurements_.empty()) return false;
  for (const MeasurementNode& node : measurements_) {
    const vtkZeMeasurementFields* fields = Fields(node.widget);
    if (fields && fields->ViewId == viewId) out.push_back(&node);
  }
  return true;
}

// The nodes are copied but share their widgets and matrices, so a caller can walk the result while
// the list itself changes.
std::vector<MeasurementNode> MeasureToolManager::Measurements() const {
  return {measurements_.begin(), measurements_.end()};
}

// A negative index gives null here, whereas DeleteAt takes it as the first entry.
vtkAbstractWidget* MeasureToolManager::Widget(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return measurements_[static_cast<size_t>(index)].widget;
}
