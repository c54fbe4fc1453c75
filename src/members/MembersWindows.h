#pragma once

namespace vk {

// Registers the members' windows with the window services, by window name:
//   "frmUye"        the member entry window. Beside the main window with "frmTip";
//                   modally for one member with "kno" (its uye.id) or "numara" (its
//                   stored number), optionally "frmTip" ("frmOdunc", "frmUyeliste" …):
//                   the window loads that member and closes after "Kaydet" or "Vazgeç".
//   "frmUyeYetki"   the loan-profile editor, modal ("frmTip" optional).
//   "frmProfilTasi" the profile move, modal ("yetkiId": the profile to preselect).
void connectMembersWindows();

} // namespace vk
