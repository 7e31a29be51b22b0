/*
 * Draws film texts with QPainter into a QImage whose rows the caller reads back. The order is
 * Begin, any number of DrawText calls, End, then Row; the painter exists only between Begin and
 * End, and DrawText does nothing outside that span. MeasureText needs neither painter nor image,
 * so it can be called at any time.
 */
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QString>

#include "print/FilmFont.h"
#include "print/FilmTextRaster.h"

namespace {

int QtFlags(FilmTextAlign align) {
  switch (align) {
    case FilmTextAlign::TopLeft: return Qt::AlignLeft | Qt::AlignTop;
    case FilmTextAlign::TopRight: return Qt::AlignRight | Qt::AlignTop;
    // TextSingleLine makes Qt treat a line break as a space, which keeps these alignments to one
    // line.
    case FilmTextAlign::CenterLeft: return Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    case FilmTextAlign::Center: return Qt::AlignCenter | Qt::TextSingleLine;
    case FilmTextAlign::CenterRight:
      return Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine;
  }
  return Qt::AlignLeft | Qt::AlignTop;
}

class QtFilmTextRaster final : public FilmTextRaster {
 public:
  bool Begin(int width, int height, std::uint8_t fill, std::uint8_t ink) override {
    // A painter left from an earlier page must let go of the image before it is refilled or
    // replaced.
    End();
    // A bitmap of the same size is filled again, not made anew: a new one's first touches
    // cost more than the texts drawn into it.
    if (image_.isNull() || image_.width() != width || image_.height() != height)
      image_ = QImage(width, height, QImage::Format_RGB32);
    if (image_.isNull()) return false;
    image_.fill(qRgb(fill, fill, fill));
    ink_ = QColor(ink, ink, ink);
    painter_ = std::make_unique<QPainter>(&image_);
    painter_->setPen(ink_);
    return painter_->isActive();
  }

  void DrawText(const FilmRect& rect, const std::wstring& text, int pixelHeight,
                FilmTextAlign align) override {
    if (!painter_ || text.empty() || pixelHeight < 1) return;
    painter_->setFont(FilmFont(pixelHeight));
    painter_->drawText(QRect(rect.left, rect.top, rect.Width(), rect.Height()), QtFlags(align),
                       FilmQtText(text));
  }

  FilmTextSize MeasureText(const std::wstring& text, int pixelHeight) override {
    if (text.empty() || pixelHeight < 1) return {};
    // The huge rectangle keeps the film's size out of the measurement; without a wrap flag only
    // the text's own line breaks start new lines.
    const QRect bounds = QFontMetrics(FilmFont(pixelHeight))
                             .boundingRect(QRect(0, 0, 1 << 20, 1 << 20),
                                           Qt::AlignLeft | Qt::AlignTop, FilmQtText(text));
    return {bounds.width(), bounds.height()};
  }

  void End() override { painter_.reset(); }

  const std::uint8_t* Row(int row) const override { return image_.constScanLine(row); }

 private:
  QImage image_;
  QColor ink_;
  // Declared after image_ so that it is destroyed first: a painter must not outlive the image it
  // paints on.
  std::unique_ptr<QPainter> painter_;
};

}  // namespace

std::unique_ptr<FilmTextRaster> MakeQtFilmTextRaster() {
  return std::make_unique<QtFilmTextRaster>();
}
