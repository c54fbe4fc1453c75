#pragma once

namespace vk {

// Registers the bulk-update windows with the window services, so that the main
// window's commands open them.
void connectBulkWindows();

} // namespace vk
