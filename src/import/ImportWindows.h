#pragma once

namespace vk {

// Registers the import wizards with the window services.
void connectImportWindows();

} // namespace vk
