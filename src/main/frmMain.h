#pragma once
#include <QMainWindow>

namespace vk {

// The main window: the librarian's home all day.
class frmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);

    // "Velmora Kütüphane V.1.6.10"
    static QString captionText();
    // "v.1.6.10"
    static QString runningVersion();
};

} // namespace vk
