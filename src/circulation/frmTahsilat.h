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
    // as they were before its first key. Keys typed by hand come slowly and stay, and so
    // does what an Enter after them leaves.
    bool scanGuard(const QKeyEvent* key);
    ScanRun m_scan;
    // The amount and the note as they were before a run of keys, to be put back.
    struct BeforeRun {
        QString amount, note;
        int amountCursor = 0, amountSelStart = -1, amountSelLength = 0;
    };
    void keep(BeforeRun& before) const;
    void putBack(const BeforeRun& before);
    BeforeRun m_run; // before the quick run ScanRun is timing
    qint64 m_keys = 0, m_runKey = 0; // characters so far; the one that began m_run
    // Digits typed one after the other, whatever their pace: more of them than the amount
    // box holds are a code (a scan that stalled), dropped with the Enter that ends them,
    // back to before its first quick keys (digits typed by hand before a scan stay).
    struct DigitRun {
        int count = 0;
        bool quick = false;
        bool dropped = false;
        BeforeRun before;
        qint64 beforeKey = 0;
        QString text; // the run's digits
    } m_digits;
    // The digits of the last run dropped, until another run of digits begins: an amount box
    // left empty by it is refused naming them, not taken for a zero.
    QString m_droppedDigits;
    bool m_loaded = false;
    Money m_debt;
    bool m_active = false;
    bool m_blocked = false;
};

} // namespace vk
