#pragma once

namespace vk {

// Registers the transaction reports window and its report with the window and print services.
void connectReportsWindows();

} // namespace vk
