#pragma once
#include "labels/LabelWindow.h"

class QMenu;

namespace vk {

// "Barkod Yazdır": barcode labels for books.
class frmBarkodYap : public LabelWindow {
    Q_OBJECT
public:
    explicit frmBarkodYap(QWidget* parent = nullptr);

    QCheckBox* chkMiktar = nullptr;   // "Miktar Olarak Kitabın Adeti Kadar Seç"
    QPushButton* cmdBul = nullptr;    // "Kitap Bul...[F3]"
    QToolButton* cmdKeyEkle = nullptr; // "Bilgi Ekle       " with its menu
    QPushButton* btnKurumGetir = nullptr;

    void btnEkle_Click() override;
    void btnKurumGetir_Click();
    void cmdBul_Click() { openFinder(); }

    // The stored form of a typed or scanned book number.
    static QString bookNumber(const QString& typed);

    bool finderChecked(FinderCheck check) const override;
    bool finderPicked(const FinderPick& pick) override;

protected:
    QString settingsKey() const override { return QStringLiteral("\\Settings\\Barkod"); }
    void openFinder() override;
    void openBasketFinder() override;
    void loadExtras() override;
    bool windowKey(int key, Qt::KeyboardModifiers modifiers) override;
    bool addNumber(const QString& eklenecek) override;
    bool addRecord(qint64 id) override;
    std::optional<QList<qint64>> basketIds() const override;
    QString basketProgress(qint64 id) const override;
    bool copiesMissing() const override;
    void writeExportHeader(SpreadsheetWriter& sheet, bool* ok) const override;
    void writeExport(SpreadsheetWriter& sheet, int sheetRow, int listRow, bool* ok) const override;
    QString exportTitle() const override { return QStringLiteral("Kitap Barkod Listesi"); }
    LabelFields fieldsOf(int row) const override;
    QString addedNotesText(const QStringList& lines) const override;

private:
    void appendBook(const BookRecord& b);
    // Refuses a code of the members' range that no book holds: it is a member's card, and
    // a book label carrying it would name that member. True when refused.
    bool refusedAsMemberCard(const QString& typed);
    bool m_scanned = false;   // the number being added came from a scanner
    bool mergeInto(int row);
};

} // namespace vk
