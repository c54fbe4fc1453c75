#pragma once
#include <array>
#include "bulk/BulkPhotos.h"
#include "bulk/WorkListWindow.h"

class QLabel;
class QListWidget;

namespace vk {

// Bulk member photo import: finds each ticked member's picture in a folder of files
// named after member numbers, shows it beside the stored photo, and stores them.
class frmTopluUyeFoto : public WorkListWindow {
    Q_OBJECT
public:
    explicit frmTopluUyeFoto(QWidget* parent = nullptr);

    QLabel* lblPath = nullptr;
    QPushButton* btnGozat = nullptr;
    QListWidget* lstDosyaTur = nullptr;
    std::array<QLabel*, 2> imgFoto{}; // 0 the stored photo, 1 the incoming file
    QPushButton* btnDegistir = nullptr;
    bool previewEnabled = false;
    // Where the apply stores each photo (tests make it fail).
    PhotoStager photoStager = stageMemberPhoto;

    void Form_Load() override;
    void btnGozat_Click();
    void fototara();   // the scan (F6)
    void duzelt();     // the apply (F2)
    void btnDegistir_Click();
    bool fotogoster(bool stored, const QString& path);
    void SepetYukle() override;
    // The work-list keys, and F10 for the hand choice its button names.
    bool Form_KeyDown(int key) override;
    // The photo cell of a row: empty, a file path, or "Bulunamadı" with its reason.
    QString photoCell(int row) const;

protected:
    void command(const QString& key) override;
    void fillRow(int row, const ResultSet& rs) override;
    void rowChanged() override;
};

} // namespace vk
