#pragma once
#include <QDialog>
#include <QHash>

class QAction;
class QLabel;
class QPushButton;
class QTableWidget;
class QToolBar;

namespace vk {

class PeriodFilter;
class ExportProgressFrame;

// The cash list: the cash entries of a day, this week, a month, a year, a range or a
// single date, the work period, or all, in date order, with their count and print.
class frmKasaListe : public QDialog {
    Q_OBJECT
public:
    explicit frmKasaListe(QWidget* parent = nullptr);

    bool kasaGoster = false; // opened from the cash box: closing shows it again

    QToolBar* toolform = nullptr;
    QHash<QString, QAction*> toolButtons; // "yazdir", "excel", "kapat"
    PeriodFilter* period = nullptr;       // frames "Hareketleri İncele" and "Zaman Aralığı"
    QPushButton* btnGoster = nullptr;     // "Listele [F5]"
    QTableWidget* DataGrid1 = nullptr;
    QLabel* lblBilgi = nullptr;
    ExportProgressFrame* frameBar = nullptr; // shown while the export runs
    bool stopRequested = false;
    QString lastExport; // the workbook the last export wrote

    // The kinds: 0 day, 1 this week, 2 month, 3 year, 4 range or one date, 5 work period, 6 all.
    void zamanAyarla(int kind);
    void cmbsinirtur_Click(int kind); // computes and lists
    void tektrh_Click(bool ticked);
    void btnGoster_Click();
    void toolform_ButtonClick(const QString& key);
    void Form_Load();
    bool Form_KeyDown(int key, Qt::KeyboardModifiers modifiers);
    int kind() const { return m_kind; }
    void ExcelYaz();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    bool m_loaded = false;
    int m_kind = 0;
};

} // namespace vk
