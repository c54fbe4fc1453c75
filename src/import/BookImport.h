#pragma once
#include <QDate>
#include "import/ImportRun.h"

namespace vk {

// Titles read from a sheet, each with its copies: a new title raises the automatic
// book-number counter and gets copies 1..n; a title with the row's number or name
// is refused, overwritten, or (by name) added once more, as the librarian chose.
class BookImport final : public RowImporter {
public:
    enum Code {
        BarcodeTaken = 0,
        NameTooLong = 1,
        IsbnTooLong = 2,
        TypeTooLong = 3,
        AuthorTooLong = 4,
        PublisherTooLong = 5,
        InventoryTooLong = 7,
        ShelfTooLong = 8,
        NameTaken = 10,
        BarcodeEmpty = 11,
        NameEmpty = 12,
        BarcodeNotANumber = 13,
        BarcodeCheckDigit = 14,
        BarcodeTooLong = 15,
        LabelTakenOver = 16, // another book's printed label is read first as this number
        // A number field holds what is no number (rows with errors refused).
        YearNotANumber = 17,
        CountNotANumber = 18,
        PagesNotANumber = 19,
    };
    enum class SameName { Refuse, Overwrite, AddAgain };

    struct Options {
        bool readerOption = false;   // numbers were scanned from the books' barcodes
        bool overwriteBarcode = false;
        SameName sameName = SameName::Refuse;
        bool refuseTooLong = false;  // rows with a field too long, or a number field holding no number, are not saved
        int caseMode = 3;            // applyTextCase mode
        QString user;
        QDate today;
    };

    BookImport(Database& db, Options options) : m_db(db), m_options(std::move(options)) {}

    static QList<ImportField> fieldTable();
    static QString failureTextOf(int code);
    // The stored number of a barcode cell of digits, by the one book-number rule
    // (bookNumberToStore): a cell that holds no number, or cannot be stored whole, gives an empty text, its failure code in `code`
    // and the Turkish reason, naming the number, in `reason`.
    static QString storedBarcode(const QString& cell, bool readerOption, int* code = nullptr,
                                 QString* reason = nullptr);
    // Why a number was refused for its last digit: the reader box read it as a scanned
    // label, and unticking the box takes such numbers as they are.
    static QString readAsScannedLabel(const QString& number);

    QList<ImportField> fields() const override { return fieldTable(); }
    QString failureText(int code) const override { return failureTextOf(code); }
    QString keyText(const QStringList& cells) const override;
    QString nameText(const QStringList& cells) const override;
    int importRow(const QStringList& cells, QString* error) override;

private:
    Database& m_db;
    Options m_options;
};

} // namespace vk
