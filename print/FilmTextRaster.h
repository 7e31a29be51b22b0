#pragma once
// Where the film page draws its texts: a 32-bit bitmap (blue, green, red, 0 per pixel, top
// row first) filled with one grey, texts drawn in another. The page reads the pixels back
// and merges them; tests plug in a recording raster to check positions and merging.
#include <cstdint>
#include <memory>
#include <string>

#include "print/FilmRect.h"

/// How a text sits in its rectangle.
enum class FilmTextAlign {
  TopLeft,          ///< line breaks honoured
  TopRight,         ///< line breaks honoured
  CenterLeft,       ///< one line, vertically centred
  Center,           ///< one line, centred both ways
  CenterRight,      ///< one line, vertically centred
};

/// Width and height of a text in pixels.
struct FilmTextSize {
  int width = 0;
  int height = 0;
};

class FilmTextRaster {
 public:
  virtual ~FilmTextRaster() = default;
  /// Starts a new width x height bitmap filled with grey `fill`; texts are drawn in grey
  /// `ink`. False when the bitmap cannot be had.
  [[nodiscard]] virtual bool Begin(int width, int height, std::uint8_t fill,
                                   std::uint8_t ink) = 0;
  /// Draws text ("\r\n" is one line break) with a font of pixelHeight (weight 600), clipped
  /// to the bitmap. Nothing for an empty text or a height below 1.
  virtual void DrawText(const FilmRect& rect, const std::wstring& text, int pixelHeight,
                        FilmTextAlign align) = 0;
  /// The size of text in that font.
  virtual FilmTextSize MeasureText(const std::wstring& text, int pixelHeight) = 0;
  /// Finishes drawing; the pixels stay valid until the next Begin.
  virtual void End() = 0;
  /// Bytes of row `row` of the bitmap (4 per pixel).
  virtual const std::uint8_t* Row(int row) const = 0;
};

/// The raster of the program: a QImage painted by QPainter in Liberation Sans (fontconfig
/// adds its fallback faces for characters the face lacks). Needs a QGuiApplication.
std::unique_ptr<FilmTextRaster> MakeQtFilmTextRaster();
