/*
 * Paints a film page, passes clicks to it and runs the flashing of a layout preview. Layout calls
 * go to the page first; a preview then starts kFlashTimer, while a final layout stops it and
 * repaints. From there paint and timer drive each other: paintEvent takes the next step from the
 * page and sets the timer when the step names an interval, and OnTimer stops the timer and asks
 * for another paint. The flashing ends when a step names no interval.
 */
#include "print/ui/CFilmPrint.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include "print/FilmFont.h"
#include "print/FilmPrinting.h"

namespace {

const QColor kFrameGrey(128, 128, 128);
const QColor kFrameGreen(0, 255, 0);

// A one-pixel frame just inside the rectangle (right and bottom exclusive).
void Frame(QPainter& painter, const FilmRect& r, const QColor& colour) {
  if (r.IsEmpty()) return;
  painter.setPen(QPen(colour, 1));
  painter.setBrush(Qt::NoBrush);
  // QPainter's one-pixel pen covers width + 1 pixels, hence the - 1: for left 10 and right 20 the
  // width passed is 9 and pixels 10 to 19 are drawn.
  painter.drawRect(r.left, r.top, r.Width() - 1, r.Height() - 1);
}

void DrawBandText(QPainter& painter, const QRect& band, const std::wstring& text, int pixelHeight,
                  int flags) {
  // A small sheet leaves no room for text: at a height of 30 the title band is 1 pixel high, half
  // of it is 0, and the title is left out.
  if (text.empty() || pixelHeight < 1) return;
  painter.setFont(FilmFont(pixelHeight));
  painter.drawText(band, flags, FilmQtText(text));
}

}  // namespace

CFilmPrint::CFilmPrint(std::unique_ptr<FilmTextRaster> raster)
    : plat::Window(nullptr, kControlId), page_(std::move(raster)) {}

CFilmPrint::~CFilmPrint() = default;

bool CFilmPrint::Create(const QRect& rect, plat::WindowBase* parent, int controlId) {
  if (parent) {
    setParent(parent->GetWidget());
    SetParentWindow(parent);
  }
  SetDlgCtrlID(controlId);
  setGeometry(rect);
  show();
  return true;
}

bool CFilmPrint::CreatePage(int width, int height, int resolution) {
  const QRect client = GetClientRect();
  return page_.CreatePage(width, height, resolution, client.width(), client.height());
}

void CFilmPrint::RenderScreen() {
  page_.RenderScreen();
  update();
}

void CFilmPrint::SelectCell(std::size_t index) {
  if (page_.SelectCell(index)) update();
}

// A layout the page refused changes neither timer nor screen. A preview asks for no paint here:
// its first frame comes when the timer fires.
void CFilmPrint::AfterCells(bool applied, bool preview) {
  if (!applied) return;
  if (preview) {
    SetTimer(kFlashTimer, FilmPage::kFlashOffMs);
  } else {
    KillTimer(kFlashTimer);
    update();
  }
}

bool CFilmPrint::ApplyGridLayout(int rows, int columns, bool preview) {
  const bool applied = page_.ApplyGridLayout(rows, columns, preview);
  AfterCells(applied, preview);
  return applied;
}

bool CFilmPrint::ApplyGridLayoutByName(const std::wstring& name, bool preview) {
  const bool applied = page_.ApplyGridLayoutByName(name, preview);
  AfterCells(applied, preview);
  return applied;
}

bool CFilmPrint::ApplyLayout(std::size_t index, bool preview) {
  const bool applied = page_.ApplyLayout(index, preview);
  AfterCells(applied, preview);
  return applied;
}

bool CFilmPrint::ApplyLayoutByName(const std::wstring& name, bool preview) {
  const bool applied = page_.ApplyLayoutByName(name, preview);
  AfterCells(applied, preview);
  return applied;
}

bool CFilmPrint::PrintToPrinter() {
  if (page_.Page().empty()) return false;
  QPrinter printer(QPrinter::HighResolution);
  QPrintDialog dialog(&printer, this);
  dialog.setOptions(dialog.options() & ~(QAbstractPrintDialog::PrintPageRange |
                                         QAbstractPrintDialog::PrintSelection |
                                         QAbstractPrintDialog::PrintCurrentPage));
  if (dialog.exec() != QDialog::Accepted) return false;
  return PrintFilmPage(page_, printer);
}

void CFilmPrint::paintEvent(QPaintEvent*) {
  const FilmRect pageRect = page_.PageRect();
  const std::vector<std::uint8_t>& screen = page_.ScreenImage();
  // Taken once per paint, before any drawing, so that the timer, the frames and OnPaintStep all
  // work from the same step.
  const FilmPaintStep step = page_.NextPaintStep();
  if (step.nextIntervalMs > 0) SetTimer(kFlashTimer, step.nextIntervalMs);

  QPainter window(this);
  window.fillRect(rect(), palette().window());
  const int pw = pageRect.Width();
  const int ph = pageRect.Height();
  if (!screen.empty() && pw > 0 && ph > 0) {
    // The QImage wraps the page's own pixels, four bytes each, without copying. They are handed
    // over as const, so Qt makes a copy before the first stroke; otherwise the frames and texts
    // would stay in the page's screen image.
    QImage bitmap = QImage(screen.data(), pw, ph, pw * 4, QImage::Format_RGB32)
                        .convertToFormat(QImage::Format_RGB32);
    {
      QPainter painter(&bitmap);
      if (step.flashCounter > 0) {
        if (step.previewFrames)
          for (const FilmRect& r : page_.PreviewRects()) Frame(painter, r, kFrameGreen);
      } else {
        const std::vector<FilmRect>& cells = page_.ScreenCells();
        for (std::size_t i = 0; i < cells.size(); ++i)
          Frame(painter, cells[i], i == page_.SelectedCell() ? kFrameGreen : kFrameGrey);
      }
      // The bands again at screen resolution, so their texts stay sharp.
      painter.setPen(Qt::black);
      if (!page_.Title().empty() || !page_.Subtitle().empty()) {
        // The header takes the top 5%: on a sheet 500 pixels high the band is 25, the title 12 and
        // the subtitle 8 pixels high.
        const QRect band(0, 0, pw, static_cast<int>(ph * 0.05));
        painter.fillRect(band, Qt::white);
        painter.setPen(Qt::black);
        DrawBandText(painter, band, page_.Title(), static_cast<int>(band.height() * 0.5),
                     Qt::AlignLeft | Qt::AlignTop);
        DrawBandText(painter, band, page_.Subtitle(), static_cast<int>(band.height() / 3.0),
                     Qt::AlignRight | Qt::AlignTop);
      }
      if (!page_.FooterLeft().empty() || !page_.FooterCentre().empty() ||
          !page_.FooterRight().empty()) {
        // The footer starts at 98%: 490 of 500, a band of 10 pixels with 5-pixel text. Taking ph -
        // top as the height leaves no gap at the lower edge after rounding.
        const int top = static_cast<int>(ph * 0.98);
        const QRect band(0, top, pw, ph - top);
        painter.fillRect(band, Qt::white);
        painter.setPen(Qt::black);
        const int height = static_cast<int>(band.height() * 0.5);
        const int line = Qt::TextSingleLine | Qt::AlignVCenter;
        DrawBandText(painter, band, page_.FooterLeft(), height, line | Qt::AlignLeft);
        DrawBandText(painter, band, page_.FooterCentre(), height, line | Qt::AlignHCenter);
        DrawBandText(painter, band, page_.FooterRight(), height, line | Qt::AlignRight);
      }
    }
    window.drawImage(pageRect.left, pageRect.top, bitmap);
  }
  // The window painter is still open here, so the callback must not paint on this control.
  if (OnPaintStep) OnPaintStep(step);
}

void CFilmPrint::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint at = event->pos();
  if (event->button() == Qt::LeftButton) {
    if (page_.LeftClick(at.x(), at.y())) update();
  } else if (event->button() == Qt::RightButton) {
    bool cleared = false;
    if (page_.RightClick(at.x(), at.y(), &cleared)) update();
  }
  plat::Window::mouseReleaseEvent(event);
}

void CFilmPrint::OnTimer(UINT timerId) {
  if (timerId != kFlashTimer) return;
  KillTimer(kFlashTimer);
  update();
}
