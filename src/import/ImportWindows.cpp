/*
 * Ties each import wizard's window name to a handler that runs its form modally. The request is
 * ignored, and no form is asked for until a handler runs.
 */
#include "import/ImportWindows.h"

#include "import/frmExcelKitapAl.h"
#include "import/frmExcelUyeAl.h"
#include "shared/Forms.h"
#include "shared/WindowServices.h"

namespace vk {

void connectImportWindows()
{
    WindowServices& windows = windowServices();
    windows.setHandler(QStringLiteral("frmExcelKitapAl"), [](const WindowRequest&) { runModal(form<frmExcelKitapAl>()); });
    windows.setHandler(QStringLiteral("frmExcelUyeAl"), [](const WindowRequest&) { runModal(form<frmExcelUyeAl>()); });
}

} // namespace vk
