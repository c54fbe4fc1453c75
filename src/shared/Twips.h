#pragma once

namespace vk {

// Window geometry given in twips, as pixels at 96 dpi: 15 twips to the pixel.
constexpr int px(int twips) { return twips / 15; }

} // namespace vk
