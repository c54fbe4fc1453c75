#pragma once

namespace vk {

// Registers the ID card window with the window services.
void connectCardWindows();

} // namespace vk
