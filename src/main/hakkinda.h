#pragma once
#include <QDialog>

class QLabel;
class QFrame;
class QPushButton;

namespace vk {

// The about box: banner, version, the maker's web site, the manual version check
// and the release notes.
class hakkinda : public QDialog {
    Q_OBJECT
public:
    explicit hakkinda(QWidget* parent = nullptr);

    QLabel* Image1 = nullptr;        // banner
    QLabel* Label2 = nullptr;        // the maker's web site; a click opens it
    QLabel* lblversion = nullptr;
    QFrame* Line1 = nullptr;
    QPushButton* btnUpdate = nullptr; // "Şimdi Güncelle"
    QPushButton* Command2 = nullptr;  // "Versiyon Bilgisi..."
    QPushButton* Command1 = nullptr;  // "Kapat [ESC]"

    // How long the manual check waits for the server (tests shorten it).
    int updateTimeoutMs;

    void Form_Load();
    void btnUpdate_Click();
    void Command2_Click();
    void Command1_Click();
    void Label2_Click();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace vk
