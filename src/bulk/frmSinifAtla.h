#pragma once
#include "bulk/BulkUi.h"
#include <QList>
#include <functional>
#include "bulk/BulkUpdates.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace vk {

// Class promotion: plans the new name of every class in use, lets the librarian
// correct single plans, then renames the classes in one step, highest level first.
class frmSinifAtla : public BulkDialog {
    Q_OBJECT
public:
    explicit frmSinifAtla(QWidget* parent = nullptr);

    QLabel* lblDegisiklik = nullptr;
    QComboBox* cmbEnKucuk = nullptr;
    QComboBox* cmbEnBuyuk = nullptr;
    QLineEdit* txtMezun = nullptr;
    QTableWidget* gridSiniflar = nullptr;
    QPushButton* btnDuzenle = nullptr;
    QPushButton* btnTemizle = nullptr;
    QFrame* frameBar = nullptr;
    QProgressBar* pbarBilgi = nullptr;
    QLabel* lblInfo = nullptr;
    // The pause after each class of the apply, in milliseconds (tests set 0).
    int rowPause = 100;

    void Form_Load() override;
    void grid();
    void duzelt();   // plan (F2)
    void uygula();   // apply (F6)
    void btnDuzenle_Click();
    void btnTemizle_Click();
    void bar_ButtonClick(const QString& key) override;
    bool Form_KeyDown(int key) override;
    QString planned(int row) const;

private:
    QList<ClassLevel> m_classes;
};

} // namespace vk
