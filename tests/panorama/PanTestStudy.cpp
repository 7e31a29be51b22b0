/*
 * Swaps fields of the shared StudyInfo record for the life of a StudyScope: the constructor copies
 * the whole record before it writes, so the destructor also undoes what the static setters changed
 * meanwhile.
 */
#include "PanTestTools.h"
#include "basics/StudyInfo.h"

struct StudyScope::Saved {
  StudyInfoRecord record;
};

StudyScope::StudyScope(double pixelSpacing, double sliceThickness)
    : saved_(std::make_unique<Saved>(Saved{StudyInfo})) {
  StudyInfo.PixelSpacing[0] = StudyInfo.PixelSpacing[1] = pixelSpacing;
  StudyInfo.SliceThickness = sliceThickness;
}

StudyScope::~StudyScope() { StudyInfo = saved_->record; }

void StudyScope::SetWeightedLayers(int weighted) {
  StudyInfo.Settings.PAN_GENERATION_WEIGHTED = weighted;
}

void StudyScope::SetNerveSettings(double radius, int color) {
  StudyInfo.Settings.NERVE_LINE_RADIUS = radius;
  StudyInfo.Settings.NERVE_LINE_COLOR = color;
}
