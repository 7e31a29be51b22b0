/*
 * Prints a film page as an 8-bit grey picture through Qt. PrintFilmPage converts the page values
 * to bytes, and ComputeFilmPrintPlacement decides size, position and turning in device pixels.
 */
#include "print/FilmPrinting.h"

#include <QImage>
#include <QPainter>
#include <QPrinter>

#include <algorithm>

#include "print/FilmGrey.h"
#include "print/FilmPage.h"

FilmPrintPlacement ComputeFilmPrintPlacement(int pageWidth, int pageHeight, int pageDpi,
                                             double printableWidth, double printableHeight,
                                             double deviceDpi) {
  FilmPrintPlacement p;
  if (pageWidth <= 0 || pageHeight <= 0 || pageDpi <= 0 || printableWidth <= 0 ||
      printableHeight <= 0 || deviceDpi <= 0) {
    return p;
  }
  // Only a landscape page on portrait paper is turned; across and down are then the page's sides
  // as they lie on the paper.
  p.turnClockwise = pageWidth > pageHeight && printableWidth < printableHeight;
  const double across = p.turnClockwise ? pageHeight : pageWidth;
  const double down = p.turnClockwise ? pageWidth : pageHeight;
  // One page pixel is 1/pageDpi inch when that fits.
  double scale = deviceDpi / pageDpi;
  // One factor for both sides keeps the proportions. At 600 over 300 DPI it is 2, but a page 3000
  // wide on 4800 printable pixels lowers it to 1.6.
  scale = std::min({scale, printableWidth / across, printableHeight / down});
  p.width = across * scale;
  p.height = down * scale;
  p.left = (printableWidth - p.width) * 0.5;
  p.top = (printableHeight - p.height) * 0.5;
  return p;
}

bool PrintFilmPage(const FilmPage& page, QPrinter& printer) {
  const int w = page.Width();
  const int h = page.Height();
  if (page.Page().empty() || w <= 0 || h <= 0) return false;
  QImage grey(w, h, QImage::Format_Grayscale8);
  if (grey.isNull()) return false;
  const std::int16_t* values = page.Page().data();
  for (int y = 0; y < h; ++y) {
    // Fetched per row because QImage pads its rows to 4 bytes: a width of 5 takes 8.
    uchar* line = grey.scanLine(y);
    for (int x = 0; x < w; ++x) line[x] = FilmGreyByte(values[static_cast<std::size_t>(y) * w + x]);
  }
  printer.setDocName(QStringLiteral("NormalPrint"));
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  const QRectF printable = printer.pageRect(QPrinter::DevicePixel);
  const FilmPrintPlacement p = ComputeFilmPrintPlacement(
      w, h, page.Resolution(), printable.width(), printable.height(), printer.resolution());
  if (p.turnClockwise) {
    // With the origin at the top right corner, the quarter turn makes x run down and y run left,
    // hence the swapped width and height.
    painter.translate(p.left + p.width, p.top);
    painter.rotate(90);
    painter.drawImage(QRectF(0, 0, p.height, p.width), grey);
  } else {
    painter.drawImage(QRectF(p.left, p.top, p.width, p.height), grey);
  }
  return painter.end();
}
