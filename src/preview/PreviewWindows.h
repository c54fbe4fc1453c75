#pragma once

namespace vk {

// Installs the print preview as the program's print service: every print request
// of every window opens a preview of its own kind and data.
void connectPreviewWindows();

} // namespace vk
