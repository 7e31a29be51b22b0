#pragma once
// The two pictures of the occlusion wizard's first page, drawn here: how the jaws should look
// in the VR view before the model is built, from the front (245) and from the side (244).
#include <QPixmap>

namespace bitepictures {

constexpr int kFrontView = 245;
constexpr int kSideView = 244;
constexpr int kWidth = 160, kHeight = 120;

/// The picture of the given number; an empty pixmap for any other number.
QPixmap Picture(int id);

}  // namespace bitepictures
