#pragma once
#include <QString>
#include "shared/WindowServices.h"

class QWidget;

namespace vk {

// "Kitap İncele": asks for the loan history of the title with the id `titleId`, handed
// over as itself ("frmKunye", beside; its frmName is the opener's name, so it shows the
// opener again when it closes). Only once the history has opened do the opener and
// the main window hide. True when it opened.
bool openLoanHistory(QWidget& opener, qint64 titleId, const QString& frmName);

// The request that opens one stored title in the book entry window for editing
// (modal; the window saves or cancels and closes), with `frmTip` its opener.
WindowRequest bookEntryRequest(qint64 titleId, const QString& frmTip);

// Registers the catalogue's windows with the window services: the book entry
// ("frmKitapKayit": a new title beside the opener, or one title to edit, modal, when
// the request sets kayitDuzenle and kno), the book search ("frmKitapAra") and the
// book lists ("frmKitapLst").
void connectCatalogueWindows();

} // namespace vk
