#pragma once
#include "labels/LabelWindow.h"

class QStatusBar;
class QTabWidget;

namespace vk {

// "Üye Barkodu": barcode labels for members.
class frmBarkodUye : public LabelWindow {
    Q_OBJECT
public:
    explicit frmBarkodUye(QWidget* parent = nullptr);

    QTabWidget* tabEkle = nullptr;     // 0 "Ü&ye Ekle", 1 "&Sınıf Ekle"
    QComboBox* cmbSinif = nullptr;
    QToolBar* cmdKeyEkle = nullptr;    // "[U]", "[S]", "[K]"
    QStatusBar* StatusBar1 = nullptr;

    void btnEkle_Click() override;
    void openMemberSearch();
    void classRun();

    // The member number that a typed number or a scanned card stands for; nothing
    // (after the message) when it breaks the member-number rule.
    std::optional<QString> memberNumber(const QString& typed);

    bool finderPicked(const FinderPick& pick) override;

protected:
    // A member window with a list layout of its own (the card window).
    frmBarkodUye(WorkListLayout layout, QWidget* parent);

    // The cells after the id of a member's row, or of a blank row when `m` is null.
    virtual QStringList rowCells(const MemberRecord* m) const;
    // A number that no member carries; true when a row was written for it.
    // Adds a row for a number that no member carries (in its stored form).
    virtual bool addUnregistered(const QString& number);
    // The record finder's mode for picking one member of this window.
    virtual quint8 finderMode() const { return 6; }

    QString settingsKey() const override { return QStringLiteral("\\Settings\\BarkodUye"); }
    void openFinder() override { openMemberSearch(); }
    void openBasketFinder() override;
    void loadExtras() override;
    bool windowKey(int key, Qt::KeyboardModifiers modifiers) override;
    bool addNumber(const QString& eklenecek) override;
    bool addRecord(qint64 id) override;
    std::optional<QList<qint64>> basketIds() const override;
    QString basketProgress(qint64 id) const override;
    void writeExportHeader(SpreadsheetWriter& sheet, bool* ok) const override;
    void writeExport(SpreadsheetWriter& sheet, int sheetRow, int listRow, bool* ok) const override;
    QString exportTitle() const override { return QStringLiteral("Üye Barkod Listesi"); }
    LabelFields fieldsOf(int row) const override;
    QString addedNotesText(const QStringList& lines) const override;
    QStringList textLabelMembers() const override;

private:
    void appendMember(const MemberRecord& m);
    // A member as the notes name him: his number in quotes, then his name.
    static QString memberLine(const QString& number, const QString& ad, const QString& soyadi);
};

} // namespace vk
