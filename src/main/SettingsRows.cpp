/*
 * Moves settings between form controls, the ayarlar table and live variables, driven by one list
 * of Row entries. A row's position is the zero-based place of its record in the table, so records
 * are matched by order and not by name. load fills the controls, value and caption turn them into
 * text for save, and pushLive copies them into the variables the rows point at. Each row's kind
 * must match its control's class, since the casts are unchecked.
 */
#include "main/SettingsRows.h"
#include "platform/Database.h"
#include "shared/TextRules.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

namespace vk {

namespace {
const QString kDateFormat = QStringLiteral("dd.MM.yyyy");

QString captionText(const QWidget* w)
{
    if (auto* label = qobject_cast<const QLabel*>(w)) return label->text().trimmed();
    if (auto* box = qobject_cast<const QCheckBox*>(w)) return box->text();
    return QString();
}
} // namespace

SettingsRows::SettingsRows(std::vector<Row> rows) : m_rows(std::move(rows))
{
    for (const Row& r : m_rows)
        if (auto* box = qobject_cast<QLineEdit*>(r.control); box && r.boxLimit > 0) box->setMaxLength(r.boxLimit);
}

const SettingsRows::Row* SettingsRows::row(int position) const
{
    // Compares the position field, not the vector index, so rows may be listed in any order and
    // positions may have gaps.
    for (const Row& r : m_rows)
        if (r.position == position) return &r;
    return nullptr;
}

QString SettingsRows::caption(int position) const
{
    const Row* r = row(position);
    if (!r) return QString();
    const QString text = captionText(r->caption);
    return r->captionLimit > 0 ? text.left(r->captionLimit) : text;
}

QString SettingsRows::value(int position) const
{
    const Row* r = row(position);
    if (!r) return QString();
    switch (r->kind) {
    case Kind::Text: return trimBlanks(static_cast<const QLineEdit*>(r->control)->text());
    case Kind::Date: return static_cast<const QDateEdit*>(r->control)->date().toString(kDateFormat);
    case Kind::Flag:
        return static_cast<const QCheckBox*>(r->control)->checkState() == Qt::Checked ? QStringLiteral("1")
                                                                                       : QStringLiteral("0");
    case Kind::Choice: return QString::number(static_cast<const QComboBox*>(r->control)->currentIndex());
    }
    return QString();
}

void SettingsRows::load(ResultSet& rows) const
{
    rows.moveFirst();
    // The position advances for skipped records too, or later values would land in the wrong
    // controls. The records must arrive in the id order that save uses.
    for (int position = 0; !rows.eof(); ++position, rows.moveNext()) {
        const QVariant raw = rows.value(QStringLiteral("ayar"));
        const Row* r = row(position);
        if (raw.isNull() || !r) continue; // rows past 27 belong to nobody
        const QString v = raw.toString();
        switch (r->kind) {
        case Kind::Text: {
            // The typing limit must not cut a longer stored value: it loads whole.
            auto* box = static_cast<QLineEdit*>(r->control);
            // A limit of 10 with a stored value of 14 characters becomes 14; a 6-character value
            // keeps 10.
            if (r->boxLimit > 0) box->setMaxLength(std::max<int>(r->boxLimit, int(v.size())));
            box->setText(v);
            break;
        }
        case Kind::Date: {
            const QDate d = QDate::fromString(trimBlanks(v), kDateFormat);
            if (d.isValid()) static_cast<QDateEdit*>(r->control)->setDate(d);
            break;
        }
        case Kind::Flag: static_cast<QCheckBox*>(r->control)->setChecked(trimBlanks(v) == QLatin1String("1")); break;
        case Kind::Choice: {
            auto* combo = static_cast<QComboBox*>(r->control);
            bool ok = false;
            const int index = trimBlanks(v).toInt(&ok);
            // A number outside the list keeps the present choice: with 3 items only 0, 1 and 2
            // pass.
            if (ok && index >= 0 && index < combo->count()) combo->setCurrentIndex(index);
            break;
        }
        }
    }
}

bool SettingsRows::save(Database& db) const
{
    Transaction tx(db);
    bool ok = tx.ok();
    const QVariant have = ok ? db.scalar(QStringLiteral("select count(*) from ayarlar")) : QVariant();
    ok = ok && have.isValid();
    // Tops up a short table. With three records missing, k runs from 1 to 3 and adds ayar2, ayar3
    // and ayar4; the update below then replaces these names with captions, except at the reserved
    // position.
    for (int k = 1; ok && k <= kRowCount - have.toInt(); ++k)
        ok = db.exec(QStringLiteral("insert into ayarlar (ayaradi, ayar) values (?, NULL)"),
                     QVariantList{QString(QStringLiteral("ayar") + QString::number(k + 1))});
    ResultSet ids = ok ? db.query(QStringLiteral("select id from ayarlar order by id")) : ResultSet();
    ok = ok && ids.isOpen();
    for (int position = 0; ok && position < kRowCount && position < ids.count(); ++position) {
        if (position == kReservedRow) continue;
        // Exactly one changed row is required, so a record gone since the ids were read fails the
        // save.
        ok = db.exec(QStringLiteral("update ayarlar set ayaradi=?, ayar=? where id=?"),
                     QVariantList{caption(position), value(position), ids.at(position, 0)}) &&
             db.changes() == 1;
    }
    return ok && tx.commit();
}

void SettingsRows::pushLive() const
{
    for (const Row& r : m_rows) {
        // The pointer type held in live picks the branch. Text is copied untrimmed, unlike the
        // stored value.
        if (auto* text = std::get_if<QString*>(&r.live)) {
            **text = static_cast<const QLineEdit*>(r.control)->text();
        } else if (auto* date = std::get_if<QDate*>(&r.live)) {
            **date = static_cast<const QDateEdit*>(r.control)->date();
        } else if (auto* flag = std::get_if<bool*>(&r.live)) {
            **flag = static_cast<const QCheckBox*>(r.control)->checkState() == Qt::Checked;
        } else if (auto* number = std::get_if<int*>(&r.live)) {
            // An int serves two kinds of control: a choice gives its index, a check box 1, 2 or 0
            // for checked, partial or unchecked.
            if (r.kind == Kind::Choice) {
                **number = static_cast<const QComboBox*>(r.control)->currentIndex();
            } else {
                const Qt::CheckState s = static_cast<const QCheckBox*>(r.control)->checkState();
                **number = s == Qt::Checked ? 1 : s == Qt::PartiallyChecked ? 2 : 0;
            }
        }
    }
}

} // namespace vk
