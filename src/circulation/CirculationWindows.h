#pragma once

namespace vk {

// Registers the loan desk with the window services, so that the main window's
// commands, keys, quick search and due-books list open it.
void connectCirculationWindows();

} // namespace vk
