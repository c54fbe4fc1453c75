#pragma once
#include <QList>
#include <QString>
#include <optional>

class QWidget;

namespace vk {

class Database;

// Every book a typed or scanned book number names, in the order of its look-up forms
// (bookBarcodeLookups): the first is the book a scan reads (a whole EAN-13 is read first as
// the label it is); a second is another book holding a later form as its stored number (a
// 13-digit number that is one book's label and another's stored number). Empty when none
// does; nothing when the database could not answer.
std::optional<QList<qint64>> booksNamedBy(Database& db, const QString& typed, bool readerOption);
// Every book other than `exceptId` that holds one of the stored forms, in the order of the
// forms, each book once; nothing when the database could not answer.
std::optional<QList<qint64>> booksHolding(Database& db, const QStringList& forms, qint64 exceptId = 0);

// The book a number names in a window that takes a book number. A scanned code is the label
// it is; the same digits typed by hand, naming two books, are asked about with both titles
// named. `id` is 0 when no book holds the number; `failed` when the database could not
// answer; `cancelled` when the librarian answered İptal to the question.
struct BookChoice {
    qint64 id = 0;
    bool failed = false;
    bool cancelled = false;
    bool asked = false;
};
BookChoice chooseBookByNumber(const QString& typed, bool readerOption, bool scanned, QWidget* parent = nullptr);
// The same question where a window has already found the books a typed number names
// (`books`, the label's book first): asked only when there are two, both named; with one
// book that book, with none id 0.
BookChoice chooseAmongBooks(const QString& typed, const QList<qint64>& books, QWidget* parent = nullptr);
// The question's text, naming both books by their stored number and title.
QString whichBookText(const QString& typed, const QString& labelBarcode, const QString& labelTitle,
                      const QString& storedBarcode, const QString& storedTitle);

} // namespace vk
