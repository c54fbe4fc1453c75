#pragma once
#include <QDialog>
#include <QHash>
#include "shared/Money.h"

class QAction;
class QGroupBox;
class QLabel;
class QTableWidget;
class QToolBar;

namespace vk {

class ExportProgressFrame;

// The cash box "Kasa": the entries of the last 20 days, the balance of the whole cash
// book, printing, the way to the cash list and the reset of the balance after the
// librarian's own password.
class frmkasa : public QDialog {
    Q_OBJECT
public:
    explicit frmkasa(QWidget* parent = nullptr);

    QToolBar* toolAyarKaydet = nullptr;
    QHash<QString, QAction*> toolButtons; // "yazdir", "excel", "bosalt", "kapat"
    QLabel* lblUser = nullptr;
    QGroupBox* Kasasal = nullptr;
    QTableWidget* DataGrid1 = nullptr;
    QLabel* lblActive = nullptr;
    QLabel* lblKasa = nullptr;

    ExportProgressFrame* frameBar = nullptr; // shown while the export runs
    bool stopRequested = false;
    QString lastExport; // the workbook the last export wrote

    Money balance;     // the sum of every entry
    Money resetAmount; // minus the balance

    void Form_Load();
    void toolAyarKaydet_ButtonClick(const QString& key);
    void lblActive_Click();
    void ExcelYaz();
    bool Form_KeyDown(int key, Qt::KeyboardModifiers modifiers);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    void readBalance();
    void listRecent();
    void resetBalance();
    bool m_loaded = false;
};

} // namespace vk
