#pragma once
#include "bulk/BulkUi.h"
#include <array>

class QCheckBox;
class QComboBox;

namespace vk {

// Replacement of book values: one value of a book column becomes another on every title.
class frmTopluRaf : public FieldsDialog {
    Q_OBJECT
public:
    explicit frmTopluRaf(QWidget* parent = nullptr);

    QComboBox* cmbKitaptur = nullptr;
    QComboBox* cmbYazar = nullptr;
    QComboBox* cmbYayinevi = nullptr;
    QComboBox* cmbDolap = nullptr;
    std::array<QCheckBox*, 4> chkOnay{};
    std::array<QComboBox*, 4> cmbYeni{};

    // The old-value combo of row 0..3.
    QComboBox* oldCombo(int row) const;

    void Form_Load() override;
    void comboLoad();
    void sifirla() override;
    void duzelt() override;
};

} // namespace vk
