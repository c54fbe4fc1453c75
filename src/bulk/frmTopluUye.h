#pragma once
#include "bulk/WorkListWindow.h"

class QComboBox;
class QDateEdit;
class QLabel;

namespace vk {

// Bulk member update: sets chosen fields of every ticked member of the work list.
class frmTopluUye : public WorkListWindow {
    Q_OBJECT
public:
    explicit frmTopluUye(QWidget* parent = nullptr);

    QLabel* lblKayit2 = nullptr;     // "Sınıfı" / "Grubu"
    QComboBox* cmbSinif = nullptr;
    QComboBox* cmbUyeBitis = nullptr;
    QDateEdit* cmbDtBitis = nullptr;
    QComboBox* cmbSuresiz = nullptr;
    QComboBox* cmbUyelik = nullptr;
    QComboBox* cmbCins = nullptr;
    QComboBox* cmbVip = nullptr;
    QComboBox* cmbYetkiGrb = nullptr; // item data: 0 or the profile's id

    void Form_Load() override;
    void comboLoad();
    void sifirla();
    // The update of the ticked members ("duzelt", F2).
    void duzelt();

protected:
    void command(const QString& key) override;
    void fillRow(int row, const ResultSet& rs) override;
};

} // namespace vk
