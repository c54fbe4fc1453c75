#pragma once
#include "bulk/WorkListWindow.h"

class QComboBox;

namespace vk {

// Bulk book update: sets chosen catalogue fields of every ticked title of the work list.
class frmTopluKitap : public WorkListWindow {
    Q_OBJECT
public:
    explicit frmTopluKitap(QWidget* parent = nullptr);

    QComboBox* cmbKitaptur = nullptr;
    QComboBox* cmbYazar = nullptr;
    QComboBox* cmbYayinevi = nullptr;
    QComboBox* cmbDolap = nullptr;
    QComboBox* cmbOdunc = nullptr;
    QComboBox* cmbFotokopi = nullptr;
    QComboBox* cmbVip = nullptr;

    void Form_Load() override;
    void comboLoad();
    void sifirla();
    void duzelt();

protected:
    void command(const QString& key) override;
    void fillRow(int row, const ResultSet& rs) override;
    void enableControls(bool on) override;

private:
    QWidget* m_fields = nullptr;
};

} // namespace vk
