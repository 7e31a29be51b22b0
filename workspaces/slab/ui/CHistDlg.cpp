/*
 * Shows the image values along a probed curve as a plot, with their maximum, minimum and mean
 * below it. Both update paths go through UpdateStatistics, which probes the current image and
 * rewrites the three texts. Refresh then connects and styles the plot and adds it to the renderer,
 * so it has to run before a curve can appear; ComputeStatistics only adjusts the value range of
 * the existing plot and redraws.
 */
#include "workspaces/slab/ui/CHistDlg.h"

#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkImageData.h>
#include <vtkPolyData.h>
#include <vtkProbeFilter.h>
#include <vtkProperty2D.h>
#include <vtkRenderer.h>
#include <vtkTextProperty.h>
#include <vtkXYPlotActor.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "basics/LanguageText.h"
#include "basics/ui/DialogControls.h"
#include "platform/ui/VtkViewHost.h"

namespace {

// The label passes through UTF-8 because asprintf reads %s in that encoding; a value of 12.5 is
// written as 12.50.
QString StatisticText(const wchar_t* id, double value) {
  return QString::asprintf("%s:%0.2f",
                           QString::fromStdWString(LoadLangString(id)).toUtf8().constData(), value);
}

}  // namespace

CHistDlg::CHistDlg(plat::WindowBase* parent) : plat::Dialog(IDD, parent) {
  setWindowTitle(QStringLiteral("Histogram"));
  renderer_->SetBackground(0.1, 0.2, 0.4);
  plotArea_ = new plat::VtkViewHost(this, kPlotArea);
  plotArea_->GetRenderWindow()->AddRenderer(renderer_);
  plotArea_->setMinimumSize(DialogUnitsToPixels(this, 325, 172));
  auto* texts = new QHBoxLayout;
  for (int id : {kMaximumText, kMinimumText, kMeanText}) texts->addWidget(AddStatic(this, id, {}));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(plotArea_, 1);
  layout->addLayout(texts);
  resize(DialogUnitsToPixels(this, 339, 207));
}

CHistDlg::~CHistDlg() = default;

void CHistDlg::SetImage(vtkImageData* image) {
  // Null leaves the earlier image in place, so later statistics still use it.
  if (image) image_ = image;
}

void CHistDlg::UpdateStatistics() {
  statistics_ = ProbeCurveStatistics(probe_, samples_, image_);
  SetDlgItemText(kMaximumText, StatisticText(L"ID_TEXT_MAX_VALUE", statistics_.maximum));
  SetDlgItemText(kMinimumText, StatisticText(L"ID_TEXT_MIN_VALUE", statistics_.minimum));
  SetDlgItemText(kMeanText, StatisticText(L"ID_TEXT_MEAN_VALUE", statistics_.mean));
}

void CHistDlg::ComputeStatistics() {
  UpdateStatistics();
  plot_->SetYRange(statistics_.minimum, statistics_.maximum);
  plotArea_->Render();
}

void CHistDlg::Refresh() {
  UpdateStatistics();
  // Without this, each refresh would add another copy of the curve to the plot.
  plot_->RemoveAllDataSetInputConnections();
  plot_->AddDataSetInputConnection(probe_->GetOutputPort());
  plot_->SetPointComponent(0, 0);
  plot_->GetPositionCoordinate()->SetValue(0.05, 0.05);
  // Measured from the lower left position, so the plot leaves a margin of 0.05 there and reaches
  // the opposite edges.
  plot_->GetPosition2Coordinate()->SetValue(0.95, 0.95);
  plot_->SetNumberOfXLabels(8);
  plot_->SetNumberOfYLabels(8);
  plot_->SetAdjustXLabels(0);
  plot_->SetAdjustYLabels(0);
  plot_->PlotCurveLinesOff();
  plot_->SetXTitle("mm");
  plot_->SetYTitle("H");
  plot_->SetYRange(statistics_.minimum, statistics_.maximum);
  // The horizontal axis is distance along the curve, which is what the mm title refers to.
  plot_->SetXValuesToArcLength();
  plot_->GetProperty()->SetColor(1, 0, 0);
  plot_->GetProperty()->SetLineWidth(1.0);
  plot_->SetLabelFormat("%4.2f");
  vtkTextProperty* text = plot_->GetTitleTextProperty();
  text->SetColor(0.8, 0.5, 0.62);
  text->SetFontFamilyToArial();
  plot_->SetAxisTitleTextProperty(text);
  plot_->SetAxisLabelTextProperty(text);
  plot_->SetTitleTextProperty(text);
  if (!renderer_->HasViewProp(plot_)) renderer_->AddActor2D(plot_);
  plotArea_->Render();
}

void CHistDlg::OnCancel() {
  // Hides the dialog instead of destroying it, so its plot and image remain for the next show.
  ShowWindow(SW_HIDE);
  if (closed_) closed_();
}

void CHistDlg::mousePressEvent(QMouseEvent* event) {
  // Screen coordinates are used because the window itself moves during the drag, which would shift
  // local ones.
  if (event->button() == Qt::LeftButton) dragPoint_ = event->globalPos();
  plat::Dialog::mousePressEvent(event);
}

void CHistDlg::mouseMoveEvent(QMouseEvent* event) {
  // Only the left button alone drags: another button or Ctrl/Shift held leaves the window.
  const bool leftAlone = event->buttons() == Qt::LeftButton &&
                         !(event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier));
  if (leftAlone) {
    move(pos() + (event->globalPos() - dragPoint_));
    // Advancing the reference point makes each event add only its own movement: from (500, 300) to
    // (510, 305) shifts the window by (10, 5) once.
    dragPoint_ = event->globalPos();
  }
  plat::Dialog::mouseMoveEvent(event);
}
