#pragma once
#include <QDialog>
#include <QStringList>
#include <array>

class QAction;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QToolBar;

namespace vk {

// The line of the restore question that says where the replaced data is kept.
QString keptDataNotice(const QString& keepAs);

// "Veri Yedekleme": the backup folder, the archive name, the schedule and the folder
// layout; a backup at once; the archives of a folder with their index information;
// and the restore request. In restore mode (dbgeriyukle) the window restores the
// requested archive while it is opened, before anything has opened the database.
class frmYedek : public QDialog {
    Q_OBJECT
public:
    explicit frmYedek(QWidget* parent = nullptr);

    bool dbgeriyukle = false;

    QToolBar* bar = nullptr;
    QAction* barKaydet = nullptr;
    QAction* barYedekle = nullptr;
    QAction* barGeri = nullptr;
    QAction* barYeni = nullptr;
    QAction* barKapat = nullptr;
    QLineEdit* pathbox = nullptr;
    QLineEdit* txtFileName = nullptr;
    QComboBox* Drive1 = nullptr;
    QToolBar* Toolbar1 = nullptr;
    QAction* btnGeriHistory = nullptr; // key "geri"
    QAction* btnIleri = nullptr;       // key "ileri"
    QListWidget* Dir1 = nullptr;
    QTabWidget* SSTab1 = nullptr;
    std::array<QRadioButton*, 3> yedscnk{};
    QSpinBox* gun = nullptr;
    QLabel* lblSonraki = nullptr;
    QDateEdit* sonraki = nullptr;
    std::array<QRadioButton*, 2> optSecenek{};
    QLabel* sonydk = nullptr;
    QListWidget* File1 = nullptr;
    QLabel* lblYdkTarih = nullptr;
    QLabel* lblYdkSaat = nullptr;
    QLabel* lblYdkInfo = nullptr;
    QFrame* frameGeri = nullptr;
    QLabel* Label7 = nullptr;
    QProgressBar* pbarGeri = nullptr; // how far a restore is
    QPushButton* btniptal = nullptr;

    void ayarkaydet();
    void benicalistir();
    void ayaral();

    // Opening the window: the settings, a new folder history and, in restore mode, the restore.
    void Form_Load();
    // A key of `bar`: "kaydet", "yedekle", "geri", "yeni", "kapat".
    void bar_ButtonClick(const QString& key);
    // "geri" or "ileri" of the folder history.
    void Toolbar1_ButtonClick(const QString& key);
    // The folder list moves to `folder` (a folder change).
    void Dir1_Change(const QString& folder);
    void Drive1_Change(int index);
    // Choosing an archive of the file list.
    void File1_Click();
    void gun_Change();
    void sonraki_Change();
    void txtFileName_LostFocus();
    void yedscnk_Click(int index);
    bool handleKey(int key, Qt::KeyboardModifiers modifiers, QObject* target = nullptr);
    // Esc and the close box end the window, except while a backup runs.
    void reject() override;

    QString currentFolder() const { return m_folder; }
    QStringList history() const { return m_history; }
    int historyIndex() const { return m_historyIndex; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void yedekle();
    void yeniKlasor();
    void geriYukle();
    void restoreNow();
    void showHistoryButtons();
    void refreshLists();
    QString selectedArchive() const;

    QString m_folder;
    QStringList m_history;
    int m_historyIndex = 0;
    bool m_recording = false;
    bool m_loading = false;
    bool m_backingUp = false;
    int m_lastGoodDrive = 0;
};

} // namespace vk
