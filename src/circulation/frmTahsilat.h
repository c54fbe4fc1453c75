#pragma once
#include <QDialog>
#include <QHash>
#include "shared/ScanRun.h"
#include "shared/FinderTarget.h"
#include "shared/Money.h"

class QAction;
class QCheckBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolBar;

namespace vk {

// Debt collection "Üye Borcu Tahsilatı-Geri Ödeme": a member's debt is collected,
// wholly or in part, or a sum is paid back to him; each is one cash entry and one
// change of the debt, written by CashBook.
class frmTahsilat : public QDialog, public FinderTarget {
    Q_OBJECT
public:
    explicit frmTahsilat(QWidget* parent = nullptr);

    qint64 kno = 0; // uye.id of the loaded member; 0 for none

    // --- Controls.
    QToolBar* bar = nullptr;
    QHash<QString, QAction*> barButtons; // "bul", "tahsilat", "kapat"
    QLabel* lblAdi = nullptr;
    QLabel* lblSoyadi = nullptr;
    QLabel* lblSinif = nullptr;
    QLabel* lblNumara = nullptr;
    QLabel* lblBorc = nullptr;
    QLabel* imgFoto = nullptr;
    QLabel* lblFoto = nullptr;
    QLabel* lblTahsildar = nullptr;
    QLineEdit* txtTahsil = nullptr;
    QPlainTextEdit* txtAciklama = nullptr;
    QCheckBox* chkGeri = nullptr;
    QCheckBox* chkBorcEkle = nullptr;
    QLabel* lblKart = nullptr; // says which member a card read just now loaded

    // --- Procedures and handlers.
    void Form_Load();
    void setKno(qint64 id) override { kno = id; }
    void kayityukle() override;
    void temizle();
    void bar_ButtonClick(const QString& key);
    void chkGeri_Click();
    bool Form_KeyDown(int key, Qt::KeyboardModifiers modifiers);
    bool hasPhoto() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    void collect();
    // A scanner's keys: a run of characters that ScanRun calls a scan, ended by its Enter.
    // The run goes on typing as any keys do; its Enter puts the amount and the note back
    // as they were before its first key, and the code is read as a card. Keys a person types,
    // at whatever pace, are typing and stay as typed: what is no amount is refused by F5.
    bool scanGuard(const QKeyEvent* key);
    ScanRun m_scan;
    // The amount and the note as they were before a run of keys, to be put back.
    struct BeforeRun {
        QString amount, note;
        int amountCursor = 0, amountSelStart = -1, amountSelLength = 0;
    };
    void keep(BeforeRun& before) const;
    void putBack(const BeforeRun& before);
    // A code read where an amount is typed: a member's card is that member's look-up (he is
    // loaded and named), anything else is said to have been dropped. Nothing is booked.
    void cardRead(const QString& code);
    QString m_runText; // the characters of the run ScanRun is timing
    BeforeRun m_run; // before the run ScanRun is timing
    bool m_loaded = false;
    Money m_debt;
    bool m_active = false;
    bool m_blocked = false;
};

} // namespace vk
