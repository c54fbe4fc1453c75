#pragma once

namespace vk {

// Registers the label windows ("frmBarkodYap", "frmBarkodUye") with the window services.
void connectLabelWindows();

} // namespace vk
