#pragma once

namespace vk {

// Makes Qt's own parts speak Turkish whatever the machine's language: the texts of its
// dialogs (print, file, their questions; the kind "Klasör" of a folder) and the month and
// day names of every calendar ("Aralık 2026", "Pzt Sal …"), Turkish being the default
// locale of every widget. False when Qt's Turkish catalogue is not installed (its dialog
// texts then stay English; the names and "Klasör" are Turkish all the same).
bool installQtTurkish();

} // namespace vk
