#pragma once

namespace vk {

// Registers the book and member loan histories ("frmKunye", "frmKunyeUye") with the
// window services, and their report layouts with the print preview. A request sets
// frmName (the opener shown again on closing), may hand over the record itself
// (kitapId, uyeId) or its stored number (txtAra, with btnGoster_Click); the member
// history also takes the opener's alt and ust.
void connectHistoryWindows();

} // namespace vk
