#pragma once
#include "import/ExcelImportWizard.h"

namespace vk {

// "Excel' den Üye Aktarma Sihirbazı": members from a worksheet.
class frmExcelUyeAl : public ExcelImportWizard {
    Q_OBJECT
public:
    explicit frmExcelUyeAl(QWidget* parent = nullptr);

protected:
    std::unique_ptr<RowImporter> makeImporter() override;
};

} // namespace vk
