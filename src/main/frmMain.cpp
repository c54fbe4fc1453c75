#include "main/frmMain.h"
#include <QVersionNumber>

namespace vk {

frmMain::frmMain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(captionText());
    // 14415 × 9945 twips at 15 twips to the pixel.
    setFixedSize(961, 663);
}

QString frmMain::runningVersion() { return QStringLiteral("v.") + QStringLiteral(VK_VERSION); }

QString frmMain::captionText() { return QStringLiteral("Velmora Kütüphane V.") + QStringLiteral(VK_VERSION); }

} // namespace vk
