#include "import/ImportWindows.h"

#include "import/frmExcelUyeAl.h"
#include "main/Startup.h"
#include "shared/Forms.h"
#include "shared/WindowServices.h"

namespace vk {

void connectImportWindows()
{
    WindowServices& windows = windowServices();
    windows.setHandler(QStringLiteral("frmExcelUyeAl"), [](const WindowRequest&) { runModal(form<frmExcelUyeAl>()); });
}

} // namespace vk
