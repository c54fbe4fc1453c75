#pragma once
#include <QDialog>
#include <QString>
#include <QVariant>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QCompleter;
class QDateEdit;
class QImage;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QToolBar;

#include "shared/FinderTarget.h"
#include "shared/ScanRun.h"

namespace vk {

class ImageSurface;
struct TitleRecord;

// The book entry window: a librarian enters a new title with its copies, or edits a
// stored one. Idle after loading; "yeni" starts a new title, loading a stored title
// (the finder, a caller, a duplicate question) starts editing it.
class frmKitapKayit : public QDialog, public FinderTarget {
    Q_OBJECT
public:
    explicit frmKitapKayit(QWidget* parent = nullptr);
    ~frmKitapKayit() override;

    // Public variables; they keep their values after the window closes.
    qint64 kno = 0;            // kitap.id of the title loaded or just saved; 0 for none
    bool kayitDuzenle = false; // opened to edit one title: loads it itself, closes after save or cancel
    QString frmTip;            // the opener: "frmMain" or "KitapListesi"

    // Opens the record finder (frmTip 1 = books, frmtipAlt 0 = hand back into this
    // window), in delete mode when asked. The finder hands a title back by setting
    // kno and calling kayityukle. By default the record finder itself; tests replace it.
    std::function<void(int frmTip, int frmtipAlt, bool deleteMode)> openFinder;

    // ---- procedures other windows call ----
    void setKno(qint64 id) override { kno = id; }
    void kayityukle() override;              // loads the title kno into the window for editing
    void kayityukle(qint64 id) { kno = id; kayityukle(); }
    bool kaydet();                           // saves the title and its copies; true when stored

    // ---- window procedures ----
    void Form_Load();
    void Form_Unload();
    bool isLoadedForm() const { return m_loaded; }
    void baglantilar();                      // schema step of the copy table and the counter row
    void comboLoad();
    void yenile();
    void aktiflik(bool durum);
    void temizle();
    void hizliAyarYukle();
    bool newRecordMode() const { return m_newRecordMode; }
    bool editMode() const { return m_editMode; }
    qint64 counterValue() const;             // the automatic-number counter (sira.sira)

    // ---- handlers ----
    void bar_ButtonClick(const QString& key);        // "yeni", "duzelt", "sil", "kaydet", "vazgec", "Ek5", "kapat", "yardim"
    void toolIsaret_ButtonClick(const QString& key); // "tumu", "kaldir"
    bool Form_KeyDown(int key, Qt::KeyboardModifiers modifiers); // true when the key was used
    void btnBarkod_Click();
    void cmdOtoSira_Click();
    void chkOto_Click();
    void chkDenetle_Click();
    void chkBarkodKitap_Click();
    void chkHizli_Click(int index);
    void txtBarkod_LostFocus();
    void txtKitapAdi_LostFocus();
    void btnEkle_Click();
    void btnGonder_Click();
    void btnCikar_Click();
    void lstSira_Click();
    void chkKayip_Click();
    void chkYipranmis_Click();

    // The copy list as data: item text, status code and the copy's row id (0 for a copy with no row yet).
    struct CopyItem {
        QString text;
        int code = 0;
        qint64 rowId = 0;
    };
    std::vector<CopyItem> copyItems() const;
    int selectedCopy() const; // -1 when no item is selected
    QString txtBarkodTag;     // the stored form of the number computed when the box was left
    const QImage& peanImage() const;

    // ---- controls ----
    QToolBar* bar = nullptr;
    std::map<QString, QAction*> barButtons;
    QLineEdit* txtBarkod = nullptr;
    QCheckBox* chkBarkodKitap = nullptr;
    QCheckBox* chkOto = nullptr;
    QPushButton* btnBarkod = nullptr;
    QPushButton* cmdOtoSira = nullptr;
    QGroupBox* frameBarkod = nullptr;
    QLabel* pean = nullptr;
    QLineEdit* txtISBN = nullptr;
    QPlainTextEdit* txtKitapAdi = nullptr;
    QCheckBox* chkDenetle = nullptr;
    QComboBox* cmbKitaptur = nullptr;
    QComboBox* cmbYazar = nullptr;
    QLineEdit* txtDno = nullptr;
    QLabel* lblAdet = nullptr;
    QComboBox* cmbYayinevi = nullptr;
    QLabel* lblKayit18 = nullptr;
    QDateEdit* dtKayitTar = nullptr;
    QLineEdit* txtBasim = nullptr;
    QLineEdit* txtSayfa = nullptr;
    QCheckBox* chkSabit = nullptr;
    QCheckBox* chkFotokopi = nullptr;
    QCheckBox* ChkVIP = nullptr;
    QPlainTextEdit* txtAciklama = nullptr;
    QGroupBox* frameRaf = nullptr;
    QComboBox* cmbDolap = nullptr;
    QLineEdit* txtSira = nullptr;
    QPushButton* btnEkle = nullptr;
    QListWidget* lstSira = nullptr;
    QPushButton* btnCikar = nullptr;
    QCheckBox* chkKayip = nullptr;
    QCheckBox* chkYipranmis = nullptr;
    QGroupBox* frameOtoSira = nullptr;
    QLineEdit* txtSabit = nullptr;
    QLineEdit* txtBsl = nullptr;
    QLineEdit* txtAdet = nullptr;
    QPushButton* btnGonder = nullptr;
    QGroupBox* Frame5 = nullptr;
    std::array<QCheckBox*, 9> chkHizli{};
    QToolBar* toolIsaret = nullptr;
    std::map<QString, QAction*> toolIsaretButtons;
    QStatusBar* StatusBar1 = nullptr;
    QLabel* StatusBar1Panel6 = nullptr;

    // Captions of the quick-entry boxes; each is also its key in the INI section.
    static const std::array<QString, 9>& hizliCaptions();
    static QString hizliSection() { return QStringLiteral("KitapHızlıGiris"); }

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

public:
    void done(int r) override;

private:
    void buildUi();
    void installKeyPreview(QWidget* w);
    void drawBarcodeSymbol();
    void drawSymbolText(const QString& thirteen);
    void clearSymbol();
    // True while an edited title's number box still shows the number as it was loaded.
    bool numberUntouched() const;
    // The stored forms no other title may hold for the number in the box to be stored.
    QStringList numberForms(const QString& stored) const;
    // True when a lookup found a title (its id in *id); a failed lookup shows errorCode.
    bool foundTitle(const std::optional<qint64>& found, qint64* id, const QString& errorCode);
    void askSwitchToTitle(const QString& firstLine, qint64 id, bool titleBox);
    void addCopyItem(const QString& text, int code, qint64 rowId = 0);
    void addToLookupLists(const TitleRecord& title); // the saved values join their lists
    void setItemCode(int row, int code);
    void applyWornToggle();
    void setSaveCaption(bool edit);
    bool canEditBooks() const;
    bool canPrint() const;
    void resetControls();
    void onFocusIn(QObject* w);
    void onFocusOut(QObject* w);
    void openShelfList();

    bool m_loaded = false;
    bool m_newRecordMode = false;
    bool m_editMode = false;
    bool m_copyTogglesArmed = false;
    bool m_editingOn = false;   // the fields are enabled (a title is being entered or edited)
    int m_suppressFocus = 0;    // > 0 while the window itself moves focus or fills its fields
    QString m_storedNumber;     // the loaded title's number as stored
    QString m_shownNumber;      // and as its box showed it, to tell an untouched number from an edited one
    std::unique_ptr<ImageSurface> m_peanSurface;
    QCompleter* m_shelfList = nullptr; // the shelf box's drop-down list
    QList<QWidget*> m_listPopups;      // the lists that drop down from the boxes: windows of their own
    ScanRun m_scanRun;                 // the keys typed into the book number box
    bool m_numberScanned = false;      // the number box's last Enter ended a scanner's run
};

} // namespace vk
