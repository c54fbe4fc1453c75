#pragma once
#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;

namespace vk {

// "Yedekten Geri Yükleme": the way back at start-up when the library database is
// damaged or missing. Lists the archives of the backup folders the settings name
// (with their date and description), takes any other archive chosen by hand, and
// restores the chosen one before anything has opened the database. Accepted when a
// restore was made: the start then goes on with the restored library.
class frmGeriYukle : public QDialog {
    Q_OBJECT
public:
    explicit frmGeriYukle(QWidget* parent = nullptr);

    QTreeWidget* lstYedek = nullptr; // columns: archive, date, description, folder
    QLabel* lblBilgi = nullptr;
    QProgressBar* pbar = nullptr;
    QPushButton* cmdDosya = nullptr;  // "[F3] Başka Bir Yedek Seç"
    QPushButton* cmdGeri = nullptr;   // "[F10] Geri Yükle"
    QPushButton* cmdIptal = nullptr;  // "[ESC] Vazgeç"

    void Form_Load();
    void cmdDosya_Click();
    void cmdGeri_Click();
    bool handleKey(int key);
    bool restored() const { return m_restored; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    void addArchive(const QString& path, bool select);
    void showSelected();
    bool m_busy = false;
    bool m_restored = false;
};

} // namespace vk
