#pragma once
// Printing the grey film page on a system printer: upright and in its proportions, at its own
// resolution when that fits the printable area, else scaled down; centred; a landscape page
// on portrait paper turned 90 degrees clockwise.
class FilmPage;
class QPrinter;

/// Where the page goes in the printable area, in device pixels from its top-left corner.
struct FilmPrintPlacement {
  bool turnClockwise = false;  ///< the page's top edge along the sheet's right edge
  double left = 0;
  double top = 0;
  double width = 0;   ///< on the sheet, after turning
  double height = 0;
};

/// pageWidth x pageHeight pixels at pageDpi into printableWidth x printableHeight device
/// pixels at deviceDpi.
FilmPrintPlacement ComputeFilmPrintPlacement(int pageWidth, int pageHeight, int pageDpi,
                                             double printableWidth, double printableHeight,
                                             double deviceDpi);

/// Prints the grey page as the document "NormalPrint" on a printer already set up (by the
/// print dialog, or a PDF file in tests). False without a page or when printing cannot start.
bool PrintFilmPage(const FilmPage& page, QPrinter& printer);
