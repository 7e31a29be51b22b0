// The measurement manager's stored form: one SMeaData record and one geometry per measurement,
// written by the project save and rebuilt into widgets by the project load.
#include <vtkAbstractWidget.h>
#include <vtkCallbackCommand.h>
#include <vtkCellArray.h>
#include <vtkIdList.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkTextProperty.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "basics/LanguageText.h"
#include "measure/ContourStyles.h"
#include "measure/MeasureToolManager.h"
#include "platform/core/TextCodec.h"
#include "platform/core/Trace.h"
#include "views/text/vtkZeTextActorChinese.h"
#include "views/text/vtkZeTextRepresentation.h"
#include "views/text/vtkZeTextWidget.h"
#include "widgets/vtkZeAngleWidget.h"
#include "widgets/vtkZeAngleWidget3D.h"
#include "widgets/vtkZeContourWidget.h"
#include "widgets/vtkZeDistanceWidget.h"
#include "widgets/vtkZeDistanceWidget3D.h"
#include "widgets/vtkZeMeasurementFields.h"
#include "widgets/vtkZeNoteShapeArrowRepresentation.h"
#include "widgets/vtkZeNoteShapeCircleRepresentation.h"
#include "widgets/vtkZeNoteShapeWidget.h"
#include "widgets/vtkZeOrientedGlyphContourRepresentation.h"
#include "widgets/vtkZeWidgetEvents.h"

namespace {

// View id given to a rebuilt 3D distance or angle, whatever id its record holds.
constexpr int kView3D = 3051;

/// Stems of the type keys "ID_TEXT_IN_<stem>_DEFAULT_TYPE" by type code.
constexpr const wchar_t* kTypeStems[] = {
    L"LINE_DIS",   L"ANGLE",       L"POLY_LINE_LEN", L"CURVE_LEN",  L"POLY_AREA", L"ARROW_NOTE",
    L"CIRCLE_NOTE", L"TEXT_NOTE", L"CURVE_AREA",    L"3DLINE_DIS", L"3DANGLE"};
// Ties the table to the range check in RestoreFromRecords: a code that passes it can index
// kTypeStems without running past the end.
static_assert(std::size(kTypeStems) == SMeaData::kLastTypeCode + 1);

/// Points a stored geometry needs to place a measurement of the type code.
vtkIdType PointsNeeded(int typeCode) {
  // These are minimums, not exact counts: RestoreFromRecords refuses a geometry with fewer points
  // before any widget exists. A type 5 geometry with 6 points is refused, one with 7 passes. Type
  // 7 falls to the default, since TextNoteWidget reads point 0 alone.
  switch (typeCode) {
    case 0:
    case 9: return 2;
    case 1:
    case 10: return 3;
    case 2:
    case 3:
    case 4:
    case 8: return 2;
    case 5: return 7;
    case 6: return 361;
    default: return 1;
  }
}

// Must run before SetEnabled(1), which in VTK needs the interactor. With no renderer given, as for
// the 3D types, the widget is left to find its own.
void Attach(vtkAbstractWidget* widget, const MeasureView& view) {
  widget->SetInteractor(view.interactor);
  if (view.renderer) widget->SetCurrentRenderer(view.renderer);
}

// The record holds its name in the ANSI code page, so it goes through wide text to reach the UTF-8
// the trace takes.
void Log(const SMeaData& record, const char* why) {
  plat::TraceUtf8("Measurement " + plat::WideToUtf8(plat::AnsiToWide(record.Name)) + " (type " +
                  std::to_string(record.MeasurementTypeCode) + ", view " +
                  std::to_string(record.ViewId) + ") is not rebuilt: " + why);
}

// Builds the distance and angle widgets. The stored points go in last, when the widget already has
// its representation and is enabled in its view.
template <class Widget>
vtkSmartPointer<vtkAbstractWidget> PointWidget(vtkPolyData* geometry, const MeasureView& view) {
  auto widget = vtkSmartPointer<Widget>::New();
  widget->CreateDefaultRepresentation();
  Attach(widget, view);
  widget->SetEnabled(1);
  widget->InitializeFromPolyData(geometry);
  return widget;
}

/// The contour's nodes with their polyline; a file with points only gets one through all of
/// them in order (the contour reads its nodes from the first line).
vtkSmartPointer<vtkPolyData> ContourNodes(vtkPolyData* geometry) {
  // A geometry that has lines is handed on as it is, not copied.
  if (geometry->GetNumberOfLines() > 0) return geometry;
  auto nodes = vtkSmartPointer<vtkPolyData>::New();
  nodes->SetPoints(geometry->GetPoints());
  vtkNew<vtkIdList> ids;
  for (vtkIdType i = 0; i < geometry->GetNumberOfPoints(); ++i) ids->InsertNextId(i);
  vtkNew<vtkCellArray> lines;
  lines->InsertNextCell(ids);
  nodes->SetLines(lines);
  return nodes;
}

/// Whether the first line ends on the point it starts from, as a closed contour is stored.
bool LoopClosed(vtkPolyData* nodes) {
  vtkCellArray* lines = nodes->GetLines();
  if (!lines || lines->GetNumberOfCells() == 0) return false;
  vtkNew<vtkIdList> ids;
  lines->GetCellAtId(0, ids);
  const vtkIdType count = ids->GetNumberOfIds();
  // Compares point ids, not positions: two separate points at the same place do not close the
  // loop. A closed triangle is stored as 0, 1, 2, 0, which is four ids; 0, 1, 0 has only three and
  // counts as open.
  return count > 3 && ids->GetId(0) == ids->GetId(count - 1);
}

// The representation is kept in a local because the loop state of a polygon can be set only after
// the nodes have been read into the widget.
vtkSmartPointer<vtkAbstractWidget> ContourWidget(const ContourStyle& style, vtkPolyData* geometry,
                                                 const MeasureView& view) {
  auto rep = MakeContourRepresentation(style);
  auto widget = vtkSmartPointer<vtkZeContourWidget>::New();
  widget->SetRepresentation(rep);
  Attach(widget, view);
  widget->FollowCursorOn();
  widget->SetEnabled(1);
  vtkSmartPointer<vtkPolyData> nodes = ContourNodes(geometry);
  widget->InitializeFromPolyData(nodes);
  // The area's label closed the loop: a polygon keeps the loop it was stored with, so a
  // stored closing side is saved again.
  if (style.typeCode == 4) rep->SetClosedLoop(LoopClosed(nodes));
  return widget;
}

// Arrow and circle notes share one widget class and differ only in the representation given here.
template <class Representation>
vtkSmartPointer<vtkAbstractWidget> NoteShapeWidget(vtkPolyData* geometry, const MeasureView& view) {
  auto widget = vtkSmartPointer<vtkZeNoteShapeWidget>::New();
  widget->SetRepresentation(vtkSmartPointer<Representation>::New());
  Attach(widget, view);
  widget->SetEnabled(1);
  widget->InitializeFromPolyData(geometry);
  return widget;
}

vtkSmartPointer<vtkAbstractWidget> TextNoteWidget(const SMeaData& record, vtkPolyData* geometry,
                                                  const MeasureView& view) {
  auto rep = vtkSmartPointer<vtkZeTextRepresentation>::New();
  if (vtkZeTextActorChinese* actor = rep->GetTextActor()) {
    actor->GetTextProperty()->SetFontSize(8);
    actor->GetTextProperty()->SetColor(0.2, 0.95, 0.95);
  }
  // Only x and y of the first point are used; a stored z has no effect on the note.
  const double* at = geometry->GetPoint(0);
  rep->SetPosition(at[0], at[1]);
  // Decoded before measuring, because the width below counts wide characters and not ANSI bytes: a
  // text of 10 characters gets a width of 0.3, an empty one 0.
  const std::wstring text = plat::AnsiToWide(record.NoteText);
  rep->SetPosition2(static_cast<double>(text.size()) * 0.03, 0.08);
  rep->SetText(text);
  auto widget = vtkSmartPointer<vtkZeTextWidget>::New();
  widget->SetRepresentation(rep);
  Attach(widget, view);
  widget->SetEnabled(1);
  return widget;
}

}  // namespace

// The inverse of RestoreFromRecords: a field added here has to be read back there. A node without
// a widget, or whose widget carries no measurement fields, yields a default record.
SMeaData MeasureToolManager::ToRecord(const MeasurementNode& node) const {
  SMeaData record;
  const vtkZeMeasurementFields* fields = node.widget ? MeasurementFieldsOf(node.widget) : nullptr;
  if (!fields) return record;
  record.MeasurementTypeCode = fields->MeasurementTypeCode;
  record.ViewAttribute1 = fields->SectionIndex;
  record.ViewId = fields->ViewId;
  record.ViewAttribute2 = fields->PanIndex;
  // The 16 values are copied in the order that DeepCopy reads them back on load. Without a matrix
  // the record keeps its default values.
  if (node.matrix) std::copy_n(node.matrix->GetData(), 16, record.ViewMatrix);
  // Name, remark and note text are each cut to one byte less than their field size, so a longer
  // text is shortened when saved.
  record.Name = plat::CutAnsiText(fields->GetName(), SMeaData::kNameBytes - 1);
  record.Remark = plat::CutAnsiText(fields->GetRemark(), SMeaData::kRemarkBytes - 1);
  if (record.MeasurementTypeCode == SMeaData::kTextNoteTypeCode) {
    // The note's text lives in its representation, not in the shared fields. If the cast or the
    // text is null, NoteText keeps its default.
    auto* text = vtkZeTextRepresentation::SafeDownCast(node.widget->GetRepresentation());
    const char16_t* utf16 = text ? text->GetText() : nullptr;
    if (utf16)
      record.NoteText = plat::CutAnsiText(plat::WideToAnsi(plat::Utf16ToWide(utf16)),
                                          SMeaData::kNoteBytes - 1);
  }
  return record;
}

// The index must lie in the current list: at() throws for one past the end, and also for a
// negative one, which turns into a huge size_t.
SMeaData MeasureToolManager::MeasurementRecord(int index) const {
  return ToRecord(measurements_.at(static_cast<size_t>(index)));
}

// Takes the same index as MeasurementRecord; the two results belong together only while the list
// is unchanged between the calls.
vtkSmartPointer<vtkPolyData> MeasureToolManager::MeasurementGeometry(int index) const {
  return GetGeometry(measurements_.at(static_cast<size_t>(index)), 0);
}

// Rebuilds one stored measurement. Type, view, point count and matrix are all checked before a
// widget is made, so a refused record leaves the list and the views as they were and costs only a
// trace line. Afterwards come the fields, the observers, the list entry and last the owner's
// notifications.
bool MeasureToolManager::RestoreFromRecords(const SMeaData& record, vtkPolyData* geometry) {
  const int code = record.MeasurementTypeCode;
  if (code < 0 || code > SMeaData::kLastTypeCode) {
    Log(record, "unknown type");
    return false;
  }
  const bool in3D = code == 9 || code == 10;
  // The 3D types ignore the record's view id and go into the 3D view; the others are looked up by
  // that id.
  const MeasureView view = in3D ? MeasureView{owner_.View3DInteractor(), nullptr}
                                : owner_.GetViewRenderer(record.ViewId);
  if (!view.interactor) {
    Log(record, "its view does not exist");
    return false;
  }
  if (!geometry || geometry->GetNumberOfPoints() < PointsNeeded(code)) {
    Log(record, "too few points");
    return false;
  }
  // A NaN or infinity from a damaged file would otherwise end up in the matrix of the list entry.
  if (record.UsesViewMatrix() &&
      !std::all_of(std::begin(record.ViewMatrix), std::end(record.ViewMatrix),
                   [](double v) { return std::isfinite(v); })) {
    Log(record, "its view matrix is not finite");
    return false;
  }
  vtkSmartPointer<vtkAbstractWidget> widget = RebuildWidget(record, geometry, view);
  if (!widget) return false;
  vtkZeMeasurementFields* fields = MeasurementFieldsOf(widget);
  fields->MeasurementTypeCode = code;
  fields->ViewId = in3D ? kView3D : record.ViewId;
  // The same pairing as in ToRecord: ViewAttribute1 is the section index, ViewAttribute2 the pan
  // index. 3D measurements have neither and get -1.
  fields->SectionIndex = in3D ? -1 : record.ViewAttribute1;
  fields->PanIndex = in3D ? -1 : record.ViewAttribute2;
  fields->SetName(record.Name);
  fields->SetRemark(record.Remark);
  // The type text is not stored but looked up anew: code 4 gives the key
  // ID_TEXT_IN_POLY_AREA_DEFAULT_TYPE.
  fields->SetType(plat::WideToAnsi(LoadLangString(std::wstring(L"ID_TEXT_IN_") + kTypeStems[code] +
                                                  L"_DEFAULT_TYPE")));
  // Observed only now: nothing the rebuild does may complete it a second time.
  widget->AddObserver(vtkZeWidgetEvents::MeasureCompletedEvent, completion_);
  // Codes 4 and 8 are the polygon and curve areas; they alone report the end of an interaction.
  if (code == 4 || code == 8) widget->AddObserver(vtkCommand::EndInteractionEvent, areaCommand_);

  vtkSmartPointer<vtkMatrix4x4> matrix;
  if (record.UsesViewMatrix()) {
    matrix = vtkSmartPointer<vtkMatrix4x4>::New();
    matrix->DeepCopy(record.ViewMatrix);
  }
  // Listed before the owner is told, since a list dialog refilling on MeasurementsChanged must
  // already find the new entry.
  ListRebuilt(widget, matrix);
  if (!in3D) owner_.ReprojectView(record.ViewId);
  owner_.MeasurementsChanged();
  return true;
}

// Chooses the builder by type code. The four contour types share one and differ by style, so
// StyleOfStoredType must know codes 2, 3, 4 and 8: its result is dereferenced directly. Every code
// that passes the range check has a case here.
vtkSmartPointer<vtkAbstractWidget> MeasureToolManager::RebuildWidget(const SMeaData& record,
                                                                     vtkPolyData* geometry,
                                                                     const MeasureView& view) {
  switch (record.MeasurementTypeCode) {
    case 0: return PointWidget<vtkZeDistanceWidget>(geometry, view);
    case 1: return PointWidget<vtkZeAngleWidget>(geometry, view);
    case 9: return PointWidget<vtkZeDistanceWidget3D>(geometry, view);
    case 10: return PointWidget<vtkZeAngleWidget3D>(geometry, view);
    case 2:
    case 3:
    case 4:
    case 8: return ContourWidget(*StyleOfStoredType(record.MeasurementTypeCode), geometry, view);
    case 5: return NoteShapeWidget<vtkZeNoteShapeArrowRepresentation>(geometry, view);
    case 6: return NoteShapeWidget<vtkZeNoteShapeCircleRepresentation>(geometry, view);
    case 7: return TextNoteWidget(record, geometry, view);
    default: return nullptr;
  }
}

// The fields carry the matrix into Append and are then pointed at the list node's own matrix, so
// the widget and its entry, which ToRecord saves from, refer to the same one. The matrix is null
// for a record that uses none.
void MeasureToolManager::ListRebuilt(vtkAbstractWidget* widget, vtkMatrix4x4* matrix) {
  vtkZeMeasurementFields* fields = MeasurementFieldsOf(widget);
  fields->ViewMatrix = matrix;
  const MeasurementNode& node = Append(widget);
  fields->ViewMatrix = node.matrix;
}
