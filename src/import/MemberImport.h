#pragma once
#include <QDateTime>
#include "import/ImportRun.h"

namespace vk {

// Members read from a sheet: number, names, gender, class, membership end and the
// four flags. A member whose number is already held by a member that is not deleted
// is refused or overwritten, as the librarian chose.
class MemberImport final : public RowImporter {
public:
    enum Code {
        NumberTooLong = 0,
        NameTooLong = 1,
        SurnameTooLong = 2,
        ClassTooLong = 3,
        NotADate = 4,
        NumberTaken = 10,
        NumberEmpty = 11,
        NumberNotANumber = 12,
        NumberCheckDigit = 13,
    };

    struct Options {
        bool readerOption = false;  // numbers were scanned from member cards
        bool overwrite = false;     // a member with the same number is overwritten
        bool refuseTooLong = false; // rows with a field too long (or no end date) are not saved
        int caseMode = 3;           // applyTextCase mode
        QString user;               // the acting librarian's label
        QDateTime now;
    };

    MemberImport(Database& db, Options options) : m_db(db), m_options(std::move(options)) {}

    static QList<ImportField> fieldTable();
    static QString failureTextOf(int code);

    QList<ImportField> fields() const override { return fieldTable(); }
    QString failureText(int code) const override { return failureTextOf(code); }
    QString keyText(const QStringList& cells) const override;
    QString nameText(const QStringList& cells) const override;
    int importRow(const QStringList& cells, QString* error) override;

private:
    QString text(const QString& cell, int size) const;
    Database& m_db;
    Options m_options;
};

// True when a gender cell names a woman: "B", "Bayan", "K" or "Kız" in any letter case.
bool isWomanWord(const QString& cell);
// A membership end date as a sheet shows it ("dd.mm.yyyy", "d.m.yyyy", "dd/mm/yyyy",
// "yyyy-mm-dd", with or without a time); invalid when it is no date.
QDate importDate(const QString& cell);

} // namespace vk
