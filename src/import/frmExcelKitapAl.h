#pragma once
#include "import/ExcelImportWizard.h"

namespace vk {

// "Excel' den Kitap Aktarma Sihirbazı": titles with their copies from a worksheet.
class frmExcelKitapAl : public ExcelImportWizard {
    Q_OBJECT
public:
    explicit frmExcelKitapAl(QWidget* parent = nullptr);

protected:
    std::unique_ptr<RowImporter> makeImporter() override;
};

} // namespace vk
