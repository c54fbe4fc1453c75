#pragma once
#include <memory>
#include "cards/CardSheet.h"
#include "labels/frmBarkodUye.h"

class QGroupBox;
class QTimer;

namespace vk {

// "Üye Kimlik Kartı Basımı": member ID cards. Members come into the card list by the
// roads of the member label list; the card design and its options are chosen on a
// live sample card.
class frmUyeKimlik : public frmBarkodUye {
    Q_OBJECT
public:
    explicit frmUyeKimlik(QWidget* parent = nullptr);

    static constexpr int kCardsFrontAndBack = 6;
    static constexpr int kCardsFrontsOnly = 12;

    // --- Not-found warning.
    QLabel* lblUyari = nullptr;
    QTimer* Timer1 = nullptr;

    // --- Design frame.
    QGroupBox* frmeKimlik = nullptr;
    QTabWidget* SSTab1 = nullptr;
    QComboBox* cmbSablon = nullptr;
    QCheckBox* chkArkaplan = nullptr;
    QCheckBox* chkArkaYuz = nullptr;
    QCheckBox* chkKlavuz = nullptr;
    QCheckBox* chkBosSablon = nullptr;
    QCheckBox* chkBarkod = nullptr;
    QCheckBox* chkUyeFoto = nullptr;
    QTextEdit* txtOnBaslik = nullptr;
    QCheckBox* chkTalimat = nullptr;
    QTextEdit* txtArkaYazi = nullptr;
    QPushButton* btnOnizleme = nullptr;
    QLabel* imgKimlik = nullptr;
    QLabel* imgKimlikArka = nullptr;
    QLabel* lblOnYuz = nullptr;
    QLabel* lblArkaYazi = nullptr;

    // The card list removes the row under the cursor at once and edits only a row's copies;
    // Space and Backspace do nothing in it.
    void btnCikar_Click() override;
    void liste_DblClick(int row, int column) override;
    bool liste_KeyDown(int key) override;

    void updatePageInfo() override;
    void kaydet() override;
    void ayarYukle() override;

    // The design as the controls hold it now, saved or not.
    CardOptions currentOptions() const;
    // The cards the preview would print now: the marked rows' cards, or the sample page.
    std::shared_ptr<CardSheet> cardSheet(bool sample) const;

protected:
    QString settingsKey() const override { return QStringLiteral("\\Settings\\KimlikUye"); }
    quint8 finderMode() const override { return 8; }
    void loadExtras() override;
    bool addNumber(const QString& eklenecek) override;
    bool addRecord(qint64 id) override;
    QStringList rowCells(const MemberRecord* m) const override;
    bool addUnregistered(const QString& number) override;
    QString exportTitle() const override { return QStringLiteral("Üye Kimlik Listesi"); }
    void showSheet(bool sample) override;
    QString printedPieceWord() const override;
    bool printsCodes() const override;
    QString nothingToPrintText() const override;
    void closeEvent(QCloseEvent* event) override;
    bool deleteKeyAnywhere() const override { return true; }

private:
    QWidget* buildDesignFrame();
    void stopWarning();
    void cmbSablon_Click();
    void chkArkaYuz_Click();
};

} // namespace vk
