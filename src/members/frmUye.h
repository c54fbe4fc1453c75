#pragma once
#include <QByteArray>
#include <QDialog>
#include <QImage>
#include <QString>
#include <array>
#include <functional>
#include <map>
#include "shared/FinderTarget.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolBar;

namespace vk {

// The member entry window "Üye Kayıtları": librarians enter new members and edit or
// delete stored ones (through the record finder), with the photo and the loan
// profile. Browsing after loading; "Yeni" enters a new member, the finder or a
// caller loads a stored one for editing.
class frmUye : public QDialog, public FinderTarget {
    Q_OBJECT
public:
    explicit frmUye(QWidget* parent = nullptr);
    ~frmUye() override;

    // Public variables; they keep their values after the window closes.
    qint64 kno = 0;            // uye.id of the member loaded; 0 while a new member is entered
    bool kayitDuzenle = false; // opened for one member: loads it itself, closes after a save or cancel
    bool yetkiYukle = false;   // set by the profile editor when it saved
    QString frmTip;            // the opener: "frmMain" shows the main window again and allows "Ek-1"

    // Opens the record finder for members (kind 2, hand-back 0), in delete mode when asked.
    std::function<void(bool deleteMode)> openFinder;
    // Opens the capture window, which hands its picture back through setCameraPhoto (tests replace it).
    std::function<void()> openCamera;

    // ---- procedures other windows call ----
    void setKno(qint64 id) override { kno = id; }
    void kayityukle() override;   // loads member kno for editing
    bool kaydet();                // saves; true when stored
    // The capture window's picture: shown, and stored as a JPEG at the next save with
    // the quality value × 10 + 10 (clamped to 1..100).
    void setCameraPhoto(const QImage& image, int qualityValue);
    qint64 chosenProfileId() const; // the id of the entry chosen in cmbYetkiGrb

    // ---- window procedures ----
    void Form_Load();
    void Form_Unload();
    bool isLoadedForm() const { return m_loaded; }
    void aktiflik(bool on);
    void temizle();
    void combodoldur();
    void yetkibul(qint64 id);
    void hizliAyarYukle();
    enum class Mode { Browsing, New, Edit };
    Mode mode() const { return m_mode; }

    // ---- handlers ----
    void bar_ButtonClick(const QString& key);      // yeni, duzelt, sil, kaydet, vazgec, Ek1, kapat, yardim
    void barFoto_ButtonClick(const QString& key);  // webcam, bul, temizle
    void toolIsaret_ButtonClick(const QString& key); // tumu, kaldir
    bool Form_KeyDown(int key, Qt::KeyboardModifiers modifiers); // true when the key was used
    void btnYetkiDuzenle_Click();
    void chkBarkodUye_Click();
    void chkDurum_Click();
    void chkSure_Click();
    void chkVIP_Click();
    void chkHizli_Click(int index);
    void txtAdres_Change();

    // The photo box: its picture and its source tag ("" none, the stored file's name,
    // the full path of a chosen file, or "webcam").
    QImage photo() const { return m_photo; }
    QString photoTag() const { return m_photoTag; }
    QString Picture1Tag;        // the capture window's quality value, or the chosen file's name

    // ---- controls ----
    QToolBar* bar = nullptr;
    std::map<QString, QAction*> barButtons;
    QGroupBox* frameUye = nullptr;          // "Üye Bilgileri"
    std::array<QLabel*, 10> lblForm{};
    QLineEdit* txtAdi = nullptr;
    QLineEdit* txtSoyadi = nullptr;
    QComboBox* cmbSinif = nullptr;
    QLineEdit* txtNumara = nullptr;
    QCheckBox* chkBarkodUye = nullptr;
    QDateEdit* cmbDtBitis = nullptr;
    QCheckBox* chkSure = nullptr;
    QComboBox* cmbCins = nullptr;
    QCheckBox* chkVIP = nullptr;
    QGroupBox* frameYetki = nullptr;        // "Üye Yetki Grubu"
    QComboBox* cmbYetkiGrb = nullptr;
    QPushButton* btnYetkiDuzenle = nullptr;
    QCheckBox* chkDurum = nullptr;
    QCheckBox* chkBloke = nullptr;
    QGroupBox* frameIletisim = nullptr;     // "İletişim Bilgileri"
    QLineEdit* txtTelefon = nullptr;
    QLineEdit* txtEposta = nullptr;
    QPlainTextEdit* txtAdres = nullptr;
    QLabel* lblKalan = nullptr;
    QLabel* imgFoto = nullptr;
    QToolBar* barFoto = nullptr;
    std::map<QString, QAction*> barFotoButtons;
    QGroupBox* frameHizli = nullptr;        // "Hızlı Kayıt Seçenekleri"
    std::array<QCheckBox*, 9> chkHizli{};
    QToolBar* toolIsaret = nullptr;
    std::map<QString, QAction*> toolIsaretButtons;

    // Captions of the quick-entry boxes; each is also its key in the INI section.
    static const std::array<QString, 9>& hizliCaptions();
    static QString hizliSection() { return QStringLiteral("UyeHızlıGiris"); }
    static QString durumOnCaption() { return QStringLiteral("Üyelik Durumu :Aktif [Kapat :F6]"); }
    static QString durumOffCaption() { return QStringLiteral("Üyelik Durumu :Kapalı [Aç :F11]"); }

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

public:
    void done(int r) override;

private:
    void buildUi();
    // Empties the member fields: at an opening to the designed state, else keeping what
    // the quick-entry options keep.
    void clearEntry(bool opening);
    void setPhoto(const QImage& image, const QString& tag);
    void showStoredPhoto();
    bool refuse(const QString& text, QWidget* focus);
    void onFocusOut(QObject* w);

    bool m_loaded = false;
    Mode m_mode = Mode::Browsing;
    bool m_addressTouched = false;
    int m_filling = 0;          // > 0 while the window fills its own fields
    QImage m_photo;
    QString m_photoTag;
    // The number of the loaded member as stored, and as its box showed it: an untouched
    // box saves the stored number unchanged, whatever its form.
    QString m_storedNumber;
    QString shownNumber(bool readerOption) const;
    QString m_shownNumber;
};

} // namespace vk
