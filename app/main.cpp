#include <QApplication>
#include "main/frmMain.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"
#include "shared/Db.h"
#include "shared/Md5.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora Kütüphane"));
    QApplication::setOrganizationName(QStringLiteral("Velmora"));

    vk::initMd5Tables();
    QString error;
    if (!vk::openAppDb(&error)) {
        vk::msgBox(QStringLiteral("Veritabanı açılamadı:\r\n") + error, vk::MsgIcon::Critical, vk::MsgButtons::Ok,
                   QStringLiteral("Hata"));
        return 1;
    }
    vk::frmMain w;
    w.show();
    return app.exec();
}
