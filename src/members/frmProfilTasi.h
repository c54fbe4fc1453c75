#pragma once
#include <QDialog>
#include <array>

class QComboBox;
class QLabel;
class QPushButton;

namespace vk {

// "Profil Taşı": moves every member of one loan profile to another in one step.
class frmProfilTasi : public QDialog {
    Q_OBJECT
public:
    explicit frmProfilTasi(QWidget* parent = nullptr);

    qint64 yetkiId = 0; // the profile to preselect as the source; 0 for none

    void Form_Load();
    void combodoldur();
    void yetkibul(qint64 yetkiIdNo, int combo);
    void btnTasi_Click();
    bool Form_KeyDown(int key);

    std::array<QComboBox*, 2> cmbYetkiGrb{}; // 0 source, 1 target
    std::array<QLabel*, 2> Label1{};
    QPushButton* btnTasi = nullptr;
    QPushButton* btniptal = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace vk
