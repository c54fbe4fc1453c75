#pragma once
#include "bulk/BulkUi.h"

class QComboBox;
class QDateEdit;
class QLabel;

namespace vk {

// Bulk member update by class: sets chosen fields for every member of one class.
class frmTopluUyeGrp : public FieldsDialog {
    Q_OBJECT
public:
    explicit frmTopluUyeGrp(QWidget* parent = nullptr);

    QLabel* lblKayit0 = nullptr;      // label of the new class
    QLabel* lblKayit2 = nullptr;      // label of the class to change
    QComboBox* cmbSinif = nullptr;    // the class whose members change
    QComboBox* cmbSinif2 = nullptr;   // the new class; empty = no change
    QDateEdit* cmbDtBitis = nullptr;
    QComboBox* cmbUyeBitis = nullptr;
    QComboBox* cmbSuresiz = nullptr;
    QComboBox* cmbUyelik = nullptr;
    QComboBox* cmbVip = nullptr;
    QComboBox* cmbYetkiGrb = nullptr;

    void Form_Load() override;
    void comboLoad();
    void sifirla() override;
    void duzelt() override;
};

} // namespace vk
