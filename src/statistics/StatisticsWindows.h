#pragma once

namespace vk {

// Registers the statistics window and its reports with the window and print services.
void connectStatisticsWindows();

} // namespace vk
