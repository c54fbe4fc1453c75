/*
 * Fills the tickable lists and turns their ticks into a filter. memberClasses reads the entries
 * from the database, fillTickList shows them, and tickCondition later reads the ticks back through
 * tickedItems. Because an empty result means no condition, it does not tell a list with nothing
 * ticked from one fully ticked.
 */
#include "shared/TickList.h"
#include "shared/Db.h"
#include <QListWidget>
#include <QSignalBlocker>

namespace vk {

QStringList memberClasses()
{
    QStringList classes;
    const ResultSet rs =
        appDb()->query(QStringLiteral("select distinct(sinif) AS sinif from uye where silindi=FALSE order by sinif"));
    // SELECT DISTINCT returns NULL and '' as separate rows, and both read as an empty text.
    bool emptyAdded = false;
    for (int r = 0; r < rs.count(); ++r) {
        const QString c = rs.at(r, 0).toString();
        if (c.isEmpty()) { // no class and an empty class are one item
            if (emptyAdded) continue;
            emptyAdded = true;
        }
        classes << c;
    }
    return classes;
}

void fillTickList(QListWidget* list, const QStringList& items)
{
    // Keeps the list's signals quiet while it is emptied, filled and given its current row.
    const QSignalBlocker block(list);
    list->clear();
    for (const QString& text : items) {
        auto* item = new QListWidgetItem(text, list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    if (list->count() > 0) list->setCurrentRow(0);
}

QStringList tickedItems(const QListWidget* list)
{
    QStringList ticked;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked) ticked << list->item(i)->text();
    return ticked;
}

QStringList tickCondition(const QListWidget* list)
{
    const QStringList ticked = tickedItems(list);
    return ticked.size() < list->count() ? ticked : QStringList();
}

} // namespace vk
