/*
 * Turns the text typed for a label into the printed wording by plain text replacement, and
 * supplies the sample words and the caret arithmetic for editing it.
 */
#include "labels/LabelText.h"

namespace vk {

QString fillPlaceholders(const QString& text, LabelKind kind, const QString& institution, const LabelFields& f)
{
    QString s = text;
    auto put = [&s](const char* key, const QString& value) { s.replace(QLatin1String(key), value, Qt::CaseSensitive); };
    if (kind == LabelKind::Book) {
        put("[K]", institution);
        put("[E]", f.title);
        put("[Y]", f.author);
        put("[T]", f.type);
        put("[D]", f.shelf);
        put("[B]", f.year);
    } else {
        put("[U]", f.name);
        put("[S]", f.group);
        put("[K]", institution);
    }
    return s;
}

LabelFields sampleFields(bool onSheet)
{
    LabelFields f;
    f.title = QStringLiteral("Kitap Adı");
    f.author = QStringLiteral("Kitap Yazarı");
    f.type = QStringLiteral("Kitap Türü");
    f.shelf = QStringLiteral("Bulunduğu Dolap");
    f.year = onSheet ? QStringLiteral("Basım") : QStringLiteral("Basım Yılı");
    f.name = QStringLiteral("Üye Adı");
    f.group = QStringLiteral("Üye Sınıfı");
    return f;
}

TextInsertion insertAtCaret(const QString& text, int selStart, const QString& piece)
{
    // A start outside the text is pulled to its nearest end. Putting "[E]" at 1 into "ab" gives
    // "a[E]b" with the caret at 4; a one-letter piece at the end of "ab" stops the caret at 3.
    const int p = std::clamp(selStart, 0, int(text.size()));
    TextInsertion r;
    r.text = text.left(p) + piece + text.mid(p);
    r.caret = std::min(p + 3, int(r.text.size()));
    return r;
}

} // namespace vk
