#pragma once
#include <QString>

namespace vk {

enum class LabelKind { Book, Member };

// The values a label's placeholders stand for. Book: [K] institution, [E] title,
// [Y] author, [T] type, [D] shelf, [B] year of print. Member: [U] name, [S] class, [K].
struct LabelFields {
    QString title, author, type, shelf, year; // book
    QString name, group;                      // member
};

// Replaces the placeholders of the kind, each exactly as written and every occurrence,
// one after the other in the fixed order (book K E Y T D B, member U S K), each on
// the result of the one before. Placeholders of the other kind stay as typed.
QString fillPlaceholders(const QString& text, LabelKind kind, const QString& institution, const LabelFields& fields);

// The sample words of the window's sample label and of the sample sheet; they differ
// only in [B] ("Basım Yılı" in the window, "Basım" on the sheet).
LabelFields sampleFields(bool onSheet);

// Puts `piece` into `text` at `selStart` (a selection is not replaced, it follows
// the piece); the caret goes three characters into the insertion, at most to the end.
struct TextInsertion {
    QString text;
    int caret = 0;
};
TextInsertion insertAtCaret(const QString& text, int selStart, const QString& piece);

} // namespace vk
