#pragma once

namespace vk {

// Loads Qt's own Turkish texts (the print and file dialogs, their questions) into the
// application; false when the catalogue is not installed (those dialogs stay English).
bool installQtTurkish();

} // namespace vk
