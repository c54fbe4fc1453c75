#pragma once
#include <QDialog>
#include <array>

class QLabel;
class QPlainTextEdit;
class QGroupBox;
class QPushButton;

namespace vk {

// The release notes: what changed in the running release and, on request, in the
// earlier ones. The texts are part of the program; each opening rebuilds them.
class frmNews : public QDialog {
    Q_OBJECT
public:
    explicit frmNews(QWidget* parent = nullptr);

    QLabel* lblversion = nullptr;
    std::array<QPlainTextEdit*, 2> txtnews{};  // 0 the running release, 1 the history (inside Frame1)
    QGroupBox* Frame1 = nullptr;
    QPushButton* btnGizle = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* Command2 = nullptr;           // "Güncelleme Geçmişi"
    QPushButton* Command1 = nullptr;           // "[ESC] Kapat"

    void Form_Load();
    void Command1_Click();
    void Command2_Click();
    void btnGizle_Click();

    // The texts as built for the two boxes, lines joined by CR LF.
    static QString currentNotesText();
    static QString historyText();

    // Installation settings (settings store, registryRoot + "\Settings") of the contact paragraph.
    static QString contactMail1();   // "ContactMail1"
    static QString contactMail2();   // "ContactMail2"

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace vk
