#pragma once

namespace vk {

// Registers the member lists with the window services, by window name:
//   "frmUyeliste"   beside the main window. With "ListNo" (0-3) the window opens afresh
//                   on that list kind; without it (the member history closing with
//                   frmName "frmUyeliste") the window shows again as it stood.
void connectMemberListsWindows();

} // namespace vk
