#pragma once
#include <QImage>
#include <QStringList>

namespace vk {

// The seven card designs, in list order ("Mavi" first).
QStringList cardDesignNames();
constexpr int kCardDesigns = 7;

// The picture of a design's front or back, 300 × 160 pixels (4500 × 2400 twips at
// 15 twips to the pixel). Drawn here rather than shipped, so every design has both sides.
QImage cardPicture(int design, bool back);

} // namespace vk
