/*
 * Registers a handler for each bulk window under its class name; a request with that name then
 * runs the window as a modal dialog.
 */
#include "bulk/BulkWindows.h"
#include "bulk/frmSinifAtla.h"
#include "bulk/frmTopluKitap.h"
#include "bulk/frmTopluRaf.h"
#include "bulk/frmTopluUye.h"
#include "bulk/frmTopluUyeFoto.h"
#include "bulk/frmTopluUyeGrp.h"
#include "main/Startup.h"
#include "shared/Forms.h"
#include "shared/WindowServices.h"

namespace vk {

namespace {
template <class W> void modal(const char* name)
{
    // form<W>() is called when a request arrives, not at registration.
    windowServices().setHandler(QString::fromLatin1(name), [](const WindowRequest&) { runModal(form<W>()); });
}
} // namespace

void connectBulkWindows()
{
    modal<frmTopluUye>("frmTopluUye");
    modal<frmTopluUyeGrp>("frmTopluUyeGrp");
    modal<frmTopluKitap>("frmTopluKitap");
    modal<frmTopluRaf>("frmTopluRaf");
    modal<frmSinifAtla>("frmSinifAtla");
    modal<frmTopluUyeFoto>("frmTopluUyeFoto");
}

} // namespace vk
