#pragma once
// A text raster for tests: records every text drawn and marks the top-left pixel of its
// rectangle with the ink, so the merge into the page can be followed pixel by pixel.
#include <memory>
#include <string>
#include <vector>

#include "print/FilmTextRaster.h"

struct DrawnText {
  FilmRect rect;
  std::wstring text;
  int pixelHeight;
  FilmTextAlign align;
};

class RecordingTextRaster final : public FilmTextRaster {
 public:
  /// Shared with the test, which keeps a pointer while the page owns the raster.
  struct Log {
    std::vector<DrawnText> texts;
    int width = 0;
    int height = 0;
  };
  explicit RecordingTextRaster(std::shared_ptr<Log> log) : log_(std::move(log)) {}

  bool Begin(int width, int height, std::uint8_t fill, std::uint8_t ink) override {
    log_->texts.clear();
    log_->width = width;
    log_->height = height;
    width_ = width;
    ink_ = ink;
    pixels_.assign(static_cast<std::size_t>(width) * height * 4, fill);
    return true;
  }
  void DrawText(const FilmRect& rect, const std::wstring& text, int pixelHeight,
                FilmTextAlign align) override {
    log_->texts.push_back({rect, text, pixelHeight, align});
    if (text.empty() || rect.left < 0 || rect.top < 0 || rect.left >= width_ ||
        rect.top >= log_->height)
      return;
    std::uint8_t* p = pixels_.data() + (static_cast<std::size_t>(rect.top) * width_ + rect.left) * 4;
    p[0] = p[1] = p[2] = ink_;
  }
  FilmTextSize MeasureText(const std::wstring& text, int pixelHeight) override {
    return {static_cast<int>(text.size()) * 7, pixelHeight};
  }
  void End() override {}
  const std::uint8_t* Row(int row) const override {
    return pixels_.data() + static_cast<std::size_t>(row) * width_ * 4;
  }

 private:
  std::shared_ptr<Log> log_;
  int width_ = 0;
  std::uint8_t ink_ = 255;
  std::vector<std::uint8_t> pixels_;
};
