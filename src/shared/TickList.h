#pragma once
#include <QStringList>

class QListWidget;

namespace vk {

// The tickable lists of the list windows (classes, book types): filled all ticked,
// and read as a condition that holds only while some but not all entries are ticked.

// The classes or groups of the members not deleted, in Turkish order; members
// without a class and those with an empty class share one empty entry.
QStringList memberClasses();
// Empties the list and adds one ticked entry per item; the first becomes current.
void fillTickList(QListWidget* list, const QStringList& items);
QStringList tickedItems(const QListWidget* list);
// The ticked entries while some but not all are ticked; empty otherwise (no condition).
QStringList tickCondition(const QListWidget* list);

} // namespace vk
