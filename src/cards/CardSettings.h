#pragma once
#include "cards/CardSheet.h"

namespace vk {

// The card design as stored: the options in the section "VelmoraIdCart" of
// data/settings.ini, the front title in data/frontinstruction.ini and the back text
// in data/instruction.ini. A missing or unreadable value keeps its default.
CardOptions loadCardSettings();
void saveCardSettings(const CardOptions& options);

} // namespace vk
