#include <QApplication>
#include <gtest/gtest.h>
#include "shared/ToolIcons.h"
#include "shared/WindowFit.h"

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    vk::installToolIconTheme();
    // Windows are fitted to the screen the program is made for: 1366x768 less a task bar.
    vk::setAvailableScreenArea(QRect(0, 0, 1366, 728));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
