#include <QApplication>
#include "main/Startup.h"
#include "shared/Db.h"
#include "shared/Forms.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora Kütüphane"));
    QApplication::setOrganizationName(QStringLiteral("Velmora"));

    int code = 0;
    // The start either shows the main window or has already ended the program
    // (a restart request carried out, a second instance, no login).
    if (vk::startProgram()) code = app.exec();
    vk::Forms::reset();
    vk::closeAppDb();
    vk::releaseInstanceLock();
    return code;
}
