#pragma once
#include <QString>

namespace vk {

// A message about a file, as the program's file routines give it, said in Turkish
// throughout for the librarian: where the system's own words for a failure stand ("File
// name too long"), the Turkish for them; and the sentence that the file's earlier content
// stays as it was only where an entry really lies under `path` (a name the system refused
// as too long never held a file).
QString fileMessageInTurkish(QString message, const QString& path);

} // namespace vk
