#pragma once

namespace vk {

// Registers the loan desk and the cash windows with the window services, so that
// the main window's commands, keys, quick search and due-books list, and the loan
// desk's road to collection, open them.
void connectCirculationWindows();

} // namespace vk
